#pragma once

#include <QString>
#include <string_view>

namespace kro::ui {

// The catalogue's, the texts' and the platform's strings are UTF-8.
[[nodiscard]] inline QString to_qstring(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace kro::ui
