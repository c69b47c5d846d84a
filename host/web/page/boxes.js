// The message box and the input box: in-page dialogs, each a promise that
// resolves with the player's answer.
import { closed, currentDepth, opened, withKeys } from "./modal.js";
import { words } from "./words.js";

const answers = { ok: 1, yes: 6, no: 7 };
const styles = { information: 0, yesNo: 1, warning: 2 };

function frame(role, title) {
  const veil = document.createElement("div");
  veil.className = "veil";
  const box = document.createElement("div");
  box.className = "box";
  box.setAttribute("role", role);
  box.setAttribute("aria-modal", "true");
  const heading = document.createElement("div");
  heading.className = "box-title";
  heading.id = `box-title-${Date.now()}-${currentDepth()}`;
  heading.textContent = title;
  box.setAttribute("aria-labelledby", heading.id);
  const close = document.createElement("button");
  close.className = "box-close";
  close.type = "button";
  close.textContent = "×";
  close.setAttribute("aria-label", words.close);
  close.tabIndex = -1;
  heading.appendChild(close);
  box.appendChild(heading);
  veil.appendChild(box);
  document.body.appendChild(veil);
  return { veil, box, close };
}

function button(text, onPress) {
  const node = document.createElement("button");
  node.type = "button";
  node.textContent = text;
  node.addEventListener("click", onPress);
  return node;
}

// The row of buttons under a box's body.
function buttonRow(box) {
  const row = document.createElement("div");
  row.className = "box-buttons";
  box.appendChild(row);
  return row;
}

// answer(value) closes the box with value: its keys stop, the veil goes, the
// modal scope ends and the program resumes; listen(onKey) gives the box its
// keys until then.
function answering(veil, resolve) {
  let stopKeys = () => {};
  return {
    answer(value) {
      stopKeys();
      veil.remove();
      closed();
      resolve(value);
    },
    listen(onKey) {
      stopKeys = withKeys(veil, onKey);
    },
  };
}

// 1 for OK, 6 for Yes, 7 for No; keys typed before guardMs has run out from
// the box's showing are dropped.
export function showMessage(text, title, style, guardMs) {
  opened();
  const shownAt = performance.now();
  const { veil, box, close } = frame(style === styles.yesNo ? "alertdialog" : "dialog", title);
  const body = document.createElement("div");
  body.className = "box-body";
  if (style !== styles.yesNo) {
    const icon = document.createElement("div");
    icon.className = style === styles.warning ? "icon warning" : "icon information";
    icon.setAttribute("aria-hidden", "true");
    icon.textContent = style === styles.warning ? "!" : "i";
    body.appendChild(icon);
  }
  const message = document.createElement("div");
  message.className = "box-text";
  message.id = `${box.getAttribute("aria-labelledby")}-text`;
  // Lines end in CR LF; the last one's end shows as nothing.
  message.textContent = text.replace(/\r\n/g, "\n").replace(/\n$/, "");
  box.setAttribute("aria-describedby", message.id);
  body.appendChild(message);
  box.appendChild(body);
  const row = buttonRow(box);
  return new Promise((resolve) => {
    const { answer, listen } = answering(veil, resolve);
    const buttons =
      style === styles.yesNo
        ? [button(words.yes, () => answer(answers.yes)), button(words.no, () => answer(answers.no))]
        : [button(words.ok, () => answer(answers.ok))];
    buttons.forEach((node) => row.appendChild(node));
    const closing = style === styles.yesNo ? answers.no : answers.ok;
    close.addEventListener("click", () => answer(closing));
    listen((event) => {
      if (guardMs > 0 && event.timeStamp < shownAt + guardMs) {
        event.preventDefault();
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        answer(closing);
      } else if (event.key === "Tab") {
        event.preventDefault();
        const at = buttons.indexOf(document.activeElement);
        buttons[(at + (event.shiftKey ? buttons.length - 1 : 1)) % buttons.length].focus();
      } else if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        (buttons.includes(document.activeElement) ? document.activeElement : buttons[0]).click();
      } else if (style === styles.yesNo && /^[yn]$/i.test(event.key)) {
        event.preventDefault();
        answer(event.key.toLowerCase() === "y" ? answers.yes : answers.no);
      } else {
        event.preventDefault();
      }
    });
    buttons[0].focus();
    performance.mark("wubrik-box-shown");
  });
}

// The text entered, or null on Cancel.
export function askForText(prompt, title) {
  opened();
  const { veil, box, close } = frame("dialog", title);
  const body = document.createElement("label");
  body.className = "box-body prompt";
  const question = document.createElement("span");
  question.className = "box-text";
  question.textContent = prompt;
  const entry = document.createElement("input");
  entry.type = "text";
  entry.className = "entry";
  entry.autocomplete = "off";
  entry.spellcheck = false;
  body.append(question, entry);
  box.appendChild(body);
  const row = buttonRow(box);
  return new Promise((resolve) => {
    const { answer, listen } = answering(veil, resolve);
    const ok = button(words.ok, () => answer(entry.value));
    const cancel = button(words.cancel, () => answer(null));
    row.append(ok, cancel);
    close.addEventListener("click", () => answer(null));
    listen((event) => {
      // While an input method composes, Enter and Esc are its own.
      if (event.isComposing || event.keyCode === 229) return;
      if (event.key === "Enter") {
        event.preventDefault();
        (document.activeElement === cancel ? cancel : ok).click();
      } else if (event.key === "Escape") {
        event.preventDefault();
        answer(null);
      }
    });
    entry.focus();
    performance.mark("wubrik-box-shown");
  });
}
