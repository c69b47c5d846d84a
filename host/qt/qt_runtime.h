#pragma once
// The forms runtime on Qt Widgets: one window per open form, built from its
// description.
//
// Events reach the game one at a time and never one inside another. While a
// modal box or the popup menu waits for the player (the "modal depth"), timer
// ticks are dropped, the clock's included, and the timers keep their rhythm;
// a menu choice waits until the handler that opened the menu has returned.
// The program ends only through end(), which a close request from the desktop
// also calls.

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/program_layout.h"
#include "host/qt/qt_translations.h"
#include "host/qt/window_listener.h"
#include "host/random_source.h"
#include "host/runtime.h"
#include "host/sound_player.h"

namespace wubrik::host::qt {

class FormElement;
class FormTimer;
class FormWindow;

class QtRuntime final : public host::Runtime, private WindowListener {
public:
    // Needs a QApplication. Sets application-wide font substitutions, loads
    // Qt's translations for the system's locale and stops Qt from quitting
    // when the last window closes. Every box carries the form's icon. The layout says where the
    // program's files and the player's record are, seen from the program.
    explicit QtRuntime(host::SoundPlayer& sound,
                       host::ProgramLayout layout = host::ProgramLayout::portable());
    ~QtRuntime() override;
    QtRuntime(const QtRuntime&) = delete;
    QtRuntime& operator=(const QtRuntime&) = delete;

    void show(const host::FormDescription& form, host::FormEvents& events) override;
    void close() override;

    // Between close() and show() there are no elements or timers: reading one
    // gives an empty value and changing one does nothing.
    std::string text(host::ElementId element) const override;
    void setText(host::ElementId element, std::string_view text) override;
    bool visible(host::ElementId element) const override;
    void setVisible(host::ElementId element, bool visible) override;
    bool enabled(host::ElementId element) const override;
    void setEnabled(host::ElementId element, bool enabled) override;
    int left(host::ElementId element) const override;
    void setLeft(host::ElementId element, int twips) override;
    int top(host::ElementId element) const override;
    void setTop(host::ElementId element, int twips) override;

    bool timerEnabled(host::TimerId timer) const override;
    void setTimerEnabled(host::TimerId timer, bool enabled) override;
    int timerInterval(host::TimerId timer) const override;
    void setTimerInterval(host::TimerId timer, int milliseconds) override;

    void popupMenu(host::MenuId menu) override;
    host::MessageAnswer messageBox(std::string_view text, host::MessageStyle style,
                                   std::string_view title) override;
    std::string inputBox(std::string_view prompt) override;

    std::filesystem::path programFolder() const override;
    std::filesystem::path recordFolder() const override;
    [[noreturn]] void end() override;
    double random() override;
    void reseedRandom() override;
    std::string timeOfDay() const override;
    void playSound(const std::filesystem::path& wavFile) override;

private:
    class ModalScope;

    // WindowListener
    void characterTyped(std::uint16_t code) override;
    void surfacePressed(int button) override;
    void timerTicked(host::TimerId timer) override;
    [[noreturn]] void closeRequested() override;

    template <typename Handler>
    void deliver(Handler&& handler);
    void postMenuClick(host::MenuId entry);
    void deliverMenuClick(host::MenuId entry);
    FormElement* element(host::ElementId id) const;
    FormTimer* timer(host::TimerId id) const;
    // Boxes sit over the window once it shows; before that, on their own.
    QWidget* boxParent() const;
    void takeBackFocus();

    host::SoundPlayer& sound_;
    QtTranslations translations_{QLocale::system()};
    host::RandomSource random_;
    const host::ProgramFolders& folders() const;

    host::ProgramLayout layout_;
    // Asked for on every hit; the program does not move while it runs, and
    // finding it goes through the file system.
    mutable std::optional<host::ProgramFolders> folders_;
    const host::FormDescription* form_ = nullptr;
    host::FormEvents* events_ = nullptr;
    std::unique_ptr<FormWindow> window_;
    int modalDepth_ = 0;
    bool inTimerTick_ = false;                  // boxes shown meanwhile guard against stray keys
    std::vector<host::MenuId> heldMenuClicks_;  // chosen while another box was open
    QObject postbox_;                           // receives the queued menu clicks
};

}  // namespace wubrik::host::qt
