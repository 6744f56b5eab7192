#include <winext/AutoComplete.h>

#include <gtest/gtest.h>

namespace {

// The shell here has no SHAutoComplete: every request is refused and the edit stays as it is.
TEST(AutoComplete, WithoutTheShellFunctionNothingChanges)
{
    EXPECT_FALSE(SetupForAutoComplete(nullptr, 0x19));
    HWND edit =
        CreateWindowA("EDIT", "maps/", WS_POPUP, 0, 0, 150, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(SetupForAutoComplete(edit, 0x19));
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "maps/");
    DestroyWindow(edit);
}

} // namespace
