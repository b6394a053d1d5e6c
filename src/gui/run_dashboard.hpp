// The dashboard as the program's front end: started without input paths.
#pragma once

namespace gui {

// Opens the window and runs its event loop until it is closed; returns the exit status. Without
// a display it says so on stderr and returns 2 before touching Qt, which would abort.
// Main thread only; once per process. argc and argv must outlive the call.
int run_dashboard(int& argc, char** argv);

}  // namespace gui
