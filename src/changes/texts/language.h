#pragma once

#include <string>
#include <string_view>

namespace kro {

// The interface languages. Turkish is the default.
enum class Language { tr, en };

// A text in both interface languages.
struct Text {
    std::string_view tr;
    std::string_view en;
};

// The catalogue's and the texts' code for a language: "TR" or "EN".
[[nodiscard]] constexpr std::string_view lang_code(Language l) {
    return l == Language::tr ? "TR" : "EN";
}

// The interface language rule: "TR" picks Turkish, any other value English.
[[nodiscard]] constexpr bool is_turkish(std::string_view lang) {
    return lang == "TR";
}
[[nodiscard]] constexpr std::string_view pick(const Text& text, std::string_view lang) {
    return is_turkish(lang) ? text.tr : text.en;
}
[[nodiscard]] constexpr std::string_view pick(const Text& text, Language lang) {
    return lang == Language::tr ? text.tr : text.en;
}
// The same for a pair written out where it is used, as a string the caller
// goes on building.
[[nodiscard]] inline std::string pick(bool turkish, std::string_view tr, std::string_view en) {
    return std::string(turkish ? tr : en);
}

}  // namespace kro
