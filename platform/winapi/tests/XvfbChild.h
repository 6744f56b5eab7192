#pragma once

// Runs the current test once more, by itself, in a child under xvfb-run with Qt's X11
// platform; the child sees NODARA_XVFB_CHILD set. A failure shows what the child printed.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xvfb {

inline bool IsChild()
{
    return std::getenv("NODARA_XVFB_CHILD") != nullptr;
}

inline bool Available()
{
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

inline void RunCurrentTestInChild()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = std::string("NODARA_XVFB_CHILD=1 QT_QPA_PLATFORM=xcb timeout 120 "
                                            "xvfb-run -a '")
                                + self + "' --gtest_filter=" + test->test_suite_name() + "."
                                + test->name() + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, child)) > 0;)
        output.append(chunk, got);
    EXPECT_EQ(pclose(child), 0) << "the child under xvfb-run printed:\n" << output;
}

} // namespace xvfb
