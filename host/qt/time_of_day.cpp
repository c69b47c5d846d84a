/*
 * Cuts the time zone out of the locale's long time format, character by character, and has the
 * locale write the time in what is left.
 */
#include "host/qt/time_of_day.h"

namespace wubrik::host::qt {

QString withoutTimeZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            kept += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
        // One space goes with the field, the one before it if there is one: "HH:mm:ss t" becomes
        // "HH:mm:ss".
        if (kept.endsWith(QLatin1Char(' '))) {
            kept.chop(1);
        } else if (i + 1 < format.size() && format[i + 1] == QLatin1Char(' ')) {
            ++i;
        }
    }
    return kept.trimmed();
}

QString timeOfDayText(const QLocale& locale, const QTime& time) {
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

}  // namespace wubrik::host::qt
