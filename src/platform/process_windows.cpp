/*
 * Starts a child process without a console window and, when the caller waits, collects its exit
 * code and, if asked, its standard output. Standard input and standard error are tied to NUL;
 * standard output goes to a pipe when it is captured and to NUL otherwise. One loop alternates
 * between emptying the pipe and waiting on the process, until the process ends or the deadline
 * passes. Launch failures come back in the ProcessResult.
 */
#include <windows.h>

#include "platform/process.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

// Owns one Win32 handle and closes it on destruction; copying is deleted because two owners would
// close the same handle twice. Both nullptr and INVALID_HANDLE_VALUE count as empty, since
// CreateFileW reports failure with the latter.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void reset(HANDLE handle = nullptr) {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }
    HANDLE get() const { return handle_; }
    // A call writing through this pointer replaces the stored handle without closing it, so use it
    // only on an empty Handle.
    HANDLE* out() { return &handle_; }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options) {
    ProcessResult result;
    const bool capture = options.capture_output && options.wait;

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle read_end;
    Handle write_end;
    if (capture) {
        if (!CreatePipe(read_end.out(), write_end.out(), &inheritable, 0)) {
            result.error = last_error_message();
            return result;
        }
        // Both pipe ends were created inheritable; this keeps the read end out of the child.
        SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
    }
    Handle null_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
    // What a helper says is not for our user: neither our stdout nor our stderr carries it.
    Handle null_output(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input.get();
    startup.hStdOutput = capture ? write_end.get() : null_output.get();
    startup.hStdError = null_output.get();

    std::wstring command_line = utf8_to_wide(windows_command_line(program, arguments));
    PROCESS_INFORMATION process{};
    BOOL created = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                                  &startup, &process);
    // The child has its own inherited copy. With ours closed, PeekNamedPipe fails once the last
    // writer is gone.
    write_end.reset();
    if (!created) {
        DWORD error = GetLastError();
        result.program_missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        result.error = program + ": " + last_error_message(error);
        return result;
    }
    result.started = true;
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);

    if (!options.wait) {
        return result;
    }

    // One loop drains the pipe while waiting, so a chatty child never blocks on a full pipe and
    // no reader thread is needed.
    const ULONGLONG deadline =
        options.timeout ? GetTickCount64() + static_cast<ULONGLONG>(options.timeout->count()) : 0;
    bool ended = false;
    for (;;) {
        if (capture) {
            DWORD available = 0;
            while (PeekNamedPipe(read_end.get(), nullptr, 0, nullptr, &available, nullptr) &&
                   available > 0) {
                char buffer[4096];
                DWORD count = 0;
                // ReadFile blocks on an empty pipe, so ask for no more than the peek reported.
                DWORD wanted = available < DWORD{sizeof buffer} ? available : DWORD{sizeof buffer};
                if (!ReadFile(read_end.get(), buffer, wanted, &count, nullptr) || count == 0) {
                    break;
                }
                result.output.append(buffer, count);
            }
        }
        if (ended) {
            break;
        }
        // While capturing, waits are short so the pipe is emptied regularly: a 25 ms timeout is
        // waited out as about 10, 10 and 5 ms. Without capture a single wait covers the whole time
        // left.
        DWORD slice = capture ? 10 : INFINITE;
        if (options.timeout) {
            ULONGLONG now = GetTickCount64();
            DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
            slice = slice < left ? slice : left;
        }
        if (WaitForSingleObject(process_handle.get(), slice) == WAIT_OBJECT_0) {
            ended = true;  // one more pass drains what is left in the pipe
            continue;
        }
        if (options.timeout && GetTickCount64() >= deadline) {
            // Termination is asynchronous, hence the second wait. Output drained so far is kept,
            // but exit_code is not set on this path.
            TerminateProcess(process_handle.get(), 1);
            WaitForSingleObject(process_handle.get(), INFINITE);
            result.timed_out = true;
            return result;
        }
    }
    DWORD exit_code = 0;
    if (GetExitCodeProcess(process_handle.get(), &exit_code)) {
        result.exit_code = static_cast<int>(exit_code);
    }
    return result;
}

}  // namespace platform
