#include <QApplication>

#include "fonts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();
    return 0;
}
