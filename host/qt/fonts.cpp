/*
 * Turns the forms' font descriptions into QFonts and registers the families that stand in for the
 * Song face.
 */
#include "host/qt/fonts.h"

#include <QStringList>

#include "host/qt/text.h"

namespace wubrik::host::qt {

void installSongSubstitutes() {
    QFont::insertSubstitutions(
        QStringLiteral(u"宋体"),
        {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
         QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK SC")});
}

QFont qtFont(const host::Font& font) {
    QFont result(toQString(font.family));
    result.setPointSize(font.points);
    // The number is cast unchanged, so the description's weight must be on QFont's own scale.
    result.setWeight(static_cast<QFont::Weight>(font.weight));
    result.setItalic(false);
    result.setUnderline(false);
    result.setStrikeOut(false);
    return result;
}

}  // namespace wubrik::host::qt
