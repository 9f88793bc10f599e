// A small program that tests start through the command interpreter to see
// what really arrives and to behave in controlled ways:
//
//   cmdline [status]                prints its own command line, exits with status
//   /d ... or -c ...                the same, when started in the interpreter's place
//   spew <bytes> <status>           writes <bytes> to stdout and to stderr,
//                                   stderr first, in alternating chunks
//   stdin                           reads standard input to its end, prints the count
//   gate <started> <open> <done>    creates <started>, waits until <open>
//                                   exists, then creates <done>
//
// On Windows the command line is GetCommandLineW (what CreateProcess got);
// elsewhere the arguments, one per line. With KRO_WITNESS_OUT set, the
// command line also goes to that file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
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
    constexpr std::size_t kChunk = 48 * 1024;
    std::string chunk(kChunk, '\0');
    for (std::size_t done = 0; done < bytes; done += kChunk) {
        const std::size_t n = std::min(kChunk, bytes - done);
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
    touch(started);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(open)) {
        if (std::chrono::steady_clock::now() > give_up) return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    touch(done);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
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
    std::fprintf(stderr, "usage: witness cmdline|spew|stdin|gate ...\n");
    return 64;
}
