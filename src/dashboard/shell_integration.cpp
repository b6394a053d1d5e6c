#include "dashboard/shell_integration.hpp"

namespace dashboard {

namespace {

class SystemShellIntegration : public ShellIntegration {
  public:
    integration::Outcome set_context_menu(bool enable) override {
        return integration::set_context_menu(enable);
    }
    integration::Outcome set_desktop(bool enable) override {
        return integration::set_desktop(enable);
    }
    integration::Outcome set_startmenu(bool enable) override {
        return integration::set_startmenu(enable);
    }
};

}  // namespace

ShellIntegration& system_shell_integration() {
    static SystemShellIntegration system;
    return system;
}

}  // namespace dashboard
