#include "tweak_docs.h"

#include <sstream>

#include "catalogue.h"

namespace kro {
namespace {

std::string command_for(const TweakAction& action, bool e) {
    const auto call = invocation(action, e);
    return call ? call->command : std::string();
}

std::string_view via_text(Via via) {
    return via == Via::launch_hidden ? "started hidden and never waited for"
                                     : "run hidden in the background; its exit status is checked";
}

std::string_view kind_text(ActionKind kind) {
    switch (kind) {
        case ActionKind::registry: return "registry setting";
        case ActionKind::two_way: return "command with its own revert";
        case ActionKind::one_shot: return "one-shot command";
        case ActionKind::direct: return "direct launch";
        case ActionKind::none: break;
    }
    return "no command";
}

void describe(std::ostringstream& out, std::string_view label, const TweakAction& action, bool e) {
    out << "- " << label << ": ";
    const auto call = invocation(action, e);
    if (!call) {
        out << "nothing is started.\n";
        return;
    }
    out << '`' << call->command << "` (" << via_text(call->via) << ")\n";
}

}  // namespace

std::string tweak_table_listing() {
    std::ostringstream out;
    for (const TweakAction& a : kTweakActions) {
        out << a.name << '\t' << kind_name(a.kind) << '\t' << command_for(a, true) << '\t'
            << command_for(a, false) << '\n';
    }
    return out.str();
}

std::string tweak_reference_markdown() {
    std::ostringstream out;
    out << "# What each card changes\n\n"
        << "This file is generated from the program's tweak table by `tools/list_tweaks --markdown`;\n"
        << "a test fails when it is out of date. Every command line is shown exactly as the Windows\n"
        << "command interpreter receives it: `%NAME%` parts are environment variables that the\n"
        << "interpreter expands, and in `a && b` the second command runs only if the first succeeded.\n\n"
        << "Apply runs the \"on apply\" line of every card switched on. Undo runs the \"on undo\" line of\n"
        << "every applied card; where it says nothing is started, Undo cannot bring back what the\n"
        << "apply removed or changed. Registry commands under `HKLM` and most maintenance commands\n"
        << "need administrator rights; without them they fail and the program says so.\n";
    for (const PageRecord& page : pages()) {
        if (page.items.empty()) continue;
        out << "\n## " << page.title.tr;
        if (page.title.en != page.title.tr) out << " / " << page.title.en;
        out << "\n";
        int n = 0;
        for (const OptionItem& item : page.items) {
            const TweakAction& a = *item.command;
            out << "\n### " << ++n << ". " << item.title.tr;
            if (item.title.en != item.title.tr) out << " / " << item.title.en;
            out << "\n\n" << item.description.en << ". Action `" << a.name << "`, " << kind_text(a.kind)
                << ".\n\n";
            describe(out, "On apply", a, true);
            describe(out, "On undo", a, false);
        }
    }
    return out.str();
}

}  // namespace kro
