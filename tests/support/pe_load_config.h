#pragma once

// Reads a 64-bit Windows program's load-configuration directory straight
// from its file, on any system: where the directory is, how large the data
// directory says it is, the Size its own first field gives, and its
// DependentLoadFlags.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace kro::test {

struct LoadConfig {
    std::uint32_t directory_size = 0;  // as the optional header's data directory says
    std::uint32_t size = 0;            // as the directory's own Size field says
    std::uint16_t dependent_load_flags = 0;
};

namespace detail {
template <typename T>
std::optional<T> read_at(const std::string& bytes, std::size_t at) {
    if (at + sizeof(T) > bytes.size()) return std::nullopt;
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}
}  // namespace detail

// Nothing when the file is no PE32+ image or has no such directory.
inline std::optional<LoadConfig> read_load_config(const std::filesystem::path& exe) {
    using detail::read_at;
    std::ifstream file(exe, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const auto pe = read_at<std::uint32_t>(bytes, 0x3c);
    if (!pe || read_at<std::uint32_t>(bytes, *pe) != 0x00004550u) return std::nullopt;  // "PE\0\0"
    const std::size_t coff = *pe + 4;
    const auto sections = read_at<std::uint16_t>(bytes, coff + 2);
    const auto optional_size = read_at<std::uint16_t>(bytes, coff + 16);
    const std::size_t optional = coff + 20;
    if (!sections || !optional_size || read_at<std::uint16_t>(bytes, optional) != 0x20b) {
        return std::nullopt;  // not PE32+
    }
    constexpr std::size_t LOAD_CONFIG = 10;  // its index among the data directories
    const std::size_t entry = optional + 112 + LOAD_CONFIG * 8;
    const auto rva = read_at<std::uint32_t>(bytes, entry);
    const auto directory_size = read_at<std::uint32_t>(bytes, entry + 4);
    if (!rva || !directory_size || *rva == 0) return std::nullopt;
    const std::size_t table = optional + *optional_size;
    for (std::size_t i = 0; i < *sections; ++i) {
        const std::size_t header = table + i * 40;
        const auto virtual_size = read_at<std::uint32_t>(bytes, header + 8);
        const auto address = read_at<std::uint32_t>(bytes, header + 12);
        const auto raw = read_at<std::uint32_t>(bytes, header + 20);
        if (!virtual_size || !address || !raw) return std::nullopt;
        if (*rva < *address || *rva >= *address + *virtual_size) continue;
        const std::size_t at = *raw + (*rva - *address);
        const auto size = read_at<std::uint32_t>(bytes, at);
        const auto flags = read_at<std::uint16_t>(bytes, at + 78);
        if (!size || !flags) return std::nullopt;
        return LoadConfig{*directory_size, *size, *flags};
    }
    return std::nullopt;
}

}  // namespace kro::test
