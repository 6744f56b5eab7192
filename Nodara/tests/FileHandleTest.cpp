/*
 * Checks how file paths are shortened to tags for storage and expanded again. The profile entries
 * ShelfBasePath and TGRootPath name two folders; a CNdFileHandle created after they are written
 * replaces such a folder at the start of a path by a tag, and turns the tag back into the folder.
 * The folders are held for the whole class, so the fixture drops them before and after each test.
 */
#include "AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"

#include <memory>

namespace {

class FileHandleTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        // Drops folders held from an earlier test, since each test writes its own entries before
        // it creates a handle.
        CNdFileHandle::ForgetSharedFolders();
    }
    void TearDown() override
    {
        CNdFileHandle::ForgetSharedFolders();
        m_app.reset();
        ProfileTest::TearDown();
    }
    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(FileHandleTest, KnownFoldersAreStoredAsTags)
{
    m_app->WriteProfileString("Options", "ShelfBasePath", "/home/u/Media");
    m_app->WriteProfileString("Options", "TGRootPath", "/opt/nodara/TGTemplates/");
    CNdFileHandle handle;
    // The separator after the folder goes into the tag: with base /home/u/Media,
    // "/home/u/Media/a.png" becomes "$SHELFDIRa.png". Case is ignored when the folder is compared,
    // but the rest of the path stays as written.
    const struct
    {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/home/u/Media/a.png", "$SHELFDIRa.png"},
        {"/HOME/u/media/sub/b.png", "$SHELFDIRsub/b.png"},
        {"/opt/nodara/TGTemplates/blue/page.htm", "$TGROOTDIRblue/page.htm"},
        {"/home/u/Other/c.png", "/home/u/Other/c.png"},
        {"/home/u/Media", "/home/u/Media"}, // the folder itself, without its separator
    };
    for (const auto& c : cases)
        EXPECT_STREQ(handle.AddTagToFilePath(c.path).GetString(), c.stored) << c.path;
}

TEST_F(FileHandleTest, TagsAreReadBackAsTheFolders)
{
    m_app->WriteProfileString("Options", "ShelfBasePath", "/home/u/Media/");
    m_app->WriteProfileString("Options", "TGRootPath", "/opt/t");
    CNdFileHandle handle;
    // Folders come back with exactly one separator, whether the entry ends in one (/home/u/Media/)
    // or not (/opt/t). $CLIPARTDIR is read as the same folder as $SHELFDIR.
    const struct
    {
        const char* stored;
        const char* path;
    } cases[] = {
        {"$SHELFDIRa.png", "/home/u/Media/a.png"},
        {"$CLIPARTDIRold/b.png", "/home/u/Media/old/b.png"},
        {"$TGROOTDIRblue/page.htm", "/opt/t/blue/page.htm"},
        {"/plain/path.png", "/plain/path.png"},
    };
    for (const auto& c : cases) {
        CString path(c.stored);
        handle.RemoveTagFromFilePath(path);
        EXPECT_STREQ(path.GetString(), c.path) << c.stored;
    }
}

TEST_F(FileHandleTest, WithoutACatalogueFolderNothingIsTagged)
{
    CNdFileHandle handle;
    EXPECT_STREQ(handle.AddTagToFilePath("/any/where/a.png").GetString(), "/any/where/a.png");
}

} // namespace
