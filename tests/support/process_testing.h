#pragma once

// Helpers for tests that start real processes: where the helper programs
// are, unique scratch folders, waiting for callbacks with a guard.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/hidden_process.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

namespace kro::test {

// Generous: a loaded machine running Wine may be slow, but a hang must fail.
inline constexpr std::chrono::seconds GUARD{60};

inline std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

inline std::string quoted(const std::filesystem::path& p) {
    return "\"" + utf8(p) + "\"";
}

// The folder of the running test program; the helper programs sit beside it.
inline std::filesystem::path own_dir() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(n);
    return std::filesystem::path(buffer).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

inline std::string exe(std::string_view name) {
#ifdef _WIN32
    return std::string(name) + ".exe";
#else
    return std::string(name);
#endif
}

// The witness lives in a folder and under a name with blanks, so every
// command that starts it quotes a path with blanks.
inline std::filesystem::path witness_path() {
    return own_dir() / "with blanks" / exe("kro witness");
}

// The quoted witness followed by `args` as written.
inline std::string witness(std::string_view args) {
    return quoted(witness_path()) + " " + std::string(args);
}

// The witness in gate mode with its three files in `dir`: it marks itself
// started, waits for "open" to appear, then marks itself done.
inline std::string gate_command(const std::filesystem::path& dir) {
    return witness("gate " + quoted(dir / "started") + " " + quoted(dir / "open") + " " +
                   quoted(dir / "done"));
}

// A fresh, empty folder for one test, removed again at the end.
class ScratchDir {
  public:
    ScratchDir() {
        static std::atomic<int> serial{0};
#ifdef _WIN32
        const auto pid = GetCurrentProcessId();
#else
        const auto pid = getpid();
#endif
        path_ = std::filesystem::temp_directory_path() /
                ("kro-test-" + std::to_string(pid) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const {
        return path_ / name;
    }
    [[nodiscard]] const std::filesystem::path& path() const {
        return path_;
    }

  private:
    std::filesystem::path path_;
};

inline void touch(const std::filesystem::path& p) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
#ifdef _WIN32
        _wfopen(p.c_str(), L"wb"),
#else
        std::fopen(p.c_str(), "wb"),
#endif
        &std::fclose);
}

// Polls for a condition that another process brings about; false when the
// guard ran out first.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds guard = GUARD) {
    const auto give_up = std::chrono::steady_clock::now() + guard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Catches the values a callback is called with, from any thread. The state is
// shared with the callback, so a callback that comes after the test gave up
// waiting touches nothing that is gone.
template <class T>
class Catcher {
  public:
    [[nodiscard]] std::function<void(T)> callback() const {
        return [s = state_](T value) {
            const std::lock_guard lock(s->mutex);
            s->values.push_back(std::move(value));
            s->changed.notify_all();
        };
    }

    // The first value, waiting for it at most `guard`.
    [[nodiscard]] std::optional<T> wait(std::chrono::milliseconds guard = GUARD) const {
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_for(lock, guard, [&] { return !state_->values.empty(); })) {
            return std::nullopt;
        }
        return state_->values.front();
    }

    [[nodiscard]] std::size_t calls() const {
        const std::lock_guard lock(state_->mutex);
        return state_->values.size();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<T> values;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Threads of this process right now.
inline std::size_t thread_count() {
#ifdef _WIN32
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    std::size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
#else
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
#endif
}

// Sets an environment variable of this process for as long as it lives,
// then gives it back its earlier value (or none).
// A variable of the program's environment for the scope. On Windows a
// command gets the system's environment, not the program's, so a test
// variable (KRO_...) is also handed on to commands by name meanwhile.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value)
        : name_(name), previous_setting_(platform::tool_setting()) {
        if (const char* old = std::getenv(name)) previous_ = old;
        set(value);
        if (name_.rfind("KRO_", 0) == 0) {
            platform::ToolSetting setting = *previous_setting_;
            setting.passed_variables.push_back(name_);
            platform::set_tool_setting(std::move(setting));
        } else {
            previous_setting_.reset();
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        set(previous_ ? previous_->c_str() : nullptr);
        if (previous_setting_) platform::set_tool_setting(*previous_setting_);
    }

  private:
    void set(const char* value) {
#ifdef _WIN32
        SetEnvironmentVariableA(name_.c_str(), value);
        // The C runtime's copy, which getenv reads, follows only _putenv.
        _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
#endif
    }

    std::string name_;
    std::optional<std::string> previous_;
    std::optional<platform::ToolSetting> previous_setting_;
};

// What the platform's interpreter says for a few fixed cases.
struct ShellFacts {
    std::string_view exit_42;          // a command that ends with status 42
    std::string_view unknown_command;  // a command name that does not exist
    int unknown_status;                // its exit status
    std::string_view missing_interpreter;
};

#ifdef _WIN32
inline constexpr ShellFacts SHELL{"exit /b 42", "kro_no_such_command_anywhere", 9009,
                                  R"(C:\kro-nowhere\cmd.exe)"};
#else
inline constexpr ShellFacts SHELL{"exit 42", "kro_no_such_command_anywhere", 127,
                                  "/kro-nowhere/sh"};
#endif

}  // namespace kro::test
