// Sound through Web Audio: each file fetched and decoded once, each start
// cutting off the sound before it. The device starts with the player's
// first gesture.
export const sound = (() => {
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
