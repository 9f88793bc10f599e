/*
 * Opens one folder's journal under an exclusive folder lock and writes it for the rest of the run.
 * open() reads the file, then either restores a good journal or renames a bad one aside, and hands
 * back a store that keeps the lock. save() and save_last() share one mutex, and once save_last()
 * has run, every later call returns true without writing.
 */
#include "changes/journal_store.h"

#include <chrono>
#include <cstdio>

namespace kro {
namespace {

// The current UTC time to the second, written as a four-digit year, two-digit month and day, T,
// hour, minute and second, then Z.
std::string utc_stamp() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Only reached for statuses other than ok and missing.
JournalProblem read_problem(platform::ReadStatus status) {
    switch (status) {
        case platform::ReadStatus::too_large:
            return JournalProblem::too_large;
        case platform::ReadStatus::unreadable:
            return JournalProblem::unreadable;
        default:
            return JournalProblem::none;
    }
}

}  // namespace

std::filesystem::path aside_name(const std::filesystem::path& file) {
    std::filesystem::path base = file;
    // Appended in two steps: GCC 12 at -O3 warns (-Wrestrict) on "literal" + string&&.
    base += ".bad-";
    base += utc_stamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    // Two bad journals within a second must not meet under one name.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = base;
        aside += "-";
        aside += std::to_string(n);
    }
    return aside;
}

JournalOpening JournalStore::open(const std::filesystem::path& folder) {
    JournalOpening out;
    // No folder: the opening stays unavailable, with no store.
    if (!platform::ensure_folder(folder)) return out;
    // The lock is taken before the read, so another running copy cannot rewrite the file in
    // between.
    auto lock = platform::FolderLock::try_lock(folder);
    if (!lock) {
        out.start = JournalStart::locked;
        return out;
    }
    const std::filesystem::path file = folder / FILE_NAME;
    const platform::CappedRead read = platform::read_capped(file, MAX_JOURNAL_BYTES);
    if (read.status == platform::ReadStatus::missing) {
        out.start = JournalStart::fresh;
    } else {
        ParsedJournal parsed = read.status == platform::ReadStatus::ok
                                   ? parse_journal(read.text)
                                   : ParsedJournal{read_problem(read.status), {}, {}};
        if (parsed.problem == JournalProblem::none) {
            out.start = JournalStart::restored;
            out.state = std::move(parsed.state);
            out.unknown_names = std::move(parsed.unknown_names);
        } else {
            out.problem = parsed.problem;
            out.aside = aside_name(file);
            // A bad file is evidence: it is kept, never overwritten. If it
            // cannot be moved, the program goes without a journal.
            if (!platform::move_aside(file, out.aside)) {
                out.start = JournalStart::unavailable;
                out.aside.clear();
                return out;
            }
            out.start = JournalStart::set_aside;
        }
    }
    // A plain new, since the constructor is private. A set-aside journal gets a store too, holding
    // the lock.
    out.store.reset(new JournalStore(file, std::move(lock)));
    return out;
}

JournalOpening JournalStore::open_for_user() {
    const auto folder = platform::user_state_folder();
    if (!folder) return {};
    return open(*folder);
}

bool JournalStore::write(const JournalState& state) const {
    try {
        return platform::replace_file(file_, format_journal(state));
    } catch (...) {
        return false;
    }
}

bool JournalStore::save(const JournalState& state) {
    const std::lock_guard lock(mutex_);
    // After save_last() this reports success without writing anything.
    return closed_ || write(state);
}

bool JournalStore::save_last(const JournalState& state) {
    const std::lock_guard lock(mutex_);
    // A second save_last() writes nothing either.
    if (closed_) return true;
    closed_ = true;
    return write(state);
}

}  // namespace kro
