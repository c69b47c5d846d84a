// The page's own words, in the browser's language, as a desktop's boxes
// take theirs from the desktop's.
export const chinese = /^zh\b/i.test(navigator.language || "");

// The same language as the C library names it: the program words the reasons
// it gives in it.
export const messagesLocale = chinese ? "zh_CN.UTF-8" : "C.UTF-8";

export const words = chinese
  ? {
      ok: "确定",
      cancel: "取消",
      yes: "是",
      no: "否",
      close: "关闭",
      ended: "游戏已结束。",
      again: "重新开始",
      download: "下载记录",
      upload: "上传记录",
      noRecord: "还没有记录可以下载。",
      uploaded: "记录已上传，新的一局开始时显示。",
      notARecord: "这不是游戏的记录文件，原来的记录没有改变。",
      notSaved: "记录未能保存，原来的记录没有改变。",
      loading: "正在载入…",
      failed: "游戏未能载入：",
    }
  : {
      ok: "OK",
      cancel: "Cancel",
      yes: "Yes",
      no: "No",
      close: "Close",
      ended: "The game has ended.",
      again: "Play again",
      download: "Download the record",
      upload: "Upload a record",
      noRecord: "There is no record to download yet.",
      uploaded: "The record is uploaded; a new game shows it.",
      notARecord: "That is not a record file of the game; the record is unchanged.",
      notSaved: "The record could not be saved; the record is unchanged.",
      loading: "Loading…",
      failed: "The game could not load: ",
    };
