#pragma once

// The two web links of the title bar and the sidebar. They point at the
// sites' front pages until the project has its own addresses; set the
// project's profile page and chat invite here (see README, "Links").
namespace kro::ui {

inline constexpr const char* SOURCE_URL = "https://github.com/";
inline constexpr const char* CHAT_URL = "https://discord.com/";

}  // namespace kro::ui
