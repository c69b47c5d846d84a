"use strict";
// The page's clock: one wake-up at a time, the next one asked replacing it. A
// worker's timers keep their pace while the page's tab is in the background,
// where the page's own are slowed to one a second.
let pending = null;
onmessage = (event) => {
  clearTimeout(pending);
  pending = null;
  const milliseconds = event.data;
  if (milliseconds >= 0) pending = setTimeout(() => postMessage(0), milliseconds);
};
