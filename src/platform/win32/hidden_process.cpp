#include "platform/hidden_process.h"

#include <windows.h>

#include <ntsecapi.h>

#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/win32/child_environment.h"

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
// add and keep the command's own quotes, whatever they are. The system
// directory as working directory keeps tools planted beside the program out
// of reach also where cmd ignores NoDefaultCurrentDirectoryInExePath (Wine).
Launch interpreter_launch(std::string_view command, std::string_view interpreter) {
    Launch l;
    const win32::SystemFolders folders = win32::system_folders();
    const ToolSetting setting = tool_setting();
    l.directory =
        setting.directories.empty() ? folders.system : to_wide(setting.directories.front());
    l.application = interpreter.empty() ? folders.system + L"\\cmd.exe" : to_wide(interpreter);
    std::wstring text = to_wide(command);
    if (!setting.system_root.empty()) {
        constexpr std::wstring_view ROOT = L"%SystemRoot%";
        const std::wstring stand_in = to_wide(setting.system_root);
        for (std::size_t at = 0; at + ROOT.size() <= text.size();) {
            if (CompareStringOrdinal(text.data() + at, static_cast<int>(ROOT.size()), ROOT.data(),
                                     static_cast<int>(ROOT.size()), TRUE) == CSTR_EQUAL) {
                text.replace(at, ROOT.size(), stand_in);
                at += stand_in.size();
            } else {
                ++at;
            }
        }
    }
    l.command_line = L"\"" + l.application + L"\" " + to_wide(CMD_SWITCHES) + L" \"" + text + L"\"";
    l.environment = win32::child_environment(setting, folders);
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

// Who may open the output pipes: the process's own user, nobody else. The
// default DACL would also let other accounts (LocalSystem, Administrators
// through their group) in; a pipe of an elevated process must give a
// same-named impostor nothing.
class OwnerOnly {
  public:
    OwnerOnly() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            throw_last_error("OpenProcessToken");
        const Handle owned(token);
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.resize(size);
        if (size == 0 || !GetTokenInformation(token, TokenUser, user_.data(), size, &size))
            throw_last_error("GetTokenInformation(TokenUser)");
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
            throw_last_error("owner-only DACL");
        }
    }
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;

    // Not inheritable: only the child's end is, and that one is made so on
    // its own.
    [[nodiscard]] SECURITY_ATTRIBUTES attributes() {
        SECURITY_ATTRIBUTES sa{};
        sa.nLength = sizeof(sa);
        sa.lpSecurityDescriptor = &descriptor_;
        return sa;
    }

  private:
    std::vector<char> user_;
    std::vector<char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
};

// Made once; never destroyed, as a detached worker may start a process while
// statics are destroyed at exit. Thrown failures leave it unmade for a retry.
OwnerOnly& owner_only() {
    static auto* const o = new OwnerOnly;
    return *o;
}

// A name nobody can guess and claim first (FILE_FLAG_FIRST_PIPE_INSTANCE
// refuses a name that exists).
std::wstring random_pipe_name() {
    std::array<unsigned char, 16> bytes{};
    if (!RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size())))
        throw_last_error("RtlGenRandom");
    std::wstring name = L"\\\\.\\pipe\\kro-";
    constexpr std::wstring_view HEX = L"0123456789abcdef";
    for (const unsigned char b : bytes) {
        name += HEX[b >> 4];
        name += HEX[b & 0xF];
    }
    return name;
}

OutputPipe make_output_pipe() {
    const std::wstring name = random_pipe_name();
    SECURITY_ATTRIBUTES own = owner_only().attributes();
    OutputPipe p;
    p.read = Handle(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        64 * 1024, 0, &own));
    if (!p.read) throw_last_error("CreateNamedPipeW");
    SECURITY_ATTRIBUTES sa = inheritable();
    p.write = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &sa, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS,
                                 nullptr));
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

// Drains both pipes until they end or, once `process` has exited, until the
// grace is over: a process the command left behind may hold the pipes for
// as long as it lives, and the command is over all the same. What is still
// in flight is cancelled by the readers.
void drain(Reader& out, Reader& err, HANDLE process, const OutputSink& sink,
           std::exception_ptr& sink_failure) {
    out.start();
    err.start();
    bool exited = false;
    ULONGLONG grace_end = 0;
    while (out.open() || err.open()) {
        std::array<HANDLE, 3> events{};
        DWORD count = 0;
        if (!exited) events[count++] = process;
        if (out.open()) events[count++] = out.event();
        if (err.open()) events[count++] = err.event();
        DWORD timeout = INFINITE;
        if (exited) {
            const ULONGLONG now = GetTickCount64();
            if (now >= grace_end) return;
            timeout = static_cast<DWORD>(grace_end - now);
        }
        const DWORD woke = WaitForMultipleObjects(count, events.data(), FALSE, timeout);
        if (woke == WAIT_FAILED || woke == WAIT_TIMEOUT) return;
        if (!exited && woke == WAIT_OBJECT_0) {
            exited = true;
            grace_end = GetTickCount64() + OUTPUT_GRACE_MS;
        }
        // Serve every stream that is ready, so a chatty one cannot starve the other.
        if (out.open()) out.collect(sink, sink_failure);
        if (err.open()) err.collect(sink, sink_failure);
    }
}

// The exit status of an ended process, or -1 when the wait or the read fails:
// a status nobody could read is no success.
int exit_status_of(HANDLE process) {
    DWORD code = 0;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process, &code)) {
        return -1;
    }
    return static_cast<int>(code);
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
    drain(*out, *err, process.get(), sink, sink_failure);
    out.reset();
    err.reset();

    const int status = exit_status_of(process.get());
    if (sink_failure) std::rethrow_exception(sink_failure);
    return status;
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
    return exit_status_of(process.get());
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
