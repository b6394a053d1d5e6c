// What screen readers, voice control and switch access learn of the dashboard's own widgets,
// where Qt's generic answers would tell something other than what the window shows or does:
// - the window is a plain widget, which Qt exposes as a filler: here it is a window with its title;
// - an option menu shows a value of its own (a stored "Auto" that is no entry): that value is
//   its value, not the entry the combo box happens to point at;
// - a switch flipped through the toggle action would change on screen only (Qt toggles without a
//   click): here every action is a click, so it saves and applies as the mouse and Space do.
//
// install_accessibility() adds the interfaces to Qt's accessibility; calling it again does no
// harm. Main thread only.
#pragma once

namespace gui {

void install_accessibility();

}  // namespace gui
