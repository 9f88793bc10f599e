#pragma once

#include <array>
#include <span>
#include <string_view>

#include "changes/texts/language.h"
#include "changes/tweak_table.h"

namespace kro {

// The page-render operations, in menu order.
enum class Page {
    actual,
    sysinfo,
    services,
    repair,
    antivirus,
    privacy,
    utilities,
    networking,
    notify,
    tweaks,
};

struct OptionItem {
    Text title;
    Text description;
    ActionRef command;
};

struct PageRecord {
    Page page;
    std::string_view operation;  // name of the page's show_ operation
    std::string_view icon;
    Text label;
    Text title;
    Text subtitle;
    std::span<const OptionItem> items;
};

// One option item, or one page's content, in one language.
struct LocalItem {
    std::string_view title;
    std::string_view description;
    ActionRef command;
};

struct MenuEntry {
    std::string_view icon;
    std::string_view label;
    Page page;
};

[[nodiscard]] const std::array<PageRecord, 10>& pages();
[[nodiscard]] const PageRecord& page_record(Page page);
[[nodiscard]] std::array<MenuEntry, 10> menu_items(std::string_view lang);
[[nodiscard]] std::string_view page_title(Page page, std::string_view lang);
[[nodiscard]] std::string_view page_subtitle(Page page, std::string_view lang);
[[nodiscard]] LocalItem local_item(const OptionItem& item, std::string_view lang);

// The title of a selected change in `lang`: the title of the first card of
// its action, or for a card without an action the card whose title (in
// either language) was stored; `stored` itself when no card matches.
[[nodiscard]] std::string_view change_title(ActionRef func, std::string_view stored,
                                            std::string_view lang);

}  // namespace kro
