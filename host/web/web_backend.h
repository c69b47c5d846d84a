#pragma once
// The browser's backend of the form session: it draws through the page
// (host/web/dom.h), hands the page's events to the session, and keeps the
// clock with the page's timers. The boxes and the menu block the program
// through Asyncify while the page goes on; the session drops what the page
// delivers meanwhile, so the page need not know that rule.
//
// The page calls back through the wubrik_web_* entry points with the
// backend's address, given to it at attach().

#include <deque>
#include <functional>

#include "host/form_backend.h"

namespace wubrik::host::web {

class WebBackend final : public FormBackend {
public:
    WebBackend() = default;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void attach(BackendInput& input) override;
    std::unique_ptr<WindowBackend> buildWindow(const FormDescription& form) override;
    std::optional<MenuId> choosePopupEntry(const FormDescription& form, MenuId menu,
                                           WindowBackend* owner) override;
    MessageAnswer showMessage(const MessageRequest& request, WindowBackend* owner) override;
    std::optional<std::string> askForText(std::string_view prompt, std::string_view title,
                                          WindowBackend* owner) override;
    void post(std::function<void()> task) override;
    TimePoint now() const override;
    void wakeAt(std::optional<TimePoint> moment) override;

    // From the page.
    void characterTyped(std::uint16_t code);
    void surfacePressed(int button);
    void clockReached();
    void runPosted();

private:
    BackendInput* input_ = nullptr;
    std::deque<std::function<void()>> posted_;
};

}  // namespace wubrik::host::web
