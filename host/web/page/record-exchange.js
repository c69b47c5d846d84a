// The record between the browser and a desktop copy of the game: its bytes
// downloaded as game.dat, and a desktop's game.dat uploaded to become the
// record, outside the game's own menu.
import { attached } from "./program.js";
import { files } from "./storage.js";
import { words } from "./words.js";

let noticeTimer = null;

function notice(text) {
  const node = document.getElementById("notice");
  node.textContent = text;
  node.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => (node.hidden = true), 6000);
}

export function downloadRecord() {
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

export async function uploadRecord(file) {
  if (!file || !attached() || !files.record) return;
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
