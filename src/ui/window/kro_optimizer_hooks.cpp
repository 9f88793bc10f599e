// The hook points of the main window that the sidebar, the action bar and the
// pages fill in.
#include "kro_optimizer.h"

namespace kro::ui {

void KROOptimizer::create_menu() {}

void KROOptimizer::build_action_bar() {}

void KROOptimizer::show_actual() {}

}  // namespace kro::ui
