#pragma once
// The game's modal boxes. Each waits for the player in an event loop of its own.

#include <QString>
#include <chrono>
#include <optional>
#include <string_view>

#include "host/forms.h"

class QWidget;

namespace wubrik::host::qt {

// Lines separated by CR LF (or a lone CR or LF) become lines of the box, shown
// as plain text: leading spaces and blank lines stay. The style's buttons are
// OK or Yes and No (Yes the default); its icon none, warning or information. Closing a Yes/No box
// (Esc, the close button) answers No, since it has no Cancel; closing any other box answers OK.
// With a stray-key guard, every key that reaches the box before the guard has run out from its
// showing is dropped (host/stray_key_guard.h); mouse presses and closing still answer.
host::MessageAnswer showMessageBox(QWidget* parent, std::string_view text, host::MessageStyle style,
                                   std::string_view title,
                                   std::optional<std::chrono::milliseconds> strayKeyGuard = {});

// An empty field with OK and Cancel: the text on OK, nothing on Cancel or close.
std::optional<QString> askForText(QWidget* parent, std::string_view prompt, const QString& title);

}  // namespace wubrik::host::qt
