#pragma once

namespace kro::ui {

// Tells screen readers what the window's own widgets are: each option card a
// check box (its title, description and checked state), each menu entry a
// page tab (selected while its page shows), each meter one piece of static
// text ("CPU 23%"), the links links, the rights notice and the result boxes
// alerts. Qt's own widgets (the buttons, the confirmation box) describe
// themselves. Installed once per process; later calls do nothing.
void install_accessibility();

}  // namespace kro::ui
