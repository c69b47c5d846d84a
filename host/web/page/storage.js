// The record's file system: the browser's own storage (IndexedDB) under the
// program's record folder, read before the game starts.
export const files = {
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
