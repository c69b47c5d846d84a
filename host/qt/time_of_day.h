#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace wubrik::host::qt {

// The time as the locale writes it in full, seconds included, without the time
// zone that Qt's long format adds: the game shows a clock, like 15:04:05.
QString timeOfDayText(const QLocale& locale, const QTime& time);

// A QTime format with its time-zone fields (t, tt, ...) and the space that
// set them apart taken out; quoted text is kept as it is.
QString withoutTimeZone(const QString& format);

}  // namespace wubrik::host::qt
