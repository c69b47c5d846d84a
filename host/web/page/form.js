// The forms the program builds, each a layer over the page with an element of
// the page for each of its elements. Windows are named by the number given
// here, elements by their index in the form's description; places are CSS
// pixels.
const windows = new Map();
let nextWindow = 1;
const kinds = { label: 0, textBox: 1, picture: 2 };

const stage = () => document.getElementById("stage");

function element(windowId, index) {
  const shown = windows.get(windowId);
  return shown ? shown.elements[index] : null;
}

// The window whose surface target is, or null for one of its elements or
// anything else on the page.
export function surfaceOf(target) {
  for (const shown of windows.values()) if (shown.root === target) return shown;
  return null;
}

// The open window that has the keyboard, else the first open one.
export function formOfFocus() {
  for (const shown of windows.values()) {
    if (!shown.root.hidden && shown.root.contains(document.activeElement)) return shown;
  }
  for (const shown of windows.values()) if (!shown.root.hidden) return shown;
  return null;
}

export const form = {
  create(caption, background, picture) {
    const root = document.createElement("div");
    root.className = "form";
    root.hidden = true;
    root.setAttribute("role", "application");
    root.setAttribute("aria-label", caption);
    root.style.backgroundColor = background;
    if (picture) root.style.backgroundImage = `url("${picture}")`;
    const id = nextWindow++;
    windows.set(id, { root, caption, elements: [], focused: null });
    stage().appendChild(root);
    return id;
  },
  setFont(windowId, family, points) {
    const root = windows.get(windowId).root;
    root.style.fontFamily = family;
    root.style.fontSize = `${points}pt`;
  },
  addElement(windowId, index, kind, name, tabIndex, accessibleText) {
    const shown = windows.get(windowId);
    let node;
    if (kind === kinds.picture) {
      node = document.createElement("img");
      node.className = "picture";
      node.alt = accessibleText;
      node.draggable = false;
    } else if (kind === kinds.textBox) {
      // Not an <input>: an editable field would start an input method's
      // composition, and the letters typed for the game would not reach it.
      node = document.createElement("div");
      node.className = "text-box";
      node.setAttribute("role", "textbox");
      node.setAttribute("aria-multiline", "false");
      if (accessibleText) node.setAttribute("aria-label", accessibleText);
    } else {
      node = document.createElement("div");
      node.className = "label";
      if (accessibleText) node.setAttribute("aria-label", accessibleText);
    }
    node.dataset.name = name;
    // The page's tab order is the form's, behind nothing else on the page.
    if (tabIndex >= 0) node.tabIndex = tabIndex + 1;
    node.addEventListener("focus", () => (shown.focused = node));
    shown.elements[index] = node;
    shown.root.appendChild(node);
  },
  setBounds(windowId, index, left, top, width, height, autoSize) {
    const node = element(windowId, index);
    node.style.left = `${left}px`;
    node.style.top = `${top}px`;
    if (!autoSize) {
      node.style.width = `${width}px`;
      node.style.height = `${height}px`;
    }
  },
  setLook(windowId, index, foreground, background, family, points, rightAligned, border) {
    const node = element(windowId, index);
    node.style.color = foreground;
    node.style.backgroundColor = background;
    node.dataset.foreground = foreground;
    node.dataset.background = background;
    if (family) node.style.fontFamily = family;
    if (points > 0) node.style.fontSize = `${points}pt`;
    node.style.textAlign = rightAligned ? "right" : "left";
    node.classList.add(["no-border", "sunken", "standard-border"][border]);
  },
  setPicture(windowId, index, url) {
    element(windowId, index).src = url;
  },
  text(windowId, index) {
    const node = element(windowId, index);
    return node && node.tagName !== "IMG" ? node.textContent : "";
  },
  setText(windowId, index, text) {
    const node = element(windowId, index);
    if (node && node.tagName !== "IMG") node.textContent = text;
  },
  setVisible(windowId, index, visible) {
    const node = element(windowId, index);
    if (node) node.hidden = !visible;
  },
  setEnabled(windowId, index, enabled) {
    const node = element(windowId, index);
    if (!node) return;
    node.classList.toggle("disabled", !enabled);
    node.setAttribute("aria-disabled", String(!enabled));
    if (node.classList.contains("label")) {
      // Greyed: halfway between the text's colour and what is behind it.
      const behind = node.dataset.background === "transparent" ? "Canvas" : node.dataset.background;
      node.style.color = enabled
        ? node.dataset.foreground
        : `color-mix(in srgb, ${node.dataset.foreground}, ${behind})`;
    }
    if (node.tabIndex > 0 || node.dataset.tabIndex) {
      if (!enabled) node.dataset.tabIndex = node.tabIndex;
      node.tabIndex = enabled ? Number(node.dataset.tabIndex || node.tabIndex) : -1;
    }
  },
  setPlace(windowId, index, left, top) {
    const node = element(windowId, index);
    if (!node) return;
    node.style.left = `${left}px`;
    node.style.top = `${top}px`;
  },
  open(windowId) {
    const shown = windows.get(windowId);
    document.title = shown.caption;
    shown.root.hidden = false;
  },
  shut(windowId) {
    const shown = windows.get(windowId);
    if (shown) shown.root.hidden = true;
  },
  destroy(windowId) {
    const shown = windows.get(windowId);
    if (!shown) return;
    shown.root.remove();
    windows.delete(windowId);
  },
  focus(windowId, index) {
    const node = element(windowId, index);
    if (node) node.focus({ preventScroll: true });
  },
  // The element that had the keyboard, or the window itself.
  takeBackFocus(windowId) {
    const shown = windows.get(windowId);
    if (!shown || shown.root.hidden) return;
    const node = shown.focused && shown.focused.isConnected ? shown.focused : null;
    if (node) node.focus({ preventScroll: true });
  },
};

// Every window off the page, as at the program's end.
export function destroyAllWindows() {
  for (const id of Array.from(windows.keys())) form.destroy(id);
}
