#pragma once

// Registry values as the Windows suites compare them: type and raw data,
// read back through the registry API rather than through another reg.exe.

#include <windows.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kro::test {

// What a value holds: its type and its raw data.
struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

inline void PrintTo(const RegValue& v, std::ostream* os) {
    *os << "type " << v.type << ", " << v.data.size() << " bytes";
    if (v.type == REG_SZ) {
        *os << " \"";
        for (std::size_t i = 0; i + 1 < v.data.size(); i += 2) {
            const wchar_t c = static_cast<wchar_t>(v.data[i] | (v.data[i + 1] << 8));
            *os << (c >= 32 && c < 127 ? static_cast<char>(c) : '?');
        }
        *os << "\"";
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d = 0;
        std::memcpy(&d, v.data.data(), 4);
        *os << " " << d;
    }
}

inline RegValue sz(const std::wstring& text) {
    RegValue v{REG_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    v.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));  // with its terminator
    return v;
}

inline RegValue dword(DWORD d) {
    RegValue v{REG_DWORD, std::vector<BYTE>(sizeof d)};
    std::memcpy(v.data.data(), &d, sizeof d);
    return v;
}

inline std::optional<RegValue> read_value(HKEY root, const wchar_t* key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    constexpr DWORD RAW = RRF_RT_ANY | RRF_NOEXPAND;
    if (RegGetValueW(root, key, name, RAW, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegValue v{type, std::vector<BYTE>(size)};
    if (RegGetValueW(root, key, name, RAW, &type, v.data.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    v.data.resize(size);
    return v;
}

}  // namespace kro::test
