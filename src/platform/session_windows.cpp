/*
 * Answers whether a window can be shown with a constant true.
 */
#include "platform/session.hpp"

namespace platform {

bool display_available() {
    return true;
}

}  // namespace platform
