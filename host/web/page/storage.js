// The record's file system: the browser's own storage (IndexedDB) under the
// program's record folder, read before the game starts.
//
// Each tab holds its own copy of that folder, read once at the start, and
// the C library has no lock between tabs. So every record a tab stores is
// handed at once to the game's other tabs of this browser, which take it into
// their copy: a save there then compares with it, as a desktop copy compares
// with the record on disk, and a worse score no longer replaces it.
let otherTabs = null; // the channel to them, once the record's folder is mounted
let lastKnown = null; // the record's bytes as this tab last stored or took them

function readRecord() {
  try {
    return globalThis.Module.FS.readFile(files.record);
  } catch {
    return null; // no record yet
  }
}

const sameBytes = (a, b) =>
  a !== null && b !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);

function takeFromAnotherTab(bytes) {
  try {
    globalThis.Module.FS.writeFile(files.record, bytes);
    lastKnown = bytes;
  } catch (error) {
    console.warn("the record another tab stored could not be taken:", error);
  }
}

function tellOtherTabs() {
  const bytes = readRecord();
  if (!otherTabs || bytes === null || sameBytes(bytes, lastKnown)) return;
  lastKnown = bytes;
  otherTabs.postMessage(bytes);
}

export const files = {
  record: null, // the record file's path, once its folder is mounted
  async mount(folder, recordFile) {
    const FS = globalThis.Module.FS;
    FS.mkdirTree(folder);
    FS.mount(FS.filesystems.IDBFS, {}, folder);
    files.record = `${folder}/${recordFile}`;
    if ("BroadcastChannel" in globalThis) {
      otherTabs = new BroadcastChannel("wubrik-record");
      otherTabs.onmessage = (event) => takeFromAnotherTab(event.data);
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    await new Promise((resolve) =>
      FS.syncfs(true, (error) => {
        if (error) console.warn("the stored record could not be read:", error);
        lastKnown = readRecord();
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
        else tellOtherTabs();
        resolve(!error);
      }),
    );
  },
};
