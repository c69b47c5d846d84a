#include "host/qt/pictures.h"

#include "host/qt/text.h"

namespace wubrik::host::qt {

QString picturePath(std::string_view name) {
    return QStringLiteral(":/pictures/") + toQString(name) + QStringLiteral(".png");
}

}  // namespace wubrik::host::qt
