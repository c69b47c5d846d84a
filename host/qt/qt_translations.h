#pragma once
// Qt's own words, such as the standard buttons' OK, Cancel, Yes and No, in the
// player's language, as the desktop's other programs show them. The game's own
// texts are never translated.

#include <QLocale>
#include <QTranslator>

namespace wubrik::host::qt {

// Loads Qt's translation for the locale from Qt's translations folder and
// installs it in the application for as long as it lives. Where there is
// none (C, English, or the translations not installed) Qt's English stays.
class QtTranslations {
public:
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

}  // namespace wubrik::host::qt
