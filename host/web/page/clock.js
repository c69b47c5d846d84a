// When the program runs next: one wake-up at a time, from a worker where
// there is one, as a background tab slows the page's own timers to one a
// second; and the tasks the program posts, once the page is idle.
import { call } from "./program.js";

export const clock = (() => {
  let worker = null;
  let timeout = null;
  try {
    worker = new Worker(new URL("clock-worker.js", import.meta.url));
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

export function post() {
  setTimeout(() => call("_wubrik_web_run_posted"), 0);
}
