// Names the real things in the browser: the page's backend of the form
// session, Web Audio for the sound, the browser's storage for the record, and
// the game window. The page (host/web/page/) loads this program.

#include <emscripten/emscripten.h>

#include <clocale>
#include <filesystem>
#include <memory>

#include "game/form1.h"
#include "host/form_session.h"
#include "host/system_services.h"
#include "host/web/dom.h"
#include "host/web/web_backend.h"
#include "host/web/web_sound_player.h"
#include "record/record_file.h"

namespace {

// fire.wav lies beside the page; the player's record is kept in the
// browser's own storage, mounted there.
const std::filesystem::path kProgramFolder = "/wubrik";
const std::filesystem::path kRecordFolder = "/record";

struct WebProgram {
    wubrik::host::web::WebBackend backend;
    wubrik::host::web::WebSoundPlayer sound{kProgramFolder};
    wubrik::host::SystemServices services{{
        .sound = sound,
        .timeOfDay = [] { return wubrik::host::web::dom::timeOfDay(); },
        .folders =
            [] {
                return wubrik::host::ProgramFolders{kProgramFolder, kRecordFolder};
            },
        .end =
            [] {
                // The page says the game has ended; the exit stops whatever
                // handler asked, and nothing of the program runs again.
                wubrik::host::web::dom::end();
                emscripten_force_exit(0);
            },
    }};
    wubrik::host::FormSession forms{backend, services};
    wubrik::game::Form1 form{forms, services};
};

}  // namespace

int main() {
    // The reasons the program gives (a record not saved) in the page's
    // language, as a desktop's locale gives its programs theirs.
    std::setlocale(LC_MESSAGES, wubrik::host::web::dom::messagesLocale().c_str());
    // The program lives as long as the page: the page's events reach it
    // after main has returned, and nothing is left to run at its end.
    wubrik::host::web::dom::mountStorage(kRecordFolder.string(), wubrik::record::kRecordFileName);
    auto program = std::make_unique<WebProgram>();
    program->sound.prepare(kProgramFolder / wubrik::game::kHitSoundFile);
    program->form.show();
    program.release();
    return 0;
}
