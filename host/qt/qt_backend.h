#pragma once
// The form session's backend on Qt Widgets: each form a FormWindow, the boxes
// Qt's own dialogs in their own event loops, tasks posted to Qt's event loop,
// and one precise single-shot timer for the session's next wake-up.

#include <QObject>
#include <QTimer>

#include "host/form_backend.h"
#include "host/qt/qt_translations.h"

namespace wubrik::host::qt {

class QtBackend final : public host::FormBackend {
public:
    // Needs a QApplication. Sets application-wide font substitutions, loads
    // Qt's translations for the system's locale, and stops Qt from quitting
    // when the last window closes: the program ends only through its own end.
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void attach(host::BackendInput& input) override;
    // Every box carries the form's icon from then on.
    std::unique_ptr<host::WindowBackend> buildWindow(const host::FormDescription& form) override;
    std::optional<host::MenuId> choosePopupEntry(const host::FormDescription& form,
                                                 host::MenuId menu,
                                                 host::WindowBackend* owner) override;
    host::MessageAnswer showMessage(const host::MessageRequest& request,
                                    host::WindowBackend* owner) override;
    std::optional<std::string> askForText(std::string_view prompt, std::string_view title,
                                          host::WindowBackend* owner) override;
    void post(std::function<void()> task) override;
    host::TimePoint now() const override;
    void wakeAt(std::optional<host::TimePoint> moment) override;

private:
    QtTranslations translations_{QLocale::system()};
    host::BackendInput* input_ = nullptr;
    QObject postbox_;  // receives the posted tasks
    QTimer clock_;
};

}  // namespace wubrik::host::qt
