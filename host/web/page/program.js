// The program's entry points, known once its module has loaded, and whether
// it has ended: after the end nothing reaches it again.
let program = null; // { input: pointer to the backend, exports }
let ended = false;

export function attach(input, exports) {
  program = { input, exports };
}

export const attached = () => program !== null;
export const hasEnded = () => ended;

export function markEnded() {
  ended = true;
}

export function call(name, ...args) {
  if (!program || ended) return;
  try {
    program.exports[name](program.input, ...args);
  } catch (error) {
    // The program's own end throws to stop whatever called it.
    if (!(error && error.name === "ExitStatus")) throw error;
  }
}
