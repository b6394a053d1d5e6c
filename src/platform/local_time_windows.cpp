/*
 * Converts with localtime_s, whose Windows form takes the result first.
 */
#include "platform/local_time.hpp"

namespace platform {

std::tm local_time(std::time_t seconds) {
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

}  // namespace platform
