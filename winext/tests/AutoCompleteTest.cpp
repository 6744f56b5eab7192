#include <winext/AutoComplete.h>

#include <gtest/gtest.h>

namespace {

TEST(AutoComplete, TheShellCompletesEditsOnly)
{
    EXPECT_FALSE(SetupForAutoComplete(nullptr, 0x19));
    HWND edit =
        CreateWindowA("EDIT", "maps/", WS_POPUP, 0, 0, 150, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(SetupForAutoComplete(edit, 0x19));
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "maps/");
    DestroyWindow(edit);

    HWND button =
        CreateWindowA("BUTTON", "", WS_POPUP, 0, 0, 150, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetupForAutoComplete(button, 0x19));
    DestroyWindow(button);
}

} // namespace
