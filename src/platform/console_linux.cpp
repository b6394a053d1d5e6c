#include "platform/console.hpp"

#include <unistd.h>

namespace platform {

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

void prepare_console() {}

}  // namespace platform
