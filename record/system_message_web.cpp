// The browser's messages. Emscripten's C library knows its messages in
// English only, so the Chinese ones are the game's own, for the errors the
// browser's file systems give; the language is the one the program's locale
// names (the page's, set at start by app/web_main.cpp).

#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "record/system_message.h"

namespace wubrik::record::detail {
namespace {

// The same errno number can arrive under either category. Numbers from any other category have
// meanings of their own and must not reach the table below.
bool isErrno(const std::error_code& error) {
    return error.category() == std::generic_category() ||
           error.category() == std::system_category();
}

// Gives nothing for an error it has no words for, and systemMessage() then shows the number. The
// views point at string literals, so they stay valid after the call.
std::optional<std::string_view> chineseMessage(int error) {
    switch (error) {
        case EACCES:
            return "没有访问权限";
        case EPERM:
            return "不允许这样操作";
        case ENOENT:
            return "文件或文件夹不存在";
        case EEXIST:
            return "文件已经存在";
        case ENOTDIR:
            return "路径中的一项不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case ENOTEMPTY:
            return "文件夹不是空的";
        case EINVAL:
            return "参数无效";
        case EBUSY:
            return "资源正忙";
        case EAGAIN:
            return "资源暂时不可用";
        case EXDEV:
            return "不能在两个存储之间移动";
        case ELOOP:
            return "链接的层次太多";
        case ENAMETOOLONG:
            return "文件名太长";
        case ENOSPC:
            return "存储空间不够";
        case EDQUOT:
            return "超出了存储的限额";
        case EFBIG:
            return "文件太大";
        case EROFS:
            return "存储是只读的";
        case EIO:
            return "读写出错";
        case ENOMEM:
            return "内存不够";
        case EBADF:
            return "文件描述符无效";
        // The process's own limit on open files and the whole system's get the same words.
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case ENOLCK:
            return "没有可用的锁";
        case ENOSYS:
        case ENOTSUP:
            return "不支持这项操作";
        default:
            return std::nullopt;
    }
}

}  // namespace

// A null second argument only asks for the current locale and leaves it unchanged. The prefix test
// takes "zh_CN.UTF-8" and "zh_TW" alike; a null answer or any other name gives English.
Language messageLanguage() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return messages != nullptr && std::string_view(messages).starts_with("zh") ? Language::kChinese
                                                                               : Language::kEnglish;
}

// The category is checked first, so an error that is not an errno keeps its own message even when
// language is Chinese. The text from strerror is copied into the returned string at once, since a
// later call may reuse its buffer.
std::string systemMessage(const std::error_code& error, Language language) {
    if (!isErrno(error)) return error.message();
    if (language == Language::kEnglish) return std::strerror(error.value());
    if (const auto words = chineseMessage(error.value())) return std::string(*words);
    // Reached only in Chinese, for a number the table lacks: were 200 such a number, the text
    // would be "系统错误 200". The player still gets something to report.
    return "系统错误 " + std::to_string(error.value());
}

}  // namespace wubrik::record::detail
