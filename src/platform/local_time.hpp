// The calendar time of the machine's time zone. Thread-safe (no shared buffer); never throws.
#pragma once

#include <ctime>

namespace platform {

std::tm local_time(std::time_t seconds);

}  // namespace platform
