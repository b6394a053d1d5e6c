#include "dashboard/support_link.hpp"

#ifndef ORVANTA_SUPPORT_EMAIL
#error "the build sets ORVANTA_SUPPORT_EMAIL (see CMakeLists.txt)"
#endif

namespace dashboard {

std::string support_address() {
    return ORVANTA_SUPPORT_EMAIL;
}

std::string support_mail_link() {
    return "mailto:" + support_address() + "?subject=" + "Orvanta%20%28v2.0%29%20Support-Anfrage";
}

}  // namespace dashboard
