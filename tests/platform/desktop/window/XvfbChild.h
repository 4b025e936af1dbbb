#pragma once

// Tests that need a real window run again in a child process of their own
// under xvfb-run: the engine's singletons and SDL's video stay out of the
// test process, and the window gets a display of a known size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/support/PlatformTestSupport.h"

namespace platformtest {

inline constexpr const char* kXvfbChildVariable = "ARENA_TEST_XVFB_CHILD";

/// True in the child, where the test goes on to do its work.
inline bool inXvfbChild() { return std::getenv(kXvfbChildVariable) != nullptr; }

/// In the parent: runs the current test in a child under xvfb-run (a screen
/// of `screen`) and fails when the child's test does not pass. Skips when
/// xvfb-run is missing.
inline void runInXvfbChild(const std::string& screen = "1280x1024x24") {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    TempDirectory scratch("xvfb");
    // Mesa's GL driver leaks a little at exit, past the leak checker's reach.
    const ProcessResult result = runProgram(
        "/usr/bin/env", {"xvfb-run", "-a", "-s", "-screen 0 " + screen, self, "--gtest_filter=" + filter},
        scratch, {std::string(kXvfbChildVariable) + "=1", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test."), std::string::npos) << result.out << result.err;
}

}  // namespace platformtest
