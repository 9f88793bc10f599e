/*
 * Writes and reads the change journal, a line-based text format. It holds a header line, a version
 * line, one tab-separated record per applied change and per toggle state, and an end line carrying
 * the record count. format_journal escapes backslash, tab and newline in free text, so each record
 * stays one line of fixed fields. parse_journal splits the text back and rejects anything
 * malformed, newer, cut off or miscounted. It also drops records whose action or key this program
 * does not know, noting their names.
 */
#include "changes/journal.h"

#include <algorithm>
#include <charconv>

#include "changes/catalogue.h"

namespace kro {
namespace {

constexpr std::string_view HEADER = "KRO Optimizer journal";
// Written in the action column for a change with no action; its description then serves as its
// key.
constexpr std::string_view NO_ACTION = "-";

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fails on a trailing lone backslash or any unknown escape: "a\tb" gives a, tab, b, while "a\x"
// gives nullopt.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Always returns at least one field. An empty line gives one empty field, and "a\t\tb" gives a, an
// empty field, and b.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return out;
        line.remove_prefix(tab + 1);
    }
}

std::optional<bool> flag(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

std::optional<long> number(std::string_view text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text and trailing characters, such as "12x". A value too large for long comes
    // back as an error from from_chars.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A key is a known action's name, or the title (in either language) of a
// card that has no action.
bool known_key(std::string_view key) {
    if (find_action(key) != nullptr) return true;
    for (const PageRecord& page : pages()) {
        for (const OptionItem& item : page.items) {
            if (item.command == nullptr && (item.title.tr == key || item.title.en == key))
                return true;
        }
    }
    return false;
}

void note_unknown(std::vector<std::string>& names, std::string_view name) {
    // Keeps each unknown name once, in first-seen order.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

ParsedJournal problem(JournalProblem p) {
    ParsedJournal out;
    out.problem = p;
    return out;
}

}  // namespace

std::string format_journal(const JournalState& state) {
    std::string out;
    out += HEADER;
    out += "\nversion\t" + std::to_string(JOURNAL_VERSION) + "\n";
    for (const ChangeEntry& e : state.applied_changes) {
        out += "applied\t";
        out += e.func != nullptr ? e.func->name : NO_ACTION;
        out += e.param ? "\t1\t" : "\t0\t";
        out += escaped(e.desc);
        out += '\n';
    }
    for (const auto& [key, on] : state.toggle_states) {
        out += "state\t" + escaped(key) + (on ? "\t1\n" : "\t0\n");
    }
    // The end line counts every record written, so a reader can tell a journal cut off between
    // whole lines.
    out +=
        "end\t" + std::to_string(state.applied_changes.size() + state.toggle_states.size()) + "\n";
    return out;
}

ParsedJournal parse_journal(std::string_view text) {
    if (text.empty()) return problem(JournalProblem::empty);
    // Every line ends in a line break; a last line without one was cut off.
    if (text.back() != '\n') return problem(JournalProblem::truncated);
    std::vector<std::string_view> lines;
    // The final line break is dropped first, so the split yields no empty last line. A blank line
    // inside the text still becomes an empty line and is rejected as garbled.
    for (std::string_view rest = text.substr(0, text.size() - 1);;) {
        const auto nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    // The split always yields at least one line, so the header is checked before the line count.
    if (lines[0] != HEADER) return problem(JournalProblem::garbled);
    if (lines.size() < 2) return problem(JournalProblem::truncated);
    const auto version_fields = fields(lines[1]);
    if (version_fields.size() != 2 || version_fields[0] != "version")
        return problem(JournalProblem::garbled);
    const auto version = number(version_fields[1]);
    if (!version || *version < 1) return problem(JournalProblem::garbled);
    // A newer program may have written what this one cannot read correctly.
    if (*version > JOURNAL_VERSION) return problem(JournalProblem::newer_version);

    ParsedJournal out;
    long records = 0;
    bool ended = false;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        // Any line after the end line makes the journal garbled.
        if (ended) return problem(JournalProblem::garbled);
        const auto f = fields(lines[i]);
        if (f[0] == "applied" && f.size() == 4) {
            const auto param = flag(f[2]);
            auto desc = unescaped(f[3]);
            if (!param || !desc) return problem(JournalProblem::garbled);
            // Counted before the unknown-name check, because the end count also covers records
            // this program skips.
            ++records;
            ActionRef func = nullptr;
            if (f[1] != NO_ACTION) {
                func = find_action(f[1]);
                if (func == nullptr) {
                    note_unknown(out.unknown_names, f[1]);
                    continue;
                }
            } else if (!known_key(*desc)) {
                note_unknown(out.unknown_names, *desc);
                continue;
            }
            out.state.applied_changes.push_back({func, *param, std::move(*desc)});
        } else if (f[0] == "state" && f.size() == 3) {
            auto key = unescaped(f[1]);
            const auto on = flag(f[2]);
            if (!key || !on || key->empty()) return problem(JournalProblem::garbled);
            ++records;
            if (!known_key(*key)) {
                note_unknown(out.unknown_names, *key);
                continue;
            }
            // A key given twice is garbled rather than overwritten.
            if (!out.state.toggle_states.emplace(std::move(*key), *on).second)
                return problem(JournalProblem::garbled);
        } else if (f[0] == "end" && f.size() == 2) {
            const auto count = number(f[1]);
            // A count that disagrees is treated as truncation; three records read against an end
            // of 4 gives truncated.
            if (!count || *count != records) return problem(JournalProblem::truncated);
            ended = true;
        } else {
            return problem(JournalProblem::garbled);
        }
    }
    if (!ended) return problem(JournalProblem::truncated);
    return out;
}

}  // namespace kro
