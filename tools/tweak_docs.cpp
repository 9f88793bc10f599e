/*
 * Builds two texts from the tweak table, both printed by list_tweaks. One is a tab-separated
 * listing with one line per action. The other is the Markdown reference: a fixed preamble, then
 * each page that has items, then each of its items with its action's kind and phase, its apply and
 * undo command lines and how they are started, the folder-walk paragraph for in-process steps, and
 * any hand-written note. Both take command lines from invocation(action, e), with e true for apply
 * and false for undo.
 */
#include "tweak_docs.h"

#include <array>
#include <sstream>

#include "changes/catalogue.h"
#include "platform/hidden_process.h"

namespace kro {
namespace {

// Returns an empty string when invocation gives no call for that direction, so the listing keeps
// the column as an empty field between two tabs.
std::string command_for(const TweakAction& action, bool e) {
    const auto call = invocation(action, e);
    return call ? call->command : std::string();
}

// reg_command and cmd break out of the switch to the shared text after it. Any value the switch
// does not name ends there too.
std::string_view via_text(Via via) {
    switch (via) {
        case Via::launch_hidden:
            return "started hidden at once, then watched in the background; its exit status is "
                   "checked";
        case Via::in_process:
            return "done by the program itself on a worker, no command line; it succeeds when it "
                   "ran";
        case Via::reg_command:
        case Via::cmd:
            break;
    }
    return "run hidden in the background; its exit status is checked";
}

// Begins with a blank so it can follow a sentence. The reference prints it as a paragraph of its
// own through substr(1), which drops that blank.
constexpr std::string_view CLEANUP_WALK =
    " The folder is opened by handle and its final path checked first: it must lie inside the "
    "folder it belongs in (the account's own profile; for Prefetch, the Windows directory), must "
    "not be a drive root and must not be a link (a junction or "
    "symbolic link); otherwise the card fails with the reason and nothing is deleted. The walk "
    "never follows a link: a junction inside the folder is removed as a link, and what it points "
    "at is never entered. Files in use or denied are left and counted, and are no failure; the "
    "card reports how many files and bytes it removed and how many it left.";

// What the command lines alone do not say: why a card starts nothing, how
// a command decides its own exit status.
struct Note {
    // Compared by exact string with TweakAction::name in note_for, so a misspelt name silently
    // gives its card no note.
    std::string_view action;
    std::string_view text;
};

// Searched front to back, so if a name appeared twice only its first text would be printed.
// noted_actions returns these names in this order.
constexpr std::array NOTES = {
    Note{"increase_mtu",
         "Nothing is started, on purpose: Windows' Ethernet default of 1500 bytes is already the "
         "largest packet size that works without jumbo frames, which only some adapters support "
         "and each configures its own way, so no system-wide raise is safe. The card can be "
         "applied and undone, and changes nothing."},
    Note{"disable_windows_search",
         "The start type is the change, and `sc config` decides the exit status; a service that is "
         "already stopped (on apply) or already running (on undo) is no failure. Undo restores "
         "Windows' default start type."},
    Note{"disable_superfetch",
         "The start type is the change, and `sc config` decides the exit status; a service that is "
         "already stopped (on apply) or already running (on undo) is no failure. Undo restores "
         "Windows' default start type."},
    Note{"disable_print_spooler",
         "The start type is the change, and `sc config` decides the exit status; a service that is "
         "already stopped (on apply) or already running (on undo) is no failure. Undo restores "
         "Windows' default start type."},
    Note{"disable_telemetry",
         "The service's start type and the machine-wide policy value are the change: a failing "
         "`sc config` or `reg` command fails the card, a service that is already stopped or "
         "running does not. Undo restores the default start type and removes the policy; what "
         "counts is that the policy is gone afterwards, so a policy that was already absent (the "
         "card is on two pages) is no failure, and only one still there fails the card."},
    Note{"optimize_ssd",
         "Undo starts nothing, on purpose: TRIM switched on is Windows' own default, which almost "
         "every machine already had, and switching it off (`DisableDeleteNotify 1`) slowly wears "
         "an SSD down."},
    Note{"reset_network",
         "The three commands run one after another whatever each ended with: a release that "
         "failed on one adapter still leaves the others released, so the renew must run. The "
         "renew's exit status is the card's. It runs alone and last, after the repairs, since it "
         "drops the connection that the settings and the Windows Update repair may need."},
    Note{
        "clean_temp_files",
        "The folder is the account's known Temp folder, `<LocalAppData>\\Temp`, where "
        "`<LocalAppData>` is what Windows names through `SHGetKnownFolderPath` "
        "(`FOLDERID_LocalAppData`), never `%TEMP%`: an elevated program takes its environment from "
        "`HKCU\\Environment`, which any program of the user may change. Everything in the "
        "folder is removed, subfolders included; the folder itself stays."},
    Note{"clean_prefetch",
         "The folder is `Prefetch` in the Windows directory as `GetSystemWindowsDirectoryW` names "
         "it, and must lie inside that directory rather than the profile. Everything in it is "
         "removed."},
    Note{
        "clean_thumbnail_cache",
        "The folder is `<LocalAppData>\\Microsoft\\Windows\\Explorer` of the known folder "
        "(see Clean Temp Files); only its `thumbcache_*.db` files are removed, and no subfolder is "
        "entered. Those Explorer holds open are left."},
    Note{"disable_nagle",
         "Both values are set on every network interface's key; the first that cannot be set fails "
         "the card. Undo deletes them wherever they are; where one is absent there is nothing to "
         "delete, which is no failure."},
    Note{"fix_windows_update",
         "The update cache is moved aside to `SoftwareDistribution.kro-old` (replacing the copy an "
         "earlier run of this card left there) while its services are stopped: UsoSvc first, "
         "which would otherwise start wuauserv again, then wuauserv and bits. The rename is tried "
         "up to five times, a second apart, for a service that lets go of the folder late. The "
         "services are started again in every case; cryptsvc is left alone (the cache does not "
         "need it stopped). The exit status says whether the folder was moved."},
    Note{"clean_recycle_bin",
         "An empty bin is no failure: whatever `Clear-RecycleBin` reports is ignored, and the card "
         "fails only if anything is still in the bin afterwards."},
    Note{"check_disk",
         "The drive is the one holding the Windows directory (`GetSystemWindowsDirectoryW`), `C:` "
         "on almost every machine; it is marked dirty, so Windows checks and repairs it at the "
         "next start. "
         "Nothing asks a question (whose answer would depend on the system's language) and no "
         "volume is forced to dismount; the exit status says whether the mark was set."},
    Note{"run_sfc_scan",
         "The scan runs for many minutes; its exit status is checked when it ends."},
    Note{"run_dism_repair",
         "The repair runs for many minutes; its exit status is checked when it ends. 3010 and "
         "1641 (repaired, Windows must restart to finish) count as success."},
    Note{"create_restore_point",
         "It runs first and alone: every other command of the same Apply waits until it has "
         "ended. Windows makes no second restore point within 24 hours and only warns; "
         "`-WarningAction Stop` turns that warning into a failure, so a card that made no point "
         "is listed as failed. If the command fails or cannot even be started, nothing more of "
         "that Apply starts until the question whether to apply the changes anyway has been "
         "answered: yes goes on, no leaves the rest of that Apply unapplied. The program never "
         "changes how often Windows allows a point, nor System Protection."},
};

// An empty view stands for "no note", and the reference then prints no note paragraph.
std::string_view note_for(std::string_view action) {
    for (const Note& note : NOTES) {
        if (note.action == action) return note.text;
    }
    return {};
}

// settings breaks to the text after the switch, which any value not named also gets. The repair
// text states the fixed order that the preamble lists.
std::string_view phase_text(Phase phase) {
    switch (phase) {
        case Phase::guard:
            return "runs first and alone";
        case Phase::settings:
            break;
        case Phase::cleanup:
            return "runs with the cleanup, after the settings";
        case Phase::repair:
            return "runs with the repairs, one at a time in their fixed order";
        case Phase::network:
            return "runs alone and last, after the repairs";
    }
    return "runs with the settings";
}

// none breaks to "no command", as does any kind not named in the switch.
std::string_view kind_text(ActionKind kind) {
    switch (kind) {
        case ActionKind::registry:
            return "registry setting";
        case ActionKind::two_way:
            return "command with its own revert";
        case ActionKind::one_shot:
            return "one-shot command";
        case ActionKind::direct:
            return "direct launch";
        case ActionKind::in_process:
            return "in-process step";
        case ActionKind::none:
            break;
    }
    return "no command";
}

// Writes one bullet for one direction. When there is no call, for example an undo that starts
// nothing, the bullet says "nothing is started." instead of showing a command line.
void describe(std::ostringstream& out, std::string_view label, const TweakAction& action, bool e) {
    out << "- " << label << ": ";
    const auto call = invocation(action, e);
    if (!call) {
        out << "nothing is started.\n";
        return;
    }
    // The command stands in backticks exactly as the interpreter receives it, followed by how it
    // is started in parentheses, taken from via_text.
    out << '`' << call->command << "` (" << via_text(call->via) << ")\n";
}

}  // namespace

// Keeps the order of NOTES and any repeats as they stand.
std::vector<std::string_view> noted_actions() {
    std::vector<std::string_view> names;
    for (const Note& note : NOTES) names.push_back(note.action);
    return names;
}

// Follows the order of TWEAK_ACTIONS. The fields are name, kind, phase, apply line and undo line.
// An action with no command in either direction still gets its line, with empty last fields, for
// example "name\tkind\tphase\t\t".
std::string tweak_table_listing() {
    std::ostringstream out;
    for (const TweakAction& a : TWEAK_ACTIONS) {
        out << a.name << '\t' << kind_name(a.kind) << '\t' << phase_name(a.phase) << '\t'
            << command_for(a, true) << '\t' << command_for(a, false) << '\n';
    }
    return out.str();
}

// The preamble is fixed text except for platform::CMD_SWITCHES, so the interpreter switches it
// prints always follow that constant. The paragraph that explains /d, /e:on and /v:off must be
// changed by hand if the switches change.
std::string tweak_reference_markdown() {
    std::ostringstream out;
    out << "# What each card changes\n\n"
        << "This file is generated from the program's tweak table by `tools/list_tweaks "
           "--markdown`;\n"
        << "a test fails when it is out of date. Every command line is shown exactly as the "
           "Windows\n"
        << "command interpreter receives it: `%NAME%` parts are environment variables that the\n"
        << "interpreter expands, and in `a && b` the second command runs only if the first "
           "succeeded\n"
        << "(in `a & b` it runs whatever the first ended with).\n"
        << "`if errorlevel 1 x` runs `x` only when the command before it failed (ended with a "
           "status of\n"
        << "1 or more), `if not errorlevel 1 x` only when it succeeded, and `exit /b n` ends the "
           "whole\n"
        << "line with status `n`.\n\n"
        << "On Windows every line runs hidden as `<system folder>\\cmd.exe "
        << platform::CMD_SWITCHES << " \"<line>\"`,\n"
        << "in the system folder and with the system's environment, never the user's: `PATH` is "
           "the\n"
        << "system folder, the Windows folder, `System32\\Wbem` and "
           "`System32\\WindowsPowerShell\\v1.0`;\n"
        << "`%SystemRoot%` is the Windows folder; `NoDefaultCurrentDirectoryInExePath=1`. `/d` "
           "skips\n"
        << "AutoRun commands, `/e:on` keeps the command extensions and `/v:off` keeps a `!` "
           "literal,\n"
        << "whatever the registry says. PowerShell is named by its full path and started with\n"
        << "`-NoProfile -NonInteractive`, so no profile script of the user's runs with the "
           "program's\n"
        << "rights.\n\n"
        << "Apply runs the \"on apply\" line of every card switched on. Undo runs the \"on undo\" "
           "line of\n"
        << "every applied card; where it says nothing is started, Undo cannot bring back what the\n"
        << "apply removed or changed. Registry commands under `HKLM` and most maintenance "
           "commands\n"
        << "need administrator rights; without them they fail and the program says so: every\n"
        << "command is watched until it ends, and a card whose command could not start or ended\n"
        << "with a non-zero exit status is listed as failed.\n\n"
        << "The commands of one Apply or Undo run in five phases, each after the one before it\n"
        << "has ended: the restore point alone; then the settings (registry, power, services,\n"
        << "network) together; then the cleanup together; then the repairs one at a time, always\n"
        << "in this order whatever order they were chosen in: Windows Update repair, DISM, SFC,\n"
        << "disk check; then the network reset alone, last. In the settings and the cleanup they\n"
        << "start in the order the cards were chosen (Apply) or applied (Undo), and a card chosen\n"
        << "twice starts its command once. One Apply or Undo runs after another, in the order\n"
        << "they were confirmed. A command still running after 2 hours (a repair) or 10 minutes\n"
        << "(any other) is shown as still running, with how long (\"DISM has been running for\n"
        << "2 h\"), and nothing after it starts until its process has really ended.\n"
        << "The cleanups marked as in-process steps run no command line: the program empties the\n"
        << "folders that Windows names itself.\n";
    // A page with no items gets no heading. Items are numbered from 1 again on each page, in the
    // order the page lists them.
    for (const PageRecord& page : pages()) {
        if (page.items.empty()) continue;
        // The tr title comes first. " / " and the en title are added only when the two differ, so
        // a title that is the same in both appears once.
        out << "\n## " << page.title.tr;
        if (page.title.en != page.title.tr) out << " / " << page.title.en;
        out << "\n";
        int n = 0;
        for (const OptionItem& item : page.items) {
            // Each item is expected to point at an action, because command is dereferenced without
            // a check.
            const TweakAction& a = *item.command;
            out << "\n### " << ++n << ". " << item.title.tr;
            if (item.title.en != item.title.tr) out << " / " << item.title.en;
            out << "\n\n"
                << item.description.en << ". Action `" << a.name << "`, " << kind_text(a.kind);
            // A card of kind none gets no phase clause, since kind_text already says it has no
            // command. Every other card gets both its kind and its phase.
            if (a.kind != ActionKind::none) out << ", " << phase_text(a.phase);
            out << ".\n\n";
            describe(out, "On apply", a, true);
            describe(out, "On undo", a, false);
            // Only in-process steps get the folder-walk paragraph. It goes after both bullets and
            // before any note.
            if (a.kind == ActionKind::in_process) out << "\n" << CLEANUP_WALK.substr(1) << "\n";
            // The note paragraph comes last for its item. An action missing from NOTES gets an
            // empty view here and so no paragraph.
            if (const std::string_view note = note_for(a.name); !note.empty()) {
                out << "\n" << note << "\n";
            }
        }
    }
    return out.str();
}

}  // namespace kro
