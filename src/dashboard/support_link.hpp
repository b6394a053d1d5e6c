// The link that starts a support request in the user's mail program: "mailto:", the support
// address (set when the program is built, ORVANTA_SUPPORT_EMAIL), "?subject=" and the subject
// "Orvanta (v2.0) Support-Anfrage" percent-encoded. The same in every interface language.
// Thread-safe.
#pragma once

#include <string>

namespace dashboard {

std::string support_address();
std::string support_mail_link();

}  // namespace dashboard
