#include <QApplication>

#include "fonts.h"
#include "journal_store.h"
#include "journaled_runner.h"
#include "process_runner.h"
#include "start_up.h"
#include "sysinfo_page.h"
#include "system_facts.h"

// No arguments and no configuration: the loading screen, then the main
// window; the program ends when the main window closes. What it has changed
// is kept in the user's journal (see journal.h).
int main(int argc, char** argv) {
    kro::GPU_AVAILABLE = kro::platform::gpu_facility_available();

    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();

    kro::ProcessRunner processes;
    kro::JournaledRunner runner(processes);
    kro::app::StartUp start(runner, std::nullopt, {},
                            {&runner, [] { return kro::JournalStore::open_for_user(); }});
    return QApplication::exec();
}
