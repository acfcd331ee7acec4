#include "rinexscript.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void startScriptsAndExit() {
    std::freopen("/dev/null", "r", stdin); // or nohup would remark on a terminal
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Registered first and so called last: it lets the scripts have their say.
    std::atexit([] {
        while (wait(nullptr) > 0) {
        }
    });
    for (int i = 0; i < 100; ++i)
        rinexscript::start("echo", "a file");
    std::exit(0);
}

TEST(RinexScript, ThoseDueAtExitAreStillStarted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startScriptsAndExit(), testing::ExitedWithCode(0), "^(a file\n){100}$");
}

} // namespace
