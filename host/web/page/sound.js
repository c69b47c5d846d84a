// Sound through Web Audio: each file fetched and decoded once, each start
// cutting off the sound before it. The device starts with the player's first
// gesture, and sleeps once the player has been quiet for a while: a running
// AudioContext keeps the browser's audio service rendering silence all along,
// a few per cent of a core. Every key or press wakes it, so a hit finds it
// awake unless it is the first key after the quiet.
const sleepAfterMs = 5000;

export const sound = (() => {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const context = AudioContextClass ? new AudioContextClass({ latencyHint: "interactive" }) : null;
  const decoded = new Map();
  let playing = null;
  let sleepTimer = null;
  // lastStartedAt: when the last sound began to play, the device awake.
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
  // Null when the device is awake already, else the promise of its waking.
  function wake() {
    if (!context) return null;
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(() => {
      if (context.state === "running") context.suspend().catch(() => {});
    }, sleepAfterMs);
    return context.state === "running" ? null : context.resume();
  }
  return {
    stats,
    wake() {
      const waking = wake();
      if (waking) waking.catch(() => {});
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
      const waking = wake();
      playing = context.createBufferSource();
      playing.buffer = entry.ready;
      playing.connect(context.destination);
      // On a sleeping device the sound starts as the device wakes.
      playing.start();
      stats.started++;
      stats.lastUrl = url;
      const started = () => (stats.lastStartedAt = performance.now());
      if (waking) waking.then(started, () => {});
      else started();
    },
    context,
  };
})();
