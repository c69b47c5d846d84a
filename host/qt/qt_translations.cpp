#include "host/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace wubrik::host::qt {

QtTranslations::QtTranslations(const QLocale& locale) {
    // qtbase holds the texts of Qt's widgets and standard buttons.
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace wubrik::host::qt
