// The code page's converter as the C library may have it: under one of its two
// names only, or not at all. This test program brings its own iconv_open(),
// which the converter's calls reach instead of the C library's; while a
// MissingCodePages lives it refuses the names given, as iconv_open refuses a
// code page it does not know, and otherwise hands the call on.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "record/codepage936.h"

namespace wubrik::record {
namespace {

class MissingCodePages {
public:
    explicit MissingCodePages(std::vector<std::string_view> names) : names_(std::move(names)) {
        active.store(this);
    }
    ~MissingCodePages() { active.store(nullptr); }
    MissingCodePages(const MissingCodePages&) = delete;
    MissingCodePages& operator=(const MissingCodePages&) = delete;

    static bool refuses(std::string_view name) {
        const MissingCodePages* const self = active.load();
        if (!self) return false;
        for (std::string_view missing : self->names_) {
            if (missing == name) return true;
        }
        return false;
    }

private:
    static inline std::atomic<MissingCodePages*> active{nullptr};
    std::vector<std::string_view> names_;
};

const std::string kZhangSanUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";  // 张三
const std::string kZhangSanCp936 = "\xD5\xC5\xC8\xFD";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A C library that knows the code page only as GBK converts as well.
TEST(MissingCodePage, KnownOnlyAsGbkStillConverts) {
    const MissingCodePages missing({"CP936"});
    EXPECT_EQ(utf8ToCp936("Ann " + kZhangSanUtf8), "Ann " + kZhangSanCp936);
    EXPECT_EQ(cp936ToUtf8("Ann " + kZhangSanCp936), "Ann " + kZhangSanUtf8);
}

// Without it under either name only ASCII, the same bytes in both, gets
// through, up to 7F; each other character costs its own mark, 80 included.
TEST(MissingCodePage, WithoutItOnlyAsciiGetsThrough) {
    const MissingCodePages missing({"CP936", "GBK"});
    EXPECT_EQ(utf8ToCp936("Ann\x7F"), "Ann\x7F");
    EXPECT_EQ(utf8ToCp936("A" + kZhangSanUtf8), "A??");
    EXPECT_EQ(cp936ToUtf8("Ann\x7F"), "Ann\x7F");
    EXPECT_EQ(cp936ToUtf8("\x80" + std::string("A") + kZhangSanCp936),
              kReplacement + "A" + kReplacement + kReplacement);
}

}  // namespace
}  // namespace wubrik::record

extern "C" iconv_t iconv_open(const char* to, const char* from) {
    using wubrik::record::MissingCodePages;
    if (MissingCodePages::refuses(to) || MissingCodePages::refuses(from)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char*, const char*);
    static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "iconv_open"));
    return real(to, from);
}
