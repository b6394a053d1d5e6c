// The dashboard's way to the shell integration, behind an interface so that tests record the
// calls and script the outcomes instead of touching the desktop. Main thread only.
#pragma once

#include "integration/integration.hpp"

namespace dashboard {

class ShellIntegration {
  public:
    virtual ~ShellIntegration() = default;
    virtual integration::Outcome set_context_menu(bool enable) = 0;
    virtual integration::Outcome set_desktop(bool enable) = 0;
    virtual integration::Outcome set_startmenu(bool enable) = 0;
};

// The real operations (the context action always with its default label).
ShellIntegration& system_shell_integration();

}  // namespace dashboard
