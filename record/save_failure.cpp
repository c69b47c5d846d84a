/*
 * Turns a SaveFailure into one line for the player. describe() picks the language once and uses it
 * both for the wording around the path and for the system's message, so the two cannot differ. The
 * step selects the words, the path goes between their two halves, and an error code, when there is
 * one, adds a colon and the system's text.
 */
#include "record/save_failure.h"

#include <string_view>

#include "record/system_message.h"

namespace wubrik::record {
namespace {

using detail::Language;

// The game's own words of each step, around the file's path.
struct Wording {
    // The spaces next to the path belong to these strings, and either half may be empty. The views
    // point at string literals, so a Wording can be copied and returned freely.
    std::string_view englishBefore;
    std::string_view englishAfter;
    std::string_view chineseBefore;
    std::string_view chineseAfter;
};

// There is no default label, so a compiler can warn when a new step lacks its words; kSave and a
// value outside the enum get the general wording at the end.
Wording wordingOf(SaveStep step) {
    switch (step) {
        case SaveStep::kFindFolder:
            return {"there is no folder to keep ", " in", "没有可以存放 ", " 的文件夹"};
        case SaveStep::kMakeFolder:
            return {"cannot create ", "", "无法创建文件夹 ", ""};
        case SaveStep::kFollowLink:
            return {"cannot follow the link ", "", "无法跟随链接 ", ""};
        case SaveStep::kOpenLock:
            return {"cannot open ", "", "无法打开 ", ""};
        case SaveStep::kLock:
            return {"cannot lock ", "", "无法锁定 ", ""};
        // The path comes first here: "game.dat stayed locked by another program".
        case SaveStep::kLockBusy:
            return {"", " stayed locked by another program", "", " 一直被另一个程序锁定"};
        case SaveStep::kReadRecord:
            return {"cannot read ", "", "无法读取 ", ""};
        case SaveStep::kNotARegularFile:
            return {"", " is not a regular file", "", " 不是普通文件"};
        case SaveStep::kCreateTemporary:
            return {"cannot create ", "", "无法创建 ", ""};
        case SaveStep::kWrite:
            return {"cannot write ", "", "无法写入 ", ""};
        case SaveStep::kFlush:
            return {"cannot flush ", "", "无法把 ", " 写到磁盘上"};
        case SaveStep::kClose:
            return {"cannot close ", "", "无法关闭 ", ""};
        case SaveStep::kReplace:
            return {"cannot replace ", "", "无法替换 ", ""};
        case SaveStep::kSave:
            break;
    }
    return {"cannot save ", "", "无法保存 ", ""};
}

// u8string() gives UTF-8 on every platform but in char8_t, which does not convert to std::string,
// so the units are copied one by one.
std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string describe(const SaveFailure& failure) {
    const Language language = detail::messageLanguage();
    const Wording words = wordingOf(failure.step);
    const bool chinese = language == Language::kChinese;
    std::string reason(chinese ? words.chineseBefore : words.englishBefore);
    reason += pathText(failure.path);
    reason += chinese ? words.chineseAfter : words.englishAfter;
    // A zero code tests false, and the line then ends after the wording. A failed write with a
    // code reads "cannot write game.dat: " and then the system's message.
    if (failure.error) {
        reason += chinese ? "：" : ": ";
        reason += detail::systemMessage(failure.error, language);
    }
    return reason;
}

}  // namespace wubrik::record
