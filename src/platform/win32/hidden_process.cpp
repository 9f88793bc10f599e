#include "platform/hidden_process.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kro::platform {
namespace {

[[noreturn]] void throw_last_error(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    [[nodiscard]] HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset(HANDLE h = nullptr) {
        if (h_ != nullptr) CloseHandle(h_);
        h_ = h;
    }

  private:
    HANDLE h_ = nullptr;
};

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) throw_last_error("command line is not UTF-8");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
    return wide;
}

std::wstring system_directory() {
    std::wstring dir(MAX_PATH, L'\0');
    UINT n = GetSystemDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    if (n > dir.size()) {
        dir.resize(n);
        n = GetSystemDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    }
    if (n == 0 || n > dir.size()) throw_last_error("GetSystemDirectoryW");
    dir.resize(n);
    return dir;
}

// cmd looks for a tool in its working directory before PATH unless this is
// set; the program runs elevated, so a reg.bat in a Downloads folder must
// never be picked up.
constexpr std::wstring_view NO_CURRENT_DIRECTORY = L"NoDefaultCurrentDirectoryInExePath";

// The program's environment with NO_CURRENT_DIRECTORY=1, as a block for
// CreateProcessW (CREATE_UNICODE_ENVIRONMENT).
std::wstring child_environment() {
    std::wstring block;
    if (wchar_t* const own = GetEnvironmentStringsW()) {
        for (const wchar_t* p = own; *p != L'\0';) {
            const std::wstring_view entry(p);
            const bool ours =
                entry.size() > NO_CURRENT_DIRECTORY.size() &&
                entry[NO_CURRENT_DIRECTORY.size()] == L'=' &&
                CompareStringOrdinal(entry.data(), static_cast<int>(NO_CURRENT_DIRECTORY.size()),
                                     NO_CURRENT_DIRECTORY.data(),
                                     static_cast<int>(NO_CURRENT_DIRECTORY.size()),
                                     TRUE) == CSTR_EQUAL;
            if (!ours) {
                block += entry;
                block += L'\0';
            }
            p += entry.size() + 1;
        }
        FreeEnvironmentStringsW(own);
    }
    block += NO_CURRENT_DIRECTORY;
    block += L"=1";
    block += L'\0';
    block += L'\0';
    return block;
}

constexpr DWORD CREATION_FLAGS =
    CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;

struct Launch {
    std::wstring application;
    std::wstring command_line;  // CreateProcessW may write into it
    std::wstring directory;
    std::wstring environment;
};

// The full path, so that no cmd.exe lying in the working directory or on PATH
// is picked up instead. /s makes cmd strip exactly the outer pair of quotes we
// add and keep the command's own quotes, whatever they are; /d skips AutoRun
// commands; /e:on keeps the extensions the lines rely on (`if not errorlevel`
// with blocks, `for /f`) even where the registry switches them off. The
// system directory as working directory keeps tools planted beside the
// program out of reach also where cmd ignores NO_CURRENT_DIRECTORY (Wine).
Launch interpreter_launch(std::string_view command, std::string_view interpreter) {
    Launch l;
    const std::wstring system = system_directory();
    const std::string test_directory = test_working_directory();
    l.directory = test_directory.empty() ? system : to_wide(test_directory);
    l.application = interpreter.empty() ? system + L"\\cmd.exe" : to_wide(interpreter);
    l.command_line = L"\"" + l.application + L"\" /d /e:on /s /c \"" + to_wide(command) + L"\"";
    l.environment = child_environment();
    return l;
}

SECURITY_ATTRIBUTES inheritable() {
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof(sa);
    sa.bInheritHandle = TRUE;
    return sa;
}

// An inbound pipe whose read end supports overlapped reads (anonymous pipes do
// not), so one thread can drain both streams.
struct OutputPipe {
    Handle read;   // ours, overlapped, not inheritable
    Handle write;  // the child's, inheritable
};

OutputPipe make_output_pipe() {
    static std::atomic<unsigned long> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\kro-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1));
    OutputPipe p;
    p.read = Handle(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 64 * 1024, 0, nullptr));
    if (!p.read) throw_last_error("CreateNamedPipeW");
    SECURITY_ATTRIBUTES sa = inheritable();
    p.write = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &sa, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!p.write) throw_last_error("CreateFileW(pipe)");
    return p;
}

class AttributeList {
  public:
    explicit AttributeList(DWORD count) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage_ = std::make_unique<char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
        if (!InitializeProcThreadAttributeList(list, count, 0, &size)) {
            throw_last_error("InitializeProcThreadAttributeList");
        }
        list_ = list;
    }
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
    ~AttributeList() { DeleteProcThreadAttributeList(list_); }

    [[nodiscard]] LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

  private:
    std::unique_ptr<char[]> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// One pipe being drained with overlapped reads. A read still in flight when
// the reader goes away is cancelled and waited for, since the system writes
// into `buffer` and `overlapped` until it completes.
class Reader {
  public:
    Reader(Handle pipe, Stream stream) : pipe_(std::move(pipe)), stream_(stream) {
        event_ = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!event_) throw_last_error("CreateEventW");
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { close(); }

    [[nodiscard]] bool open() const { return static_cast<bool>(pipe_); }
    [[nodiscard]] HANDLE event() const { return event_.get(); }

    // Starts the next read; a pipe that has ended or failed is closed, which
    // also stops the child from ever blocking on it.
    void start() {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event_.get();
        if (ReadFile(pipe_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), nullptr,
                     &overlapped_) ||
            GetLastError() == ERROR_IO_PENDING) {
            pending_ = true;
            return;
        }
        close();
    }

    // Hands over what a finished read brought and starts the next one. Returns
    // false while the read is still in flight.
    bool collect(const OutputSink& sink, std::exception_ptr& sink_failure) {
        DWORD n = 0;
        if (!GetOverlappedResult(pipe_.get(), &overlapped_, &n, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
            pending_ = false;
            close();
            return true;
        }
        pending_ = false;
        if (n > 0 && sink && !sink_failure) {
            try {
                sink(stream_, std::string_view(buffer_.data(), n));
            } catch (...) {
                sink_failure = std::current_exception();
            }
        }
        start();
        return true;
    }

  private:
    void close() {
        if (pending_) {
            DWORD n = 0;
            CancelIoEx(pipe_.get(), &overlapped_);
            GetOverlappedResult(pipe_.get(), &overlapped_, &n, TRUE);
            pending_ = false;
        }
        pipe_.reset();
    }

    Handle pipe_;
    Handle event_;
    Stream stream_;
    OVERLAPPED overlapped_{};
    bool pending_ = false;
    std::array<char, 64 * 1024> buffer_{};
};

// While one worker holds inheritable pipe ends, a process created by another
// worker could inherit them and keep that pipe open for its whole life. The
// handle list already restricts what each child inherits; holding this lock
// from making the inheritable ends to closing our copies also covers systems
// that honour the list loosely.
// It is never destroyed: a detached worker may still start a process while
// the program's statics are being destroyed at exit.
std::mutex& inheritance_lock() {
    static auto* const m = new std::mutex;
    return *m;
}

void drain(Reader& out, Reader& err, const OutputSink& sink, std::exception_ptr& sink_failure) {
    out.start();
    err.start();
    while (out.open() || err.open()) {
        std::array<HANDLE, 2> events{};
        DWORD count = 0;
        if (out.open()) events[count++] = out.event();
        if (err.open()) events[count++] = err.event();
        const DWORD woke = WaitForMultipleObjects(count, events.data(), FALSE, INFINITE);
        if (woke == WAIT_FAILED) return;  // the readers cancel what is in flight
        // Serve every stream that is ready, so a chatty one cannot starve the other.
        if (out.open()) out.collect(sink, sink_failure);
        if (err.open()) err.collect(sink, sink_failure);
    }
}

}  // namespace

int run_hidden(std::string_view command, const OutputSink& sink, std::string_view interpreter) {
    Launch launch = interpreter_launch(command, interpreter);

    PROCESS_INFORMATION pi{};
    std::unique_ptr<Reader> out;
    std::unique_ptr<Reader> err;
    {
        const std::lock_guard lock(inheritance_lock());
        OutputPipe out_pipe = make_output_pipe();
        OutputPipe err_pipe = make_output_pipe();
        SECURITY_ATTRIBUTES sa = inheritable();
        const Handle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &sa, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!null_in) throw_last_error("CreateFileW(NUL)");
        // Everything that can fail is set up before the process exists.
        out = std::make_unique<Reader>(std::move(out_pipe.read), Stream::out);
        err = std::make_unique<Reader>(std::move(err_pipe.read), Stream::err);

        std::array<HANDLE, 3> inherited = {null_in.get(), out_pipe.write.get(),
                                           err_pipe.write.get()};
        const AttributeList attributes(1);
        if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       inherited.data(), sizeof(inherited), nullptr, nullptr)) {
            throw_last_error("UpdateProcThreadAttribute");
        }

        STARTUPINFOEXW si{};
        si.StartupInfo.cb = sizeof(si);
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = null_in.get();
        si.StartupInfo.hStdOutput = out_pipe.write.get();
        si.StartupInfo.hStdError = err_pipe.write.get();
        si.lpAttributeList = attributes.get();

        if (!CreateProcessW(launch.application.c_str(), launch.command_line.data(), nullptr,
                            nullptr, TRUE, CREATION_FLAGS, launch.environment.data(),
                            launch.directory.c_str(), &si.StartupInfo, &pi)) {
            throw_last_error("CreateProcessW");
        }
        // Our copies of the child's ends close here, so that end-of-file
        // arrives once the child and whatever it passed them on to are done.
    }
    const Handle process(pi.hProcess);
    const Handle thread(pi.hThread);

    std::exception_ptr sink_failure;
    drain(*out, *err, sink, sink_failure);
    out.reset();
    err.reset();

    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    if (sink_failure) std::rethrow_exception(sink_failure);
    return static_cast<int>(code);
}

struct Process::Native {
    Handle process;
};

Process::Process() = default;
Process::Process(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

int Process::wait() {
    if (!native_ || !native_->process) return -1;
    const Handle process = std::move(native_->process);
    DWORD code = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &code)) {
        return -1;
    }
    return static_cast<int>(code);
}

Process start_hidden(std::string_view command, std::string_view input,
                     std::string_view interpreter) {
    if (input.size() > MAX_INPUT_BYTES) throw std::length_error("start_hidden: input too long");
    Launch launch = interpreter_launch(command, interpreter);

    PROCESS_INFORMATION pi{};
    {
        const std::lock_guard lock(inheritance_lock());
        SECURITY_ATTRIBUTES sa = inheritable();
        // One null device for every stream the input does not fill; the
        // handle list must not name a handle twice.
        const Handle null_io(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!null_io) throw_last_error("CreateFileW(NUL)");

        // The whole input is in the pipe before the process exists and our
        // end is closed before it starts, so it reads the input, then
        // end-of-file, and nothing here ever waits for it.
        Handle stdin_read;
        if (!input.empty()) {
            HANDLE read = nullptr;
            HANDLE write = nullptr;
            if (!CreatePipe(&read, &write, &sa, static_cast<DWORD>(MAX_INPUT_BYTES))) {
                throw_last_error("CreatePipe");
            }
            stdin_read = Handle(read);
            const Handle stdin_write(write);
            if (!SetHandleInformation(stdin_write.get(), HANDLE_FLAG_INHERIT, 0)) {
                throw_last_error("SetHandleInformation");
            }
            DWORD written = 0;
            if (!WriteFile(stdin_write.get(), input.data(), static_cast<DWORD>(input.size()),
                           &written, nullptr) ||
                written != input.size()) {
                throw_last_error("WriteFile(stdin pipe)");
            }
        }

        std::array<HANDLE, 2> inherited = {null_io.get(), stdin_read.get()};
        const DWORD inherited_count = stdin_read ? 2 : 1;
        const AttributeList attributes(1);
        if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       inherited.data(), inherited_count * sizeof(HANDLE), nullptr,
                                       nullptr)) {
            throw_last_error("UpdateProcThreadAttribute");
        }

        STARTUPINFOEXW si{};
        si.StartupInfo.cb = sizeof(si);
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = stdin_read ? stdin_read.get() : null_io.get();
        si.StartupInfo.hStdOutput = null_io.get();
        si.StartupInfo.hStdError = null_io.get();
        si.lpAttributeList = attributes.get();

        if (!CreateProcessW(launch.application.c_str(), launch.command_line.data(), nullptr,
                            nullptr, TRUE, CREATION_FLAGS, launch.environment.data(),
                            launch.directory.c_str(), &si.StartupInfo, &pi)) {
            throw_last_error("CreateProcessW");
        }
    }
    CloseHandle(pi.hThread);
    auto native = std::make_unique<Process::Native>();
    native->process = Handle(pi.hProcess);
    return Process(std::move(native));
}

}  // namespace kro::platform
