// FormatMessage gives a person a text for the error codes the layer leaves behind.

#include <winbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string SystemText(DWORD code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores the address of a buffer it allocates
    // here, so the address of text is passed under a cast and the size argument can stay 0.
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0)
        return "<none>";
    // The length leaves out the closing NUL. The copy has to be made before LocalFree ends the
    // life of the buffer.
    std::string result(text, length);
    LocalFree(text);
    return result;
}

TEST(ErrorText, TheCodesAFileJobMeetsHaveReadableTexts)
{
    const std::pair<DWORD, const char*> cases[] = {
        {ERROR_PATH_NOT_FOUND, "The path was not found.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
        {ERROR_FILE_EXISTS, "The file exists.\r\n"},
        {ERROR_ALREADY_EXISTS, "A file of that name already exists.\r\n"},
        {ERROR_CANCELLED, "The operation was cancelled by the user.\r\n"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SystemText(code), expected);
    }
}

TEST(ErrorText, UnknownCodesAndOtherSourcesFailWithTheirReason)
{
    // Clearing the last error first shows that the code checked below was set by the failed call.
    SetLastError(0);
    EXPECT_EQ(SystemText(987654), "<none>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));

    char buffer[8] = {};
    // The text has 17 characters and a two-character line end, 19 in all, and needs 20 bytes with
    // its NUL: 8 are too few, 64 are enough.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer,
                             sizeof buffer, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char large[64] = {};
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, large,
                             sizeof large, nullptr),
              19u);
    EXPECT_STREQ(large, "Access is denied.\r\n");
    // Without FORMAT_MESSAGE_IGNORE_INSERTS, %1 asks for an argument, and the null argument list
    // has none to give.
    EXPECT_EQ(
        FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "text %1", 0, 0, large, sizeof large, nullptr),
        0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
