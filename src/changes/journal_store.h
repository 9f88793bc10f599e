#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "changes/journal.h"
#include "platform/state_file.h"

namespace kro {

class JournalStore;

// How the journal was found at start.
enum class JournalStart {
    fresh,        // none yet (first start): nothing to restore
    restored,     // read back whole
    set_aside,    // unusable: moved aside, the program starts clean
    locked,       // another running copy holds it: this one goes without
    unavailable,  // no folder for it, or a bad file that could not be moved aside
};

struct JournalOpening {
    JournalStart start = JournalStart::unavailable;
    JournalState state;                             // what to restore (empty unless restored)
    JournalProblem problem = JournalProblem::none;  // why it was set aside
    std::filesystem::path aside;                    // where it went
    std::vector<std::string> unknown_names;         // records dropped from a restored journal
    std::unique_ptr<JournalStore> store;            // null when locked or unavailable
};

// The journal file of one folder, held exclusively while this object lives.
class JournalStore final : public JournalSink {
  public:
    static constexpr std::string_view FILE_NAME = "journal.txt";

    // Locks `folder` (creating it), reads the journal there and sets a bad
    // one aside. Never throws for anything the file or the folder holds.
    [[nodiscard]] static JournalOpening open(const std::filesystem::path& folder);
    // The user's own journal; unavailable when the system names no folder.
    [[nodiscard]] static JournalOpening open_for_user();

    // Replaces the journal with `state` atomically; false when it could not.
    // Safe from any thread; writes never overlap.
    [[nodiscard]] bool save(const JournalState& state) override;
    // The last write of the run: whatever comes later (the first step of an
    // operation that will never run its commands) no longer writes anything.
    [[nodiscard]] bool save_last(const JournalState& state) override;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

  private:
    JournalStore(std::filesystem::path file, std::unique_ptr<platform::FolderLock> lock)
        : file_(std::move(file)), lock_(std::move(lock)) {}
    [[nodiscard]] bool write(const JournalState& state) const;

    std::filesystem::path file_;
    std::unique_ptr<platform::FolderLock> lock_;
    std::mutex mutex_;
    bool closed_ = false;
};

// The name a bad journal is moved aside to: "<file>.bad-<UTC time>".
[[nodiscard]] std::filesystem::path aside_name(const std::filesystem::path& file);

}  // namespace kro
