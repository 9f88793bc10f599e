#include "changes/tweak_action.h"

#include "platform/known_folders.h"

namespace kro {
namespace {

std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

std::string quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

std::string registry_command(const TweakAction& a, bool e) {
    switch (a.shape) {
        case RegistryShape::default_value:
            return join({"reg add", quoted(a.key), "/ve", "/t", "REG_SZ", "/d",
                         quoted(e ? a.on : a.off), "/f"});
        case RegistryShape::delete_revert:
            if (!e) return join({"reg delete", quoted(a.key), "/v", a.value, "/f"});
            [[fallthrough]];
        case RegistryShape::set_both:
            break;
    }
    return join(
        {"reg add", quoted(a.key), "/v", a.value, "/t", a.type, "/d", e ? a.on : a.off, "/f"});
}

}  // namespace

std::optional<Invocation> invocation(const TweakAction& a, bool e) {
    switch (a.kind) {
        case ActionKind::registry:
            return Invocation{Via::reg_command, registry_command(a, e), e};
        case ActionKind::two_way:
            return Invocation{Via::cmd, join({a.command, e ? a.on : a.off})};
        case ActionKind::one_shot:
            if (!e) return std::nullopt;
            return Invocation{Via::cmd, std::string(a.command)};
        case ActionKind::direct:
            if (!e) return std::nullopt;
            if (a.argument == Argument::system_drive) {
                return Invocation{Via::launch_hidden, join({a.command, platform::system_drive()}),
                                  true, std::string(a.input)};
            }
            return Invocation{Via::launch_hidden, std::string(a.command), true,
                              std::string(a.input)};
        case ActionKind::in_process:
            if (!e) return std::nullopt;
            return Invocation{Via::in_process, std::string(a.command)};
        case ActionKind::none:
            break;
    }
    return std::nullopt;
}

std::string_view kind_name(ActionKind kind) {
    switch (kind) {
        case ActionKind::registry:
            return "registry";
        case ActionKind::two_way:
            return "two-way";
        case ActionKind::one_shot:
            return "one-shot";
        case ActionKind::direct:
            return "direct";
        case ActionKind::in_process:
            return "in-process";
        case ActionKind::none:
            break;
    }
    return "none";
}

std::string_view phase_name(Phase phase) {
    switch (phase) {
        case Phase::guard:
            return "guard";
        case Phase::settings:
            break;
        case Phase::cleanup:
            return "cleanup";
        case Phase::repair:
            return "repair";
        case Phase::network:
            return "network";
    }
    return "settings";
}

}  // namespace kro
