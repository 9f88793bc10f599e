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

class StandIns {
  public:
    explicit StandIns(std::initializer_list<std::string_view> tools) {
        std::filesystem::create_directories(bin());
        for (const std::string_view tool : tools) {
            const auto copy = bin() / exe(tool);
            std::filesystem::copy_file(witness_path(), copy);
            std::filesystem::permissions(copy, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        }
    }

    // Runs "<tool> kro-probe" through the interpreter and tells whether the
    // stand-in answered: the check that the real tool will not be reached.
    [[nodiscard]] bool answer_for(std::string_view tool) const {
        const std::string probe = std::string(tool) + " kro-probe";
        clear_log();
        (void)platform::run_captured(probe);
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

    [[nodiscard]] const ScratchDir& dir() const { return dir_; }

  private:
    [[nodiscard]] std::filesystem::path bin() const { return dir_ / "bin"; }
    [[nodiscard]] std::filesystem::path log_path() const { return dir_ / "calls.log"; }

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

    // Where the interpreter starts while the stand-ins are in place.
    class WorkingDirectory {
      public:
        explicit WorkingDirectory(const std::filesystem::path& dir)
            : previous_(platform::test_working_directory()) {
            platform::set_test_working_directory(utf8(dir));
        }
        WorkingDirectory(const WorkingDirectory&) = delete;
        WorkingDirectory& operator=(const WorkingDirectory&) = delete;
        ~WorkingDirectory() { platform::set_test_working_directory(previous_); }

      private:
        std::string previous_;
    };
    WorkingDirectory working_directory_{dir_ / "bin"};
};

}  // namespace kro::test
