// A small program that tests start through the command interpreter to see
// what really arrives and to behave in controlled ways:
//
//   cmdline [status]                prints its own command line, exits with status
//   /d ... or -c ...                the same, when started in the interpreter's place
//   spew <bytes> <status>           writes <bytes> to stdout and to stderr,
//                                   stderr first, in alternating chunks
//   stdin                           reads standard input to its end, prints the count
//   gate <started> <open> <done>    creates <started>, waits until <open>
//                                   exists, then creates <done>; when <started>
//                                   is a folder, a file in it named by the
//                                   process id instead (every copy arrives)
//   leave <started> <open> <done>   (Windows) starts a copy of itself in gate
//                                   mode that inherits its standard handles,
//                                   and exits at once, leaving it behind
//
// On Windows the command line is GetCommandLineW (what CreateProcess got);
// elsewhere the arguments, one per line. With KRO_WITNESS_OUT set, the
// command line also goes to that file.
//
// Copied under another name (sc, net, chkdsk), it stands in for the system
// tool of that name, so that a command line can run without touching the
// system. It reads its standard input to the end and appends one line to the
// file KRO_STANDIN_LOG names: its name and arguments, separated by blanks,
// and " <<< " with what it read (\r and \n written as such) if anything.
// Its exit status is the first entry of KRO_STANDIN_EXIT ("<status> <start
// of a line>;...") whose text starts that line; otherwise, with
// KRO_STANDIN_PROMPT set, it answers a yes/no question: 0 when the first
// line it read is "Y", 1 for anything else or nothing; otherwise 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string own_command_line(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    const wchar_t* line = GetCommandLineW();
    const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
#else
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) out += '\n';
        out += argv[i];
    }
    return out;
#endif
}

bool write_all(std::FILE* f, const char* data, std::size_t n) {
    return std::fwrite(data, 1, n, f) == n && std::fflush(f) == 0;
}

// Stream s, byte i: a letter that depends on both, so lost, doubled or
// swapped chunks show.
char pattern(bool err, std::size_t i) {
    return static_cast<char>((err ? 'A' : 'a') + i % 26);
}

int spew(std::size_t bytes, int status) {
    constexpr std::size_t CHUNK = 48 * 1024;
    std::string chunk(CHUNK, '\0');
    for (std::size_t done = 0; done < bytes; done += CHUNK) {
        const std::size_t n = std::min(CHUNK, bytes - done);
        for (bool err : {true, false}) {
            for (std::size_t i = 0; i < n; ++i) chunk[i] = pattern(err, done + i);
            if (!write_all(err ? stderr : stdout, chunk.data(), n)) return 99;
        }
    }
    return status;
}

void touch(const char* path) {
    std::ofstream(path, std::ios::binary) << "x";
}

int gate(const char* started, const char* open, const char* done) {
    if (std::filesystem::is_directory(started)) {
#ifdef _WIN32
        const unsigned long pid = GetCurrentProcessId();
#else
        const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
        touch((std::filesystem::path(started) / std::to_string(pid)).string().c_str());
    } else {
        touch(started);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(open)) {
        if (std::chrono::steady_clock::now() > give_up) return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    touch(done);
    return 0;
}

std::filesystem::path own_path();

#ifdef _WIN32
int leave(const char* started, const char* open, const char* done) {
    const auto arg = [](const char* a) {
        return L"\"" + std::filesystem::path(a).wstring() + L"\"";
    };
    std::wstring line = L"\"" + own_path().wstring() + L"\" gate " + arg(started) + L" " +
                        arg(open) + L" " + arg(done);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
        return 3;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
#endif

std::filesystem::path own_path() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
    return buffer;
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

std::string read_all(std::FILE* f) {
    std::string text;
    std::vector<char> buffer(4096);
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) text.append(buffer.data(), n);
    return text;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The first entry of `table` ("<status> <start of a line>", separated by
// ';') whose text starts `line`.
std::optional<int> listed_status(std::string_view table, std::string_view line) {
    while (!table.empty()) {
        const std::size_t end = std::min(table.find(';'), table.size());
        const std::string_view entry = table.substr(0, end);
        table.remove_prefix(std::min(end + 1, table.size()));
        const std::size_t blank = entry.find(' ');
        if (blank == std::string_view::npos) continue;
        if (line.starts_with(entry.substr(blank + 1))) {
            return std::atoi(std::string(entry.substr(0, blank)).c_str());
        }
    }
    return std::nullopt;
}

int stand_in(const std::string& name, int argc, char** argv) {
    const std::string input = read_all(stdin);
    std::string line = name;
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    if (const char* log = std::getenv("KRO_STANDIN_LOG")) {
        std::ofstream(log, std::ios::binary | std::ios::app)
            << line << (input.empty() ? "" : " <<< " + escaped(input)) << "\n";
    }
    if (const char* table = std::getenv("KRO_STANDIN_EXIT")) {
        if (const std::optional<int> status = listed_status(table, line)) return *status;
    }
    if (std::getenv("KRO_STANDIN_PROMPT") != nullptr) {
        const std::string answer = input.substr(0, input.find_first_of("\r\n"));
        return answer == "Y" ? 0 : 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // A stand-in for a tool named by its full Windows path lies on POSIX under
    // that whole path as its name: its name is the part after the last '\'.
    if (std::string name = own_path().stem().string(); name != "kro witness") {
        if (const std::size_t slash = name.rfind('\\'); slash != std::string::npos)
            name.erase(0, slash + 1);
        return stand_in(name, argc, argv);
    }
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "cmdline" || mode == "/d" || mode == "-c") {
        const std::string line = own_command_line(argc, argv) + "\n";
        if (const char* file = std::getenv("KRO_WITNESS_OUT")) {
            std::ofstream(file, std::ios::binary) << line;
        }
        if (!write_all(stdout, line.data(), line.size())) return 99;
        return argc > 2 ? std::atoi(argv[2]) : 0;
    }
    if (mode == "spew" && argc == 4) {
        return spew(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
    }
    if (mode == "stdin") {
        std::size_t total = 0;
        std::vector<char> buffer(4096);
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0) total += n;
        std::printf("%zu", total);
        return 0;
    }
    if (mode == "gate" && argc == 5) return gate(argv[2], argv[3], argv[4]);
#ifdef _WIN32
    if (mode == "leave" && argc == 5) return leave(argv[2], argv[3], argv[4]);
#endif
    std::fprintf(stderr, "usage: witness cmdline|spew|stdin|gate ...\n");
    return 64;
}
