// Points one of the current user's shell folders (the registry value the known-folder API
// reads) at a test's own folder while it lives, and puts the old value back: tests that switch
// shortcuts never come near the real desktop, which Wine links to the Linux home. Windows only;
// header-only test helper; not thread-safe.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <string>

namespace test_support {

class RedirectedShellFolder {
  public:
    RedirectedShellFolder(const wchar_t* value_name, const std::filesystem::path& folder)
        : name_(value_name) {
        RegCreateKeyExW(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        DWORD size = sizeof old_;
        had_old_ = RegQueryValueExW(key_, name_, nullptr, &old_type_, reinterpret_cast<BYTE*>(old_),
                                    &size) == ERROR_SUCCESS;
        old_size_ = size;
        set(folder.wstring(), REG_SZ);
    }
    ~RedirectedShellFolder() {
        if (had_old_) {
            RegSetValueExW(key_, name_, 0, old_type_, reinterpret_cast<const BYTE*>(old_),
                           old_size_);
        } else {
            RegDeleteValueW(key_, name_);
        }
        RegCloseKey(key_);
    }

  private:
    void set(const std::wstring& value, DWORD type) {
        RegSetValueExW(key_, name_, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    static constexpr const wchar_t* KEY =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const wchar_t* name_;
    HKEY key_ = nullptr;
    bool had_old_ = false;
    DWORD old_type_ = REG_SZ;
    DWORD old_size_ = 0;
    wchar_t old_[1024] = {};
};

}  // namespace test_support

#endif
