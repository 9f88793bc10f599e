#include "ui/style/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kro::ui {

QFont ui_font(int points, bool bold, bool italic) {
    QFont f(QString::fromLatin1(UI_FAMILY), points, bold ? QFont::Bold : QFont::Normal, italic);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont logo_font(int points) {
    // Arial Black has one face, weight 900, which is what a bold request gets
    // on Windows; asking for Black keeps a stand-in family just as heavy.
    QFont f(QString::fromLatin1(LOGO_FAMILY), points, QFont::Black);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont emoji_font(int points) {
    QFont f = ui_font(points);
    f.setFamilies({QString::fromLatin1(EMOJI_FAMILY), QString::fromLatin1(EMOJI_FAMILY_LINUX),
                   QString::fromLatin1(UI_FAMILY)});
    return f;
}

void install_font_substitutes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const QStringList families = QFontDatabase::families();
    // Only where the real family is missing: on Windows both exist and are used as they are.
    if (!families.contains(QString::fromLatin1(UI_FAMILY))) {
        QFont::insertSubstitutions(
            QString::fromLatin1(UI_FAMILY),
            {QStringLiteral("Open Sans"), QStringLiteral("Noto Sans"),
             QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    }
    if (!families.contains(QString::fromLatin1(LOGO_FAMILY))) {
        QFont::insertSubstitutions(
            QString::fromLatin1(LOGO_FAMILY),
            {QStringLiteral("Open Sans"), QStringLiteral("Noto Sans"),
             QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    }
}

}  // namespace kro::ui
