// The clock's text: the locale's full time with seconds, without the time zone
// Qt's long format carries.

#include "host/qt/time_of_day.h"

#include <gtest/gtest.h>

namespace wubrik::host::qt {
namespace {

TEST(TimeOfDay, TimeZoneFieldsLeaveTheFormat) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // A t is a zone field only outside quotes, and the space that set it apart goes with it, at
    // either end. In HH 'o''t' mm the doubled quote is an apostrophe within the literal, so the
    // quoted text runs on as o't and its t must stay.
    const Case cases[] = {
        // format                  without the zone
        {"HH:mm:ss t", "HH:mm:ss"},
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"tttt HH:mm:ss", "HH:mm:ss"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"H 'h' mm 'min' ss 's' t", "H 'h' mm 'min' ss 's'"},
        {"HH:mm:ss 'at' t", "HH:mm:ss 'at'"},
        {"HH 'o''t' mm", "HH 'o''t' mm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutTimeZone(QString::fromUtf8(c.format)).toStdString(), c.expected)
            << c.format;
    }
}

TEST(TimeOfDay, ShowsSecondsAndNoZone) {
    const QTime time(15, 4, 5);
    EXPECT_EQ(timeOfDayText(QLocale::c(), time).toStdString(), "15:04:05");
    for (const char* name : {"en_US", "de_DE", "zh_CN", "ja_JP"}) {
        const QLocale locale(QString::fromLatin1(name));
        const QString shown = timeOfDayText(locale, time);
        SCOPED_TRACE(name);
        // The hour goes unchecked because a locale may write 15 as 3 with a day-half marker;
        // minute 4 and second 5 must appear padded to two digits.
        EXPECT_TRUE(shown.contains(QStringLiteral("04")) && shown.contains(QStringLiteral("05")))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("UTC")) || shown.contains(QStringLiteral("GMT")))
            << shown.toStdString();
    }
}

}  // namespace
}  // namespace wubrik::host::qt
