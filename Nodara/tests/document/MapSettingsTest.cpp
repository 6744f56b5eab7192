#include "TestMap.h"

#include <NdBase/FolderHandle.h>
#include <Vault/DataBlock.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>

#include <string>

namespace doctest {
namespace {

std::string Xml(CMindMapDoc& document)
{
    CXMLStorageManager manager(&document);
    EXPECT_TRUE(document.Save(manager.CreateStorage(&document), true));
    CDataBlock block;
    EXPECT_TRUE(manager.Save(block));
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
}

class MapSettingsTest : public DocumentTest
{
protected:
    /// The document read from `text`, a map's XML with `extra` attributes on the document.
    std::unique_ptr<CMindMapDoc> Read(std::string text, const std::string& extra)
    {
        const size_t nAt = text.find("<CMindMapDoc ");
        EXPECT_NE(nAt, std::string::npos);
        text.insert(nAt + 13, extra + " ");
        const std::string path = Path("settings.ndp");
        WriteFile(path, text);
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        EXPECT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        return pDocument;
    }
};

TEST_F(MapSettingsTest, SettingsAreStoredUnderTheirKeysAndReadBack)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 1, 0);
    const bool flags[4] = {true, false, true, false};
    pDocument->SetEndTimeDefinitions(flags);
    pDocument->SetAutoLayout(false);
    pDocument->SetLanguage(7);
    const std::string text = Xml(*pDocument);
    for (const char* pszKey : {"AutoLayout=\"0\"", "Language=\"7\"", "EndTimeDaysTo=\"-1\"",
                               "EndYearsDaysTo=\"0\"", "NDDocCompatible=\"1\""})
        EXPECT_NE(text.find(pszKey), std::string::npos) << pszKey;
    for (const char* pszKey : {"EndTimeDefinitions", "NDDocCompatiple"})
        EXPECT_EQ(text.find(pszKey), std::string::npos) << pszKey;

    const std::string path = Path("settings.ndp");
    ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));
    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    bool read[4] = {};
    pOpened->GetEndTimeDefinitions(read);
    EXPECT_TRUE(read[0] && !read[1] && read[2] && !read[3]);
    EXPECT_FALSE(pOpened->IsAutoLayout());
    EXPECT_EQ(pOpened->GetLanguage(), 7);
    EXPECT_EQ(pOpened->GetDocCompatible(), 1);
}

TEST_F(MapSettingsTest, TheEndTimeBlockWinsOverTheFourFlags)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 1, 0);
    const std::string text = Xml(*pDocument); // the four flags: false, false, false, true
    // Binary values are stored as base64: 01 00 01 00.
    std::unique_ptr<CMindMapDoc> pBlock = Read(text, "EndTimeDefinitions=\"AQABAA==\"");
    bool flags[4] = {};
    pBlock->GetEndTimeDefinitions(flags);
    EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && !flags[3]);

    std::unique_ptr<CMindMapDoc> pFlags = Read(text, "");
    pFlags->GetEndTimeDefinitions(flags);
    EXPECT_TRUE(!flags[0] && !flags[1] && !flags[2] && flags[3]);
}

TEST_F(MapSettingsTest, AFileIsMappedIntoTheFirstAdditionalFolderThatHoldsIt)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    for (const char* pszFolder : {"/data/Pics", "/data/Pics/Old", "/data/Docs"}) {
        auto* pFolder = pDocument->CreateTypedObject<CFolderHandle>("CFolderHandle");
        ASSERT_NE(pFolder, nullptr);
        pFolder->SetFolderPath(pszFolder);
        pDocument->GetAdditionalFolders().push_back(pFolder);
    }
    struct Case
    {
        const char* pszPath;
        const char* pszExpected;
    };
    const Case cases[] = {
        {"/DATA/pics/old/a.png", "/out/Pics/old/a.png"},
        {"/data/Pics/b.png", "/out/Pics/b.png"},
        {"/data/Docs/c.txt", "/out/Docs/c.txt"},
        // A folder holds what lies inside it, not a folder whose name begins alike.
        {"/data/Pics2/x.png", "/data/Pics2/x.png"},
        {"/elsewhere/y.png", "/elsewhere/y.png"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(pDocument->GetAdditionalFolderPath(test.pszPath, "/out/"), test.pszExpected)
            << test.pszPath;
}

TEST_F(MapSettingsTest, TheFolderOfAMapEndsBeforeItsLastSeparator)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    for (auto [path, folder] : {std::pair{"/maps/plans/a.ndp", "/maps/plans"},
                                std::pair{"C:\\Maps\\a.ndp", "C:\\Maps"}, std::pair{"a.ndp", ""}}) {
        pDocument->m_strPathName = path;
        EXPECT_EQ(pDocument->GetDocumentFolder(), folder) << path;
    }
}

} // namespace
} // namespace doctest
