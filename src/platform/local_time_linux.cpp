/*
 * Converts with localtime_r, which fills a buffer the caller owns.
 */
#include "platform/local_time.hpp"

namespace platform {

std::tm local_time(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace platform
