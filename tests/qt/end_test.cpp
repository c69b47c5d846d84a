// end() stops the program at once with status 0, flushing what it printed;
// a close request from the desktop does the same. Each runs in a child
// process of its own; code that ran on after them would exit with 3.

#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "tests/qt/form_test.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace wubrik::testing {
namespace {

constexpr int kRanOn = 3;

// Sends stdout where stderr goes, which is what a death test reads, through a
// buffer that only a flush empties.
void stdoutIntoStderr() {
    std::fflush(stdout);
#ifdef _WIN32
    _dup2(_fileno(stderr), _fileno(stdout));
#else
    dup2(fileno(stderr), fileno(stdout));
#endif
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

class EndDeathTest : public FormTest {};

TEST_F(EndDeathTest, EndsAtOnceWithStatusZeroAndFlushedOutput) {
    EXPECT_EXIT(
        {
            open();
            stdoutIntoStderr();
            std::printf("still in the buffer");
            services_.end();
            std::exit(kRanOn);
        },
        ::testing::ExitedWithCode(0), "still in the buffer");
}

// Alt+F4, the window manager's close or a logout: the same as end().
TEST_F(EndDeathTest, CloseRequestFromTheDesktopEnds) {
    EXPECT_EXIT(
        {
            open();
            window().close();
            QTest::qWait(100);
            std::exit(kRanOn);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace wubrik::testing
