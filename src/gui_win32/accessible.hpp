// What assistive technology reads from a control beyond its window text: a name for a control
// whose text does not say what it is (an entry, a menu, a panel, an "X" button), the value an
// option menu shows, a switch's checked state. The control answers WM_GETOBJECT with the
// system's standard object, these facts laid over it. Window's thread only; COM initialised.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace gui_win32 {

void set_accessible_name_of(HWND control, const std::wstring& name);
bool has_accessible_name(HWND control);
void set_accessible_value(HWND control, const std::wstring& value);
// The description of the control's child `child` (1 for a list's first row); nothing: the
// system's.
void set_accessible_child_descriptions(HWND control,
                                       std::function<std::optional<std::wstring>(long child)> of);
// Read as a control of `role` (ROLE_SYSTEM_...), where the system's object tells another.
void set_accessible_role(HWND control, long role);
// Read as a check box, checked or not.
void set_accessible_checked(HWND control, bool checked);

}  // namespace gui_win32
