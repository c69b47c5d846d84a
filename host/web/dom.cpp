/*
 * Carries calls from the program to the page's wubrikPage object and brings its answers back. Each
 * function of the dom namespace flattens its arguments into numbers and pointers for a JavaScript
 * function above it, which decodes the texts and calls the page. Most calls return as soon as the
 * page has done its part; the message box, the text question, the menu and the mounting of storage
 * suspend the program until the page answers. No state is kept here: windows and elements are
 * known only by their numbers.
 */
#include "host/web/dom.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

// Texts cross as a pointer and a length in bytes of UTF-8; texts that come
// back are made by the page with allocateUTF8 and freed here.

namespace {

// clang-format off
EM_JS(void, js_attach, (void* backend), {
    wubrikPage.attach(backend, Module);
});
// The number that comes back names the window in all later calls. A text of length 0 reaches the
// page as an empty string, never as null.
EM_JS(int, js_create_window, (const char* caption, int captionLength, const char* background,
                              int backgroundLength, const char* picture, int pictureLength), {
    return wubrikPage.form.create(UTF8ToString(caption, captionLength),
                                  UTF8ToString(background, backgroundLength),
                                  UTF8ToString(picture, pictureLength));
});
EM_JS(void, js_set_window_font, (int window, const char* family, int familyLength, int points), {
    wubrikPage.form.setFont(window, UTF8ToString(family, familyLength), points);
});
// The kind arrives as the bare number of its enum value, so renumbering Kind changes what the page
// is told. The same goes for the edge of a look and the style of a message box.
EM_JS(void, js_add_element, (int window, int index, int kind, const char* name, int nameLength,
                             int tabIndex, const char* accessible, int accessibleLength), {
    wubrikPage.form.addElement(window, index, kind, UTF8ToString(name, nameLength), tabIndex,
                               UTF8ToString(accessible, accessibleLength));
});
EM_JS(void, js_set_bounds, (int window, int index, int left, int top, int width, int height,
                            bool autoSize), {
    wubrikPage.form.setBounds(window, index, left, top, width, height, autoSize);
});
EM_JS(void, js_set_look, (int window, int index, const char* foreground, int foregroundLength,
                          const char* background, int backgroundLength, const char* family,
                          int familyLength, int points, bool rightAligned, int edge), {
    wubrikPage.form.setLook(window, index, UTF8ToString(foreground, foregroundLength),
                            UTF8ToString(background, backgroundLength),
                            UTF8ToString(family, familyLength), points, rightAligned, edge);
});
EM_JS(void, js_set_picture, (int window, int index, const char* url, int urlLength), {
    wubrikPage.form.setPicture(window, index, UTF8ToString(url, urlLength));
});
// The text is copied into memory allocated on the program's heap, and the caller must free it;
// taken() does so.
EM_JS(char*, js_text, (int window, int index), {
    return allocateUTF8(wubrikPage.form.text(window, index));
});
EM_JS(void, js_set_text, (int window, int index, const char* text, int textLength), {
    wubrikPage.form.setText(window, index, UTF8ToString(text, textLength));
});
EM_JS(void, js_set_visible, (int window, int index, bool visible), {
    wubrikPage.form.setVisible(window, index, visible);
});
EM_JS(void, js_set_enabled, (int window, int index, bool enabled), {
    wubrikPage.form.setEnabled(window, index, enabled);
});
EM_JS(void, js_set_place, (int window, int index, int left, int top), {
    wubrikPage.form.setPlace(window, index, left, top);
});
EM_JS(void, js_open_window, (int window), { wubrikPage.form.open(window); });
EM_JS(void, js_shut_window, (int window), { wubrikPage.form.shut(window); });
EM_JS(void, js_destroy_window, (int window), { wubrikPage.form.destroy(window); });
EM_JS(void, js_focus, (int window, int index), { wubrikPage.form.focus(window, index); });
EM_JS(void, js_take_back_focus, (int window), { wubrikPage.form.takeBackFocus(window); });

// The program's one place that waits: each of these suspends it through
// Asyncify until the page's promise settles. What the program wrote is in the
// browser's storage before a box asks the player anything (the record before
// the question at the end of a timed game).
EM_ASYNC_JS(int, js_show_message, (const char* text, int textLength, const char* title,
                                   int titleLength, int style, int guardMs), {
    await wubrikPage.files.persist();
    return await wubrikPage.boxes.showMessage(UTF8ToString(text, textLength),
                                              UTF8ToString(title, titleLength), style, guardMs);
});
// Cancel comes back as a null pointer, while an empty answer is a valid pointer to a lone closing
// zero, so the two stay distinct.
EM_ASYNC_JS(char*, js_ask_for_text, (const char* prompt, int promptLength, const char* title,
                                     int titleLength), {
    await wubrikPage.files.persist();
    const answer = await wubrikPage.boxes.askForText(UTF8ToString(prompt, promptLength),
                                                     UTF8ToString(title, titleLength));
    return answer === null ? 0 : allocateUTF8(answer);
});
// The whole list crosses as one JSON text, which spares passing an array of strings; it must
// parse, or the call fails before a menu is shown.
EM_ASYNC_JS(int, js_choose_from_menu, (const char* entries, int entriesLength), {
    return await wubrikPage.boxes.chooseFromMenu(JSON.parse(UTF8ToString(entries, entriesLength)));
});
// Awaited like the boxes, so whatever follows mountStorage() runs only once the page has finished
// mounting.
EM_ASYNC_JS(void, js_mount_storage, (const char* folder, int folderLength, const char* record,
                                    int recordLength), {
    await wubrikPage.files.mount(UTF8ToString(folder, folderLength),
                                 UTF8ToString(record, recordLength));
});

EM_JS(void, js_post, (), { wubrikPage.post(); });
// Only places the request and returns; unlike the functions above it does not suspend the program.
EM_JS(void, js_wake_after, (double milliseconds), { wubrikPage.clock.wakeAfter(milliseconds); });
EM_JS(void, js_prepare_sound, (const char* url, int urlLength), {
    wubrikPage.sound.prepare(UTF8ToString(url, urlLength));
});
EM_JS(void, js_play_sound, (const char* url, int urlLength), {
    wubrikPage.sound.play(UTF8ToString(url, urlLength));
});
// The browser's language decides the form of the time, such as a 12-hour or 24-hour clock.
EM_JS(char*, js_time_of_day, (), {
    return allocateUTF8(new Date().toLocaleTimeString(navigator.language));
});
EM_JS(char*, js_messages_locale, (), { return allocateUTF8(wubrikPage.messagesLocale); });
EM_JS(void, js_end, (), { wubrikPage.end(); });
// clang-format on

int length(std::string_view text) {
    // Counts bytes, not characters: "é" is 2. The length has to go along because a string_view
    // need not end in a zero.
    return static_cast<int>(text.size());
}

// allocateUTF8 takes its memory from malloc, so it must go back through free and not delete.
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// Takes ownership of a text made by the page: copies it up to its closing zero and frees the
// original, even if the copy throws. Null gives an empty string, so a caller for whom null has a
// meaning must test for it first.
std::string taken(char* text) {
    const std::unique_ptr<char, FreeText> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

namespace wubrik::host::web::dom {

// The page receives a bare address, which does not keep the backend alive.
void attach(void* backend) {
    js_attach(backend);
}

int createWindow(std::string_view caption, std::string_view background, std::string_view picture) {
    return js_create_window(caption.data(), length(caption), background.data(), length(background),
                            picture.data(), length(picture));
}

void setWindowFont(int window, std::string_view family, int points) {
    js_set_window_font(window, family.data(), length(family), points);
}

void addElement(int window, int index, Kind kind, std::string_view name, int tabIndex,
                std::string_view accessibleText) {
    js_add_element(window, index, static_cast<int>(kind), name.data(), length(name), tabIndex,
                   accessibleText.data(), length(accessibleText));
}

void setBounds(int window, int index, int left, int top, int width, int height, bool autoSize) {
    js_set_bounds(window, index, left, top, width, height, autoSize);
}

// The look's texts are decoded before the call returns, so they need to live no longer than that.
void setLook(int window, int index, const Look& look) {
    js_set_look(window, index, look.foreground.data(), length(look.foreground),
                look.background.data(), length(look.background), look.fontFamily.data(),
                length(look.fontFamily), look.points, look.rightAligned,
                static_cast<int>(look.edge));
}

void setPicture(int window, int index, std::string_view url) {
    js_set_picture(window, index, url.data(), length(url));
}

// Asks the page each time, so what the player has typed since the last call is included.
std::string text(int window, int index) {
    return taken(js_text(window, index));
}

void setText(int window, int index, std::string_view text) {
    js_set_text(window, index, text.data(), length(text));
}

void setVisible(int window, int index, bool visible) {
    js_set_visible(window, index, visible);
}

void setEnabled(int window, int index, bool enabled) {
    js_set_enabled(window, index, enabled);
}

void setPlace(int window, int index, int left, int top) {
    js_set_place(window, index, left, top);
}

void openWindow(int window) {
    js_open_window(window);
}

void shutWindow(int window) {
    js_shut_window(window);
}

void destroyWindow(int window) {
    js_destroy_window(window);
}

void focus(int window, int index) {
    js_focus(window, index);
}

void takeBackFocus(int window) {
    js_take_back_focus(window);
}

// The texts are read only after the page has persisted its files, when the program is already
// suspended. The memory behind both views must therefore stay valid and unchanged until this
// returns; the same holds for askForText().
int showMessage(std::string_view text, std::string_view title, BoxStyle style, int guardMs) {
    return js_show_message(text.data(), length(text), title.data(), length(title),
                           static_cast<int>(style), guardMs);
}

std::optional<std::string> askForText(std::string_view prompt, std::string_view title) {
    char* answer = js_ask_for_text(prompt.data(), length(prompt), title.data(), length(title));
    // Tested before taken(), which would turn the null of a Cancel into an empty answer.
    if (answer == nullptr) return std::nullopt;
    return taken(answer);
}

// Hands on the page's number unchanged; its meaning is settled between the page and the caller.
int chooseFromMenu(std::string_view entriesJson) {
    return js_choose_from_menu(entriesJson.data(), length(entriesJson));
}

void mountStorage(std::string_view folder, std::string_view recordFile) {
    js_mount_storage(folder.data(), length(folder), recordFile.data(), length(recordFile));
}

void post() {
    js_post();
}

void wakeAfter(double milliseconds) {
    js_wake_after(milliseconds);
}

void prepareSound(std::string_view url) {
    js_prepare_sound(url.data(), length(url));
}

// The page's play() is not awaited, so the program goes on while the sound is heard.
void playSound(std::string_view url) {
    js_play_sound(url.data(), length(url));
}

std::string timeOfDay() {
    return taken(js_time_of_day());
}

std::string messagesLocale() {
    return taken(js_messages_locale());
}

// An ordinary call that can return, so a caller that must not go on has to see to that itself.
void end() {
    js_end();
}

}  // namespace wubrik::host::web::dom
