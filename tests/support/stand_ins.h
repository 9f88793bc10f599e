#pragma once

// Stand-ins for system tools: copies of the witness under the tools' names
// in a scratch folder that is put first on PATH, so that a command line from
// the tweak table runs as written while nothing of the system is touched.
// Every call a stand-in gets is one line of the log.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hidden_process.h"
#include "process_testing.h"

namespace kro::test {

// How the tweak table names PowerShell: by its full path in the system's
// folder. A stand-in takes its place through the folder that replaces
// %SystemRoot% in the commands' text (Windows) or under exactly that name on
// PATH (POSIX, where the shell takes the whole quoted text for a name).
inline constexpr std::string_view POWERSHELL =
    R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe")";

class StandIns {
  public:
    explicit StandIns(std::initializer_list<std::string_view> tools) {
        std::filesystem::create_directories(bin());
        for (const std::string_view tool : tools) {
            if (tool == "powershell") {
#ifdef _WIN32
                const auto folder = root() / "System32" / "WindowsPowerShell" / "v1.0";
                std::filesystem::create_directories(folder);
                place(folder / "powershell.exe");
                setting_.use_system_root(root());
#else
                place(bin() / std::string(POWERSHELL.substr(1, POWERSHELL.size() - 2)));
#endif
                continue;
            }
            place(bin() / exe(tool));
        }
    }

    // Runs "<tool> kro-probe" through the interpreter and tells whether the
    // stand-in answered: the check that the real tool will not be reached.
    [[nodiscard]] bool answer_for(std::string_view tool) const {
        const std::string probe = std::string(tool) + " kro-probe";
        clear_log();
        (void)platform::run_captured(tool == "powershell" ? std::string(POWERSHELL) + " kro-probe"
                                                          : probe);
        const std::vector<std::string> lines = log();
        clear_log();
        return lines == std::vector<std::string>{probe};
    }

    // The calls so far, one line each.
    [[nodiscard]] std::vector<std::string> log() const {
        std::vector<std::string> lines;
        std::ifstream file(log_path(), std::ios::binary);
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    void clear_log() const {
        std::error_code ignored;
        std::filesystem::remove(log_path(), ignored);
    }

    [[nodiscard]] const ScratchDir& dir() const {
        return dir_;
    }

  private:
    static void place(const std::filesystem::path& copy) {
        std::filesystem::copy_file(witness_path(), copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }

    [[nodiscard]] std::filesystem::path bin() const {
        return dir_ / "bin";
    }
    [[nodiscard]] std::filesystem::path root() const {
        return dir_ / "root";
    }
    [[nodiscard]] std::filesystem::path log_path() const {
        return dir_ / "calls.log";
    }

    static std::string path_with(const std::filesystem::path& first) {
#ifdef _WIN32
        constexpr char SEPARATOR = ';';
#else
        constexpr char SEPARATOR = ':';
#endif
        const char* old = std::getenv("PATH");
        return utf8(first) + (old != nullptr ? SEPARATOR + std::string(old) : std::string());
    }

    ScratchDir dir_;
    ScopedEnv path_{"PATH", path_with(dir_ / "bin").c_str()};
    ScopedEnv log_{"KRO_STANDIN_LOG", utf8(dir_ / "calls.log").c_str()};

    // What the process layer is told while the stand-ins are in place: their
    // folder, the variables they read and, for a PowerShell stand-in, the
    // SystemRoot under which it lies.
    class Setting {
      public:
        explicit Setting(const std::filesystem::path& bin) : previous_(platform::tool_setting()) {
            platform::ToolSetting setting = previous_;
            // Before those of stand-ins already in place, which stay reachable.
            setting.directories.insert(setting.directories.begin(), utf8(bin));
            for (const char* name : {"KRO_STANDIN_LOG", "KRO_STANDIN_EXIT", "KRO_STANDIN_PROMPT"})
                setting.passed_variables.emplace_back(name);
            platform::set_tool_setting(std::move(setting));
        }
        void use_system_root(const std::filesystem::path& root) {
            platform::ToolSetting setting = platform::tool_setting();
            setting.system_root = utf8(root);
            platform::set_tool_setting(std::move(setting));
        }
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting&) = delete;
        ~Setting() { platform::set_tool_setting(previous_); }

      private:
        platform::ToolSetting previous_;
    };
    Setting setting_{dir_ / "bin"};
};

}  // namespace kro::test
