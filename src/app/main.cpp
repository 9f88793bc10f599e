#include <QApplication>
#include <QPointer>

#include "fonts.h"
#include "kro_optimizer.h"
#include "process_runner.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();

    kro::ProcessRunner runner;
    // The window destroys itself 100 ms after its close button; whatever is
    // left when the event loop ends goes here.
    QPointer<kro::ui::KROOptimizer> window = new kro::ui::KROOptimizer(runner);
    window->show();
    const int status = QApplication::exec();
    delete window.data();
    return status;
}
