// Sound through Web Audio: each file fetched as soon as the program names it
// and decoded once, each start cutting off the sound before it.
//
// The device (an AudioContext) takes the browser a moment to make, about a
// tenth of a second in headless Chromium, so it is made off the way to the
// game's first box: once that box has been drawn, or at the player's first
// gesture or sound if either comes sooner. It sleeps once the player has been
// quiet for a while, as a running AudioContext keeps the browser's audio
// service rendering silence all along, a few per cent of a core; every key or
// press wakes it, so a hit finds it awake unless it is the first key after
// the quiet.
const sleepAfterMs = 5000;

export const sound = (() => {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  let context = null;
  let makingSoon = false;
  const files = new Map(); // url: { bytes, ready, decoding }
  let playing = null;
  let sleepTimer = null;
  // lastStartedAt: when the last sound began to play, the device awake.
  const stats = { started: 0, lastStartedAt: 0, lastUrl: "", failures: 0 };

  function decode(file) {
    if (!context || file.decoding) return;
    file.decoding = true;
    file.bytes
      .then((bytes) => context.decodeAudioData(bytes))
      .then(
        (ready) => (file.ready = ready),
        () => stats.failures++,
      );
  }
  function device() {
    if (!context && AudioContextClass) {
      context = new AudioContextClass({ latencyHint: "interactive" });
      files.forEach(decode);
    }
    return context;
  }
  function load(url) {
    if (!files.has(url)) {
      const bytes = fetch(url).then((response) =>
        response.ok ? response.arrayBuffer() : Promise.reject(response.status),
      );
      bytes.catch(() => {}); // told when decoded
      files.set(url, { bytes, ready: null, decoding: false });
      decode(files.get(url));
    }
    return files.get(url);
  }
  // Null when the device is awake already, else the promise of its waking.
  function wake() {
    if (!device()) return null;
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(() => {
      if (context.state === "running") context.suspend().catch(() => {});
    }, sleepAfterMs);
    return context.state === "running" ? null : context.resume();
  }
  return {
    stats,
    get context() {
      return context;
    },
    // After the next frame is drawn, unless the device is there already.
    makeDeviceSoon() {
      if (context || makingSoon) return;
      makingSoon = true;
      requestAnimationFrame(() => setTimeout(device, 0));
    },
    wake() {
      const waking = wake();
      if (waking) waking.catch(() => {});
    },
    prepare(url) {
      load(url);
    },
    play(url) {
      const file = files.get(url);
      if (!file) {
        load(url);
        return;
      }
      const waking = wake();
      if (!file.ready) return; // still decoding: silent, as a missing file is
      if (playing) {
        try {
          playing.stop();
        } catch (error) {
          // already over
        }
      }
      playing = context.createBufferSource();
      playing.buffer = file.ready;
      playing.connect(context.destination);
      // On a sleeping device the sound starts as the device wakes.
      playing.start();
      stats.started++;
      stats.lastUrl = url;
      const started = () => (stats.lastStartedAt = performance.now());
      if (waking) waking.then(started, () => {});
      else started();
    },
  };
})();
