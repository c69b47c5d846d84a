// The keyboard and the mouse on the form, handed to the program: typed
// characters to the game before the element that has the keyboard (key
// preview), and presses on the form's own surface.
import { formOfFocus, surfaceOf } from "./form.js";
import { isOpen } from "./modal.js";
import { call, hasEnded } from "./program.js";

let pointer = { x: 0, y: 0 };

// Where the mouse was last pressed on the form, where a menu opens.
export const lastPress = () => pointer;

// A typed character as the program takes it: the code of one UTF-16 unit,
// Enter 13, Esc 27, Backspace 8; nothing for the other keys.
function characterCode(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key === "Enter") return 13;
  if (event.key === "Escape") return 27;
  if (event.key === "Backspace") return 8;
  if (event.key.length === 1) return event.key.charCodeAt(0);
  return null;
}

// What a text box does with a character it receives after the game has
// seen it: the page's boxes take typing at their end.
function typeInto(node, event) {
  if (!node || !node.classList.contains("text-box") || node.classList.contains("disabled")) return;
  if (event.key === "Backspace") {
    const characters = Array.from(node.textContent);
    characters.pop();
    node.textContent = characters.join("");
  } else if (event.key.length === 1) {
    node.textContent += event.key;
  }
}

function onKeyDown(event) {
  if (hasEnded() || isOpen()) return;
  if (!formOfFocus()) return;
  if (event.key === "Tab") return; // the browser moves the keyboard in the form's order
  const code = characterCode(event);
  if (code === null) return;
  event.preventDefault();
  const target = document.activeElement;
  call("_wubrik_web_character_typed", code);
  // Key preview: the game first, then the element that had the keyboard,
  // unless the game's handler opened a box or the game has ended.
  if (!hasEnded() && !isOpen()) typeInto(target, event);
}

function onContextMenu(event) {
  event.preventDefault();
  if (hasEnded() || isOpen()) return;
  if (!surfaceOf(event.target)) return;
  pointer = { x: event.clientX, y: event.clientY };
  call("_wubrik_web_surface_pressed", 2);
}

function onMouseDown(event) {
  if (event.button === 2 || hasEnded() || isOpen() || !surfaceOf(event.target)) return;
  pointer = { x: event.clientX, y: event.clientY };
  // The desktop's button codes: 1 left, 4 middle.
  const code = { 0: 1, 1: 4 }[event.button];
  if (code) call("_wubrik_web_surface_pressed", code);
}

export function listenForInput() {
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("contextmenu", onContextMenu);
  window.addEventListener("mousedown", onMouseDown);
}
