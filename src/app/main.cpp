#include <QApplication>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/start_up.h"
#include "changes/journal_store.h"
#include "changes/process_runner.h"
#include "platform/motion_setting.h"
#include "platform/system_facts.h"
#include "ui/pages/sysinfo_page.h"
#include "ui/style/fonts.h"

// No arguments and no configuration: the loading screen, then the main
// window; the program ends when the main window closes. What it has changed
// is kept in the user's journal (see journal.h).
int main(int argc, char** argv) {
#ifdef _WIN32
    // What the program loads from here on (the delay-loaded imports, DXGI
    // for the GPU query) comes from System32, never from the folder it was
    // started from. Before this line only KnownDLLs are loaded, which the
    // loader takes from the system whatever lies beside the program.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
    // Loaded (or found missing) once, before any window or worker exists.
    const bool gpu_available = kro::platform::gpu_facility_available();

    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();

    kro::ProcessRunner runner;
    kro::app::StartUp::Hooks hooks;
    hooks.open_journal = [] { return kro::JournalStore::open_for_user(); };
    // Asked once: both windows keep the answer they start with.
    kro::app::LoadingScreen::Options options;
    if (kro::platform::user_wants_less_motion()) options.motion = kro::ui::Motion::less;
    kro::app::StartUp start(runner, kro::ui::system_facts_source(gpu_available), std::nullopt,
                            std::move(options), std::move(hooks));
    return QApplication::exec();
}
