#include "platform/rights.h"

namespace kro::platform {
namespace {

constexpr char DOMAIN_SEPARATOR = '\\';

std::string_view user_part(std::string_view account) {
    const auto slash = account.rfind(DOMAIN_SEPARATOR);
    return slash == std::string_view::npos ? account : account.substr(slash + 1);
}

bool has_domain(std::string_view account) {
    return account.find(DOMAIN_SEPARATOR) != std::string_view::npos;
}

}  // namespace

bool runs_as_other_account(const RightsFacts& facts) {
    const std::string_view process = facts.process_account;
    const std::string_view session = facts.session_account;
    if (process.empty() || session.empty()) return false;
    // Where one side came without its domain, only the users can be told apart.
    if (has_domain(process) != has_domain(session)) {
        return !same_account(user_part(process), user_part(session));
    }
    return !same_account(process, session);
}

}  // namespace kro::platform
