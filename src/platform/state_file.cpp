#include "platform/state_file.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace kro::platform {

bool ensure_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

CappedRead read_capped(const std::filesystem::path& file, std::size_t max_bytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return {ReadStatus::missing, {}};
    if (ec || !std::filesystem::is_regular_file(status)) return {ReadStatus::unreadable, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {ReadStatus::unreadable, {}};
    // The size is checked on what is read, not on what the folder says: the
    // file may grow between the two.
    std::string text;
    text.resize(max_bytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return {ReadStatus::unreadable, {}};
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > max_bytes) return {ReadStatus::too_large, {}};
    text.resize(got);
    return {ReadStatus::ok, std::move(text)};
}

namespace {

// A name of its own for every write: a temporary that a scanner still holds,
// or that a crash left behind, never stands in the way of the next one.
std::string unique_part() {
    static std::atomic<unsigned long long> serial{0};
    static const unsigned long long seed =
        (static_cast<unsigned long long>(std::random_device{}()) << 32U) ^
        static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    std::ostringstream out;
    out << std::hex << seed << '-' << serial.fetch_add(1);
    return out.str();
}

// What earlier writes of `target` left behind (a crash between the write and
// the replace), read-only ones included. Only one writer per folder runs (the
// folder lock), so none of them is still being written.
void remove_leftovers(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.rfind(prefix, 0) != 0 ||
            !name.ends_with(".tmp")) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove(entry.path(), ignored);
    }
}

}  // namespace

bool replace_file(const std::filesystem::path& target, std::string_view contents) {
    remove_leftovers(target);
    std::filesystem::path temporary = target;
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on "." + string.
    temporary += ".";
    temporary += unique_part();
    temporary += ".tmp";
    if (write_flushed(temporary, contents) && replace_with(temporary, target)) return true;
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return false;
}

bool move_aside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) return false;
    std::filesystem::rename(file, aside, ec);
    return !ec;
}

}  // namespace kro::platform
