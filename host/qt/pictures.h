#pragma once
// The pictures the program links in (assets/), by the names the forms give them.

#include <QImage>
#include <QString>
#include <string_view>

namespace wubrik::host::qt {

// The resource path of the PNG called name.
QString picturePath(std::string_view name);

// The picture called name, three bytes a pixel, any alpha dropped; null if it
// cannot be read. The conversion runs on the calling thread: QImage's own, for
// a picture this large, starts a pool of threads that then idles for half a
// minute.
QImage readOpaquePicture(std::string_view name);

}  // namespace wubrik::host::qt
