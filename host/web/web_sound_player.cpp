/*
 * Turns a sound file's path into an address beside the page and has the page load or play it.
 */
#include "host/web/web_sound_player.h"

#include <utility>

#include "host/web/dom.h"
#include "host/web/look.h"

namespace wubrik::host::web {

WebSoundPlayer::WebSoundPlayer(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

void WebSoundPlayer::prepare(const std::filesystem::path& wavFile) {
    // The folder and the file must both be absolute or both relative.
    if (const auto url = fileUrl(programFolder_, wavFile)) dom::prepareSound(*url);
}

void WebSoundPlayer::play(const std::filesystem::path& wavFile) {
    if (const auto url = fileUrl(programFolder_, wavFile)) dom::playSound(*url);
}

}  // namespace wubrik::host::web
