// Full screen at the player's first gesture, with Esc kept for the game; that
// gesture lets the sound device start, and every one after it wakes it.
import { hasEnded } from "./program.js";
import { sound } from "./sound.js";

let fullScreenAsked = false;

function onGesture(event) {
  sound.wake();
  if (fullScreenAsked || hasEnded() || !event.isTrusted) return;
  if (event.type === "keydown" && (event.key === "Escape" || event.target.tagName === "INPUT")) {
    if (event.key !== "Enter") return;
  }
  fullScreenAsked = true;
  const root = document.documentElement;
  if (!root.requestFullscreen) return;
  root
    .requestFullscreen({ navigationUI: "hide" })
    .then(() => {
      // In full screen the browser takes Esc to leave it; the game's Esc
      // ends the game, so the page keeps it (holding Esc still leaves).
      if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock(["Escape"]);
    })
    .catch(() => {});
}

export function listenForFirstGesture() {
  window.addEventListener("pointerdown", onGesture, true);
  window.addEventListener("keydown", onGesture, true);
}
