#pragma once

#include <QImage>
#include <QString>

namespace pictures {

// Makes the banner's font known to Qt, from the given file when fontconfig lacks it; says
// what is missing and returns false when it cannot.
bool ensureBannerFont(const QString& fontFile);

// The 250 x 30 banner, "鼠标右键设置" in red on white without anti-aliasing.
QImage makeBanner();

}  // namespace pictures
