// Writing the pictures out; each says on stderr which file it could not write.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace pictures {

bool saveImage(const QImage& image, const QString& path);

// A Windows .ico holding the given 8-bit palette images, smallest first.
bool writeIco(const QString& path, const std::vector<QImage>& icons);

}  // namespace pictures
