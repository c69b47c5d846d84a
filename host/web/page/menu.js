// The popup menu, drawn by the page and driven by the keyboard as on the
// desktop: a promise that resolves with the chosen entry's index, or -1.
import { closed, opened, withKeys } from "./modal.js";

// entries: [{ index, caption, submenu: [...] }]; at: where the menu opens,
// in CSS pixels of the viewport.
export function chooseFromMenu(entries, at) {
  opened();
  const veil = document.createElement("div");
  veil.className = "veil menu-veil";
  document.body.appendChild(veil);
  return new Promise((resolve) => {
    const open = []; // the menus shown, outermost first
    let stopKeys = () => {};
    const finish = (value) => {
      stopKeys();
      veil.remove();
      closed();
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
    show(entries, at.x, at.y);
  });
}
