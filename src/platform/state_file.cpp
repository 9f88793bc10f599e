#include "platform/state_file.h"

#include <fstream>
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

bool replace_file(const std::filesystem::path& target, std::string_view contents) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    if (!write_flushed(temporary, contents)) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return replace_with(temporary, target);
}

bool move_aside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) return false;
    std::filesystem::rename(file, aside, ec);
    return !ec;
}

}  // namespace kro::platform
