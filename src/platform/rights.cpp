#include "rights.h"

namespace kro::platform {

bool runs_as_other_account(const RightsFacts& facts) {
    if (facts.process_account.empty() || facts.session_account.empty()) return false;
    return !same_account(facts.process_account, facts.session_account);
}

}  // namespace kro::platform
