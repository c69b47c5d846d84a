// What the boxes and the menu share: while one is open the form behind it
// takes no input, and the keys go to the box alone.
let depth = 0;

export const isOpen = () => depth > 0;

export function opened() {
  depth++;
}

export function closed() {
  depth--;
}

// A number that names the box being opened, for ids unique on the page.
export const currentDepth = () => depth;

// Keys reach a box from a listener on the whole page, so that a key is
// judged when it was typed (event.timeStamp), before any default action.
// Returns what removes the listener.
export function withKeys(veil, onKey) {
  const listener = (event) => {
    if (!veil.isConnected) return;
    event.stopPropagation();
    onKey(event);
  };
  window.addEventListener("keydown", listener, true);
  return () => window.removeEventListener("keydown", listener, true);
}
