#include <Tools/MouseMgr.h>
#include <Tools/OSInfo.h>

#include <gtest/gtest.h>

namespace {

class FixedOSInfo : public COSInfo
{
public:
    FixedOSInfo(DWORD major, DWORD minor, DWORD platform)
    {
        m_osvi.dwMajorVersion = major;
        m_osvi.dwMinorVersion = minor;
        m_osvi.dwPlatformId = platform;
    }
};

TEST(OSInfo, Classification)
{
    struct Case
    {
        DWORD major, minor, platform;
        int type;
        const char* name;
    };
    const Case cases[] = {{4, 0, VER_PLATFORM_WIN32_WINDOWS, 1, "Windows 95"},
                          {4, 10, VER_PLATFORM_WIN32_WINDOWS, 2, "Windows 98"},
                          {4, 90, VER_PLATFORM_WIN32_WINDOWS, 3, "Windows ME"},
                          {4, 0, VER_PLATFORM_WIN32_NT, 4, "Windows NT"},
                          {5, 0, VER_PLATFORM_WIN32_NT, 5, "Windows 2000"},
                          {5, 1, VER_PLATFORM_WIN32_NT, 6, "Windows XP"},
                          {5, 2, VER_PLATFORM_WIN32_NT, 0, ""},
                          {6, 0, VER_PLATFORM_WIN32_NT, 0, ""},
                          {0, 0, 0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        const FixedOSInfo info(c.major, c.minor, c.platform);
        EXPECT_EQ(info.GetOSType(), c.type);
        EXPECT_EQ(info.GetOSString(), c.name);
    }
    const FixedOSInfo xp(5, 1, VER_PLATFORM_WIN32_NT);
    EXPECT_TRUE(xp.IsNT());
    EXPECT_FALSE(xp.IsWindowsNT());

    const COSInfo system; // the layer answers as Windows XP
    EXPECT_EQ(system.GetOSType(), COSInfo::eWindowsXP);
    EXPECT_EQ(system.GetMajor(), 5u);
}

class MouseMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                nullptr, nullptr);
        m_other = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_owner, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        ValidateRect(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }
    bool Invalid() { return GetUpdateRect(m_owner, nullptr, FALSE) != FALSE; }

    HWND m_owner = nullptr;
    HWND m_other = nullptr;
};

TEST_F(MouseMgrTest, EnteringAndLeavingRepaintTheOwnerOnce)
{
    CMouseMgr mouse;
    mouse.Init(m_owner, CMouseMgr::eRepaint);
    EXPECT_TRUE(mouse.OnMouseMove(nullptr));
    EXPECT_TRUE(mouse.MouseOver());
    EXPECT_TRUE(Invalid());
    ValidateRect(m_owner, nullptr);

    EXPECT_FALSE(mouse.OnMouseMove(m_owner));
    EXPECT_FALSE(Invalid());
    EXPECT_FALSE(mouse.OnMouseOut(m_other)); // not the tracked window
    EXPECT_TRUE(mouse.MouseOver());

    EXPECT_FALSE(mouse.OnMouseMove(m_other)); // tracking moves on, still over
    EXPECT_FALSE(mouse.OnMouseOut(m_owner));
    EXPECT_TRUE(mouse.OnMouseOut(m_other));
    EXPECT_FALSE(mouse.MouseOver());
    EXPECT_TRUE(Invalid());
}

} // namespace
