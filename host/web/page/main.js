// The page's half of the browser runtime: it draws what the program tells it
// to, hands the player's input to the program, and keeps the few things only
// a page has (full screen, the sound device, the record's file system, the
// record's download and upload). It decides nothing about the game: the
// program's form session does. host/web/dom.cpp is the only caller of the
// functions under wubrikPage; each takes and gives plain numbers and texts.
import { askForText, showMessage } from "./boxes.js";
import { clock, post } from "./clock.js";
import { destroyAllWindows, form } from "./form.js";
import { listenForFirstGesture } from "./full-screen.js";
import { lastPress, listenForInput } from "./input.js";
import { chooseFromMenu } from "./menu.js";
import { isOpen } from "./modal.js";
import { attach, hasEnded, markEnded } from "./program.js";
import { downloadRecord, uploadRecord } from "./record-exchange.js";
import { sound } from "./sound.js";
import { files } from "./storage.js";
import { chinese, messagesLocale, words } from "./words.js";

// The end: the game stops at once and the page says so.
function end() {
  if (hasEnded()) return;
  markEnded();
  clock.stop();
  destroyAllWindows();
  document.querySelectorAll(".veil").forEach((node) => node.remove());
  const panel = document.getElementById("ended");
  panel.hidden = false;
  panel.querySelector("button").focus();
}

function setUp() {
  document.documentElement.lang = chinese ? "zh-CN" : "en";
  listenForInput();
  listenForFirstGesture();
  document.getElementById("ended-text").textContent = words.ended;
  const again = document.getElementById("again");
  again.textContent = words.again;
  again.addEventListener("click", () => location.reload());
  const download = document.getElementById("download");
  download.textContent = words.download;
  download.addEventListener("click", downloadRecord);
  const upload = document.getElementById("upload");
  const chooser = document.getElementById("upload-file");
  upload.textContent = words.upload;
  upload.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    uploadRecord(chooser.files[0]);
    chooser.value = "";
  });
  document.getElementById("loading").textContent = words.loading;
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("service-worker.js").catch(() => {});
  }
}

// The settings Emscripten's module starts with.
function module() {
  return {
    onRuntimeInitialized() {
      document.getElementById("loading").hidden = true;
    },
    onExit: end,
    onAbort(reason) {
      const loading = document.getElementById("loading");
      loading.hidden = false;
      loading.textContent = words.failed + reason;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
}

// The sound device is made once the first box is drawn, off the way to it.
function thenSound(ask) {
  return (...args) => {
    const answer = ask(...args);
    sound.makeDeviceSoon();
    return answer;
  };
}

const wubrikPage = {
  words,
  messagesLocale,
  form,
  boxes: {
    open: isOpen,
    showMessage: thenSound(showMessage),
    askForText: thenSound(askForText),
    chooseFromMenu: (entries) => chooseFromMenu(entries, lastPress()),
  },
  clock,
  sound,
  files,
  post,
  end,
  setUp,
  module,
  attach,
  pointer: lastPress,
};

globalThis.wubrikPage = wubrikPage;
globalThis.Module = module();
document.addEventListener("DOMContentLoaded", () => wubrikPage.setUp());
