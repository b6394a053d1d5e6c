// A COM interface pointer released when it goes out of scope, so that every early return of a
// chain of COM calls gives back what it was handed. Not copyable; any thread.
#pragma once

namespace gui_win32 {

template <class Interface>
struct Released {
    Released() = default;
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released() {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
    Interface* pointer = nullptr;
};

}  // namespace gui_win32
