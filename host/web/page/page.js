"use strict";
// The page's half of the browser runtime: it draws what the program tells it
// to, hands the player's input to the program, and keeps the few things only
// a page has (full screen, the sound device, the record's file system, the
// record's download and upload). It decides nothing about the game: the
// program's form session does. host/web/dom.cpp is the only caller of the
// functions under wubrikPage; each takes and gives plain numbers and texts.

const wubrikPage = (() => {
  const chinese = /^zh\b/i.test(navigator.language || "");
  // The page's own words, in the browser's language, as a desktop's boxes
  // take theirs from the desktop's.
  const words = chinese
    ? {
        ok: "确定",
        cancel: "取消",
        yes: "是",
        no: "否",
        close: "关闭",
        ended: "游戏已结束。",
        again: "重新开始",
        download: "下载记录",
        upload: "上传记录",
        noRecord: "还没有记录可以下载。",
        uploaded: "记录已上传，新的一局开始时显示。",
        notARecord: "这不是游戏的记录文件，原来的记录没有改变。",
        notSaved: "记录未能保存，原来的记录没有改变。",
        loading: "正在载入…",
        failed: "游戏未能载入：",
      }
    : {
        ok: "OK",
        cancel: "Cancel",
        yes: "Yes",
        no: "No",
        close: "Close",
        ended: "The game has ended.",
        again: "Play again",
        download: "Download the record",
        upload: "Upload a record",
        noRecord: "There is no record to download yet.",
        uploaded: "The record is uploaded; a new game shows it.",
        notARecord: "That is not a record file of the game; the record is unchanged.",
        notSaved: "The record could not be saved; the record is unchanged.",
        loading: "Loading…",
        failed: "The game could not load: ",
      };

  const stage = () => document.getElementById("stage");
  const answers = { ok: 1, yes: 6, no: 7 };
  const styles = { information: 0, yesNo: 1, warning: 2 };
  const kinds = { label: 0, textBox: 1, picture: 2 };

  // ---- The program's entry points, set once the module has loaded. ----
  let program = null; // { input: pointer to the backend, exports }
  let ended = false;

  function call(name, ...args) {
    if (!program || ended) return;
    try {
      program.exports[name](program.input, ...args);
    } catch (error) {
      // The program's own end throws to stop whatever called it.
      if (!(error && error.name === "ExitStatus")) throw error;
    }
  }

  // ---- Windows and their elements. ----
  const windows = new Map();
  let nextWindow = 1;
  let pointer = { x: 0, y: 0 };

  function element(windowId, index) {
    const window = windows.get(windowId);
    return window ? window.elements[index] : null;
  }

  function surfaceOf(target) {
    for (const window of windows.values()) if (window.root === target) return window;
    return null;
  }

  const form = {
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
      const window = windows.get(windowId);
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
      node.addEventListener("focus", () => (window.focused = node));
      window.elements[index] = node;
      window.root.appendChild(node);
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
      const window = windows.get(windowId);
      document.title = window.caption;
      window.root.hidden = false;
    },
    shut(windowId) {
      const window = windows.get(windowId);
      if (window) window.root.hidden = true;
    },
    destroy(windowId) {
      const window = windows.get(windowId);
      if (!window) return;
      window.root.remove();
      windows.delete(windowId);
    },
    focus(windowId, index) {
      const node = element(windowId, index);
      if (node) node.focus({ preventScroll: true });
    },
    // The element that had the keyboard, or the window itself.
    takeBackFocus(windowId) {
      const window = windows.get(windowId);
      if (!window || window.root.hidden) return;
      const node = window.focused && window.focused.isConnected ? window.focused : null;
      if (node) node.focus({ preventScroll: true });
    },
  };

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

  function formOfFocus() {
    for (const window of windows.values()) {
      if (!window.root.hidden && window.root.contains(document.activeElement)) return window;
    }
    for (const window of windows.values()) if (!window.root.hidden) return window;
    return null;
  }

  function onKeyDown(event) {
    if (ended || boxes.open()) return;
    const window = formOfFocus();
    if (!window) return;
    if (event.key === "Tab") return; // the browser moves the keyboard in the form's order
    const code = characterCode(event);
    if (code === null) return;
    event.preventDefault();
    const target = document.activeElement;
    call("_wubrik_web_character_typed", code);
    // Key preview: the game first, then the element that had the keyboard,
    // unless the game's handler opened a box or the game has ended.
    if (!ended && !boxes.open()) typeInto(target, event);
  }

  function onContextMenu(event) {
    event.preventDefault();
    if (ended || boxes.open()) return;
    if (!surfaceOf(event.target)) return;
    pointer = { x: event.clientX, y: event.clientY };
    call("_wubrik_web_surface_pressed", 2);
  }

  function onMouseDown(event) {
    if (event.button === 2 || ended || boxes.open() || !surfaceOf(event.target)) return;
    pointer = { x: event.clientX, y: event.clientY };
    // The desktop's button codes: 1 left, 4 middle.
    const code = { 0: 1, 1: 4 }[event.button];
    if (code) call("_wubrik_web_surface_pressed", code);
  }

  // ---- The boxes and the menu: each resolves with the player's answer. ----
  const boxes = (() => {
    let depth = 0;
    const open = () => depth > 0;

    function frame(role, title) {
      const veil = document.createElement("div");
      veil.className = "veil";
      const box = document.createElement("div");
      box.className = "box";
      box.setAttribute("role", role);
      box.setAttribute("aria-modal", "true");
      const heading = document.createElement("div");
      heading.className = "box-title";
      heading.id = `box-title-${Date.now()}-${depth}`;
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

    // Keys reach a box from a listener on the whole page, so that a key is
    // judged when it was typed (event.timeStamp), before any default action.
    function withKeys(veil, onKey) {
      const listener = (event) => {
        if (!veil.isConnected) return;
        event.stopPropagation();
        onKey(event);
      };
      window.addEventListener("keydown", listener, true);
      return () => window.removeEventListener("keydown", listener, true);
    }

    function showMessage(text, title, style, guardMs) {
      depth++;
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
      const row = document.createElement("div");
      row.className = "box-buttons";
      box.appendChild(row);
      return new Promise((resolve) => {
        let stopKeys = () => {};
        const answer = (value) => {
          stopKeys();
          veil.remove();
          depth--;
          resolve(value);
        };
        const buttons =
          style === styles.yesNo
            ? [button(words.yes, () => answer(answers.yes)), button(words.no, () => answer(answers.no))]
            : [button(words.ok, () => answer(answers.ok))];
        buttons.forEach((node) => row.appendChild(node));
        const closing = style === styles.yesNo ? answers.no : answers.ok;
        close.addEventListener("click", () => answer(closing));
        stopKeys = withKeys(veil, (event) => {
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

    function askForText(prompt, title) {
      depth++;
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
      const row = document.createElement("div");
      row.className = "box-buttons";
      box.appendChild(row);
      return new Promise((resolve) => {
        let stopKeys = () => {};
        const answer = (value) => {
          stopKeys();
          veil.remove();
          depth--;
          resolve(value);
        };
        const ok = button(words.ok, () => answer(entry.value));
        const cancel = button(words.cancel, () => answer(null));
        row.append(ok, cancel);
        close.addEventListener("click", () => answer(null));
        stopKeys = withKeys(veil, (event) => {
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

    // entries: [{ index, caption, submenu: [...] }]; the chosen index, or -1.
    function chooseFromMenu(entries) {
      depth++;
      const veil = document.createElement("div");
      veil.className = "veil menu-veil";
      document.body.appendChild(veil);
      return new Promise((resolve) => {
        const open = []; // the menus shown, outermost first
        let stopKeys = () => {};
        const finish = (value) => {
          stopKeys();
          veil.remove();
          depth--;
          resolve(value);
        };
        const show = (items, x, y) => {
          const menu = document.createElement("ul");
          menu.className = "menu";
          menu.setAttribute("role", "menu");
          const nodes = items.map((item) => {
            const node = document.createElement("li");
            node.setAttribute("role", "menuitem");
            node.textContent = item.caption;
            node.tabIndex = -1;
            if (item.submenu.length) {
              node.setAttribute("aria-haspopup", "menu");
              node.classList.add("opens-submenu");
            }
            node.addEventListener("click", (event) => {
              event.stopPropagation();
              activate(level, nodes.indexOf(node));
            });
            node.addEventListener("mouseenter", () => highlight(level, nodes.indexOf(node), true));
            menu.appendChild(node);
            return node;
          });
          const level = open.length;
          open.push({ menu, items, nodes, at: -1 });
          veil.appendChild(menu);
          // Inside the viewport, as a desktop keeps a menu on its screen.
          const width = menu.offsetWidth;
          const height = menu.offsetHeight;
          menu.style.left = `${Math.max(0, Math.min(x, innerWidth - width))}px`;
          menu.style.top = `${Math.max(0, Math.min(y, innerHeight - height))}px`;
          menu.focus();
          return level;
        };
        const closeFrom = (level) => {
          while (open.length > level) open.pop().menu.remove();
        };
        const highlight = (level, at, byPointer) => {
          closeFrom(level + 1);
          const shown = open[level];
          shown.nodes.forEach((node, i) => node.classList.toggle("current", i === at));
          shown.at = at;
          if (at >= 0) shown.nodes[at].focus();
          if (byPointer && at >= 0 && shown.items[at].submenu.length) openSubmenu(level, false);
        };
        const openSubmenu = (level, selectFirst) => {
          const shown = open[level];
          const item = shown.items[shown.at];
          const box = shown.nodes[shown.at].getBoundingClientRect();
          const inner = show(item.submenu, box.right, box.top);
          if (selectFirst) highlight(inner, 0, false);
        };
        const activate = (level, at) => {
          const item = open[level].items[at];
          if (item.submenu.length) {
            highlight(level, at, false);
            openSubmenu(level, true);
          } else {
            finish(item.index);
          }
        };
        veil.addEventListener("mousedown", (event) => {
          if (event.target === veil) finish(-1);
        });
        veil.addEventListener("contextmenu", (event) => event.preventDefault());
        stopKeys = withKeys(veil, (event) => {
          event.preventDefault();
          const level = open.length - 1;
          const shown = open[level];
          const count = shown.items.length;
          if (event.key === "ArrowDown") highlight(level, (shown.at + 1) % count, false);
          else if (event.key === "ArrowUp") highlight(level, ((shown.at < 0 ? 0 : shown.at) - 1 + count) % count, false);
          else if (event.key === "ArrowRight" && shown.at >= 0 && shown.items[shown.at].submenu.length)
            openSubmenu(level, true);
          else if ((event.key === "ArrowLeft" || event.key === "Escape") && level > 0) closeFrom(level);
          else if (event.key === "Escape") finish(-1);
          else if ((event.key === "Enter" || event.key === " ") && shown.at >= 0) activate(level, shown.at);
        });
        show(entries, pointer.x, pointer.y);
      });
    }

    return { open, showMessage, askForText, chooseFromMenu };
  })();

  // ---- The clock: one wake-up at a time, from a worker where there is one,
  // as a background tab slows the page's own timers to one a second. ----
  const clock = (() => {
    let worker = null;
    let timeout = null;
    try {
      worker = new Worker("clock-worker.js");
      worker.onmessage = () => call("_wubrik_web_clock_reached");
    } catch (error) {
      worker = null;
    }
    return {
      wakeAfter(milliseconds) {
        if (worker) {
          worker.postMessage(milliseconds);
          return;
        }
        clearTimeout(timeout);
        timeout = milliseconds < 0 ? null : setTimeout(() => call("_wubrik_web_clock_reached"), milliseconds);
      },
      stop() {
        if (worker) worker.terminate();
        clearTimeout(timeout);
      },
    };
  })();

  function post() {
    setTimeout(() => call("_wubrik_web_run_posted"), 0);
  }

  // ---- Sound: each file fetched and decoded once, each start cutting off the
  // sound before it. The device starts with the player's first gesture. ----
  const sound = (() => {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    const context = AudioContextClass ? new AudioContextClass({ latencyHint: "interactive" }) : null;
    const decoded = new Map();
    let playing = null;
    const stats = { started: 0, lastStartedAt: 0, lastUrl: "", failures: 0 };
    function load(url) {
      if (!context) return Promise.resolve(null);
      if (!decoded.has(url)) {
        const buffer = fetch(url)
          .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject(response.status)))
          .then((bytes) => context.decodeAudioData(bytes))
          .catch(() => {
            stats.failures++;
            return null;
          });
        decoded.set(url, { buffer, ready: null });
        buffer.then((ready) => (decoded.get(url).ready = ready));
      }
      return decoded.get(url).buffer;
    }
    return {
      stats,
      resume() {
        if (context && context.state === "suspended") context.resume();
      },
      prepare(url) {
        load(url);
      },
      play(url) {
        if (!context) return;
        const entry = decoded.get(url);
        if (!entry) {
          load(url).then(() => {});
          return;
        }
        if (!entry.ready) return; // still decoding: silent, as a missing file is
        if (playing) {
          try {
            playing.stop();
          } catch (error) {
            // already over
          }
        }
        playing = context.createBufferSource();
        playing.buffer = entry.ready;
        playing.connect(context.destination);
        playing.start();
        stats.started++;
        stats.lastStartedAt = performance.now();
        stats.lastUrl = url;
      },
      context,
    };
  })();

  // ---- Full screen at the first gesture, Esc kept for the game. ----
  let fullScreenAsked = false;
  function onGesture(event) {
    sound.resume();
    if (fullScreenAsked || ended || !event.isTrusted) return;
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

  // ---- The record's file system: the browser's own storage (IndexedDB)
  // under the program's record folder, read before the game starts. ----
  const files = {
    record: null, // the record file's path, once its folder is mounted
    async mount(folder, recordFile) {
      const FS = globalThis.Module.FS;
      FS.mkdirTree(folder);
      FS.mount(FS.filesystems.IDBFS, {}, folder);
      files.record = `${folder}/${recordFile}`;
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      await new Promise((resolve) =>
        FS.syncfs(true, (error) => {
          if (error) console.warn("the stored record could not be read:", error);
          resolve();
        }),
      );
    },
    // Whatever the program wrote is in the browser's storage once this
    // resolves; false when the browser would not keep it.
    persist() {
      if (!files.record) return Promise.resolve(true);
      const FS = globalThis.Module.FS;
      return new Promise((resolve) =>
        FS.syncfs(false, (error) => {
          if (error) console.warn("the record could not be stored:", error);
          resolve(!error);
        }),
      );
    },
  };

  // ---- The record between the browser and a desktop copy of the game. ----
  function notice(text) {
    const node = document.getElementById("notice");
    node.textContent = text;
    node.hidden = false;
    clearTimeout(notice.timer);
    notice.timer = setTimeout(() => (node.hidden = true), 6000);
  }

  function downloadRecord() {
    const FS = globalThis.Module.FS;
    let bytes;
    try {
      bytes = FS.readFile(files.record);
    } catch (error) {
      notice(words.noRecord);
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = files.record.split("/").pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function uploadRecord(file) {
    if (!file || !program || !files.record) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const Module = globalThis.Module;
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    const path = Module.allocateUTF8(files.record);
    // 0: stored; 1: not a record; 2: could not be stored.
    const result = Module._wubrik_web_import_record(path, at, bytes.length);
    Module._free(path);
    Module._free(at);
    if (result === 0 && (await files.persist())) notice(words.uploaded);
    else notice(result === 1 ? words.notARecord : words.notSaved);
  }

  // ---- The end: the game stops at once and the page says so. ----
  function end() {
    if (ended) return;
    ended = true;
    clock.stop();
    for (const id of Array.from(windows.keys())) form.destroy(id);
    document.querySelectorAll(".veil").forEach((node) => node.remove());
    const panel = document.getElementById("ended");
    panel.hidden = false;
    panel.querySelector("button").focus();
  }

  function setUp() {
    document.documentElement.lang = chinese ? "zh-CN" : "en";
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("contextmenu", onContextMenu);
    window.addEventListener("mousedown", onMouseDown);
    window.addEventListener("pointerdown", onGesture, true);
    window.addEventListener("keydown", onGesture, true);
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

  return {
    words,
    form,
    boxes,
    clock,
    sound,
    files,
    post,
    end,
    setUp,
    module,
    attach(input, exports) {
      program = { input, exports };
    },
    pointer: () => pointer,
  };
})();

globalThis.wubrikPage = wubrikPage;
globalThis.Module = wubrikPage.module();
document.addEventListener("DOMContentLoaded", () => wubrikPage.setUp());
