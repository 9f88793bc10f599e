#include <QApplication>

#include "fonts.h"
#include "process_runner.h"
#include "start_up.h"
#include "sysinfo_page.h"
#include "system_facts.h"

// No arguments and no configuration: the loading screen, then the main
// window; the program ends when the main window closes.
int main(int argc, char** argv) {
    // Loaded (or found missing) once, before any window or worker exists.
    const bool gpu_available = kro::platform::gpu_facility_available();

    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();

    kro::ProcessRunner runner;
    kro::app::StartUp start(runner, kro::ui::system_facts_source(gpu_available));
    return QApplication::exec();
}
