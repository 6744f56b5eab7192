#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ShellLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) / ("shelllink-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "target.txt") << "x";
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&m_link)),
                  S_OK);
        ASSERT_EQ(m_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_file)),
                  S_OK);
    }
    void TearDown() override
    {
        if (m_file)
            m_file->Release();
        if (m_link)
            m_link->Release();
        fs::remove_all(m_dir);
    }
    HRESULT Load(const fs::path& path)
    {
        const std::u16string wide = path.u16string();
        return m_file->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), STGM_READ);
    }
    std::string Path(DWORD flags)
    {
        char text[MAX_PATH] = "junk";
        m_link->GetPath(text, MAX_PATH, nullptr, flags);
        return text;
    }

    fs::path m_dir;
    IShellLinkA* m_link = nullptr;
    IPersistFile* m_file = nullptr;
};

TEST_F(ShellLinkTest, ASymbolicLinkResolvesToItsTarget)
{
    fs::create_symlink("target.txt", m_dir / "relative.lnk");
    ASSERT_EQ(Load(m_dir / "relative.lnk"), S_OK);
    EXPECT_EQ(m_link->Resolve(nullptr, 0), S_OK);
    EXPECT_EQ(Path(SLGP_SHORTPATH), (m_dir / "target.txt").string());
    EXPECT_EQ(Path(SLGP_RAWPATH), "target.txt");

    fs::create_symlink(m_dir / "target.txt", m_dir / "absolute.lnk");
    ASSERT_EQ(Load(m_dir / "absolute.lnk"), S_OK);
    EXPECT_EQ(Path(SLGP_SHORTPATH), (m_dir / "target.txt").string());

    // The path is cut to the buffer, with its zero.
    char small[4];
    EXPECT_EQ(m_link->GetPath(small, 4, nullptr, 0), S_OK);
    EXPECT_STREQ(small, (m_dir / "target.txt").string().substr(0, 3).c_str());
}

TEST_F(ShellLinkTest, AnythingButALinkFailsAsAMissingOne)
{
    const HRESULT missing = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Load(m_dir / "none.lnk"), missing);
    EXPECT_EQ(Load(m_dir / "target.txt"), missing);
    EXPECT_EQ(Load(m_dir), missing);
    // Nothing loaded: no target, and resolving fails.
    EXPECT_EQ(Path(0), "");
    EXPECT_EQ(m_link->Resolve(nullptr, 0), missing);

    // A link whose target went loads, and fails to resolve.
    fs::create_symlink("gone.txt", m_dir / "dangling.lnk");
    ASSERT_EQ(Load(m_dir / "dangling.lnk"), S_OK);
    EXPECT_EQ(m_link->Resolve(nullptr, SLR_NO_UI), missing);
    EXPECT_EQ(Path(0), (m_dir / "gone.txt").string());
}

TEST_F(ShellLinkTest, BothInterfacesShareOneObject)
{
    IUnknown* fromLink = nullptr;
    IUnknown* fromFile = nullptr;
    ASSERT_EQ(m_link->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromLink)), S_OK);
    ASSERT_EQ(m_file->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromFile)), S_OK);
    EXPECT_EQ(fromLink, fromFile);
    fromLink->Release();
    fromFile->Release();
    IPersist* persist = nullptr;
    ASSERT_EQ(m_link->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ShellLink));
    persist->Release();
}

} // namespace
