#include "web/FileKinds.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The kinds are read from the program's string table, which comes with its application.
class FileKinds : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        ProfileTest::TearDown();
    }
    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(FileKinds, AFilesKindIsItsWholeExtension)
{
    struct Case
    {
        const char* pszPath;
        const char* pszKind; // the one test that answers true, or "" for none
    };
    const Case cases[] = {
        {"Photo.JPG", "picture"},
        {"/maps/pics/a.jpeg", "picture"},
        {"clip.MPEG", "video"},
        {"C:\\media\\intro.wmv", "video"},
        {"song.mp3", "sound"},
        {"movie.swf", "flash"},
        {"notes.html", "document"},
        {"map.ndstyle", "style"},
        {"shapes/set.ndshapes", "shapes"},
        {"README", ""},
        {"notes.", ""},
        {"/a.jpg/readme", ""},
        // A part of an extension is no extension of the kind.
        {"x.jp", ""},
        {"page.ht", ""},
        {"map.ndstyl", ""},
        {"all.*", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPath);
        const CString path = c.pszPath;
        const std::string kind = c.pszKind;
        EXPECT_EQ(IsPictureFile(path), kind == "picture");
        EXPECT_EQ(IsVideoFile(path), kind == "video");
        EXPECT_EQ(IsSoundFile(path), kind == "sound");
        EXPECT_EQ(IsFlashFile(path), kind == "flash");
        EXPECT_EQ(IsDocumentFile(path), kind == "document");
        EXPECT_EQ(IsStyleFile(path), kind == "style");
        EXPECT_EQ(IsShapesFile(path), kind == "shapes");
    }
}

} // namespace
