/*
 * Checks how a mind-map document carries its settings and file paths through saving, reopening and
 * the making of a new map. Some tests serialise a document to XML, add attributes to that text and
 * open the result, which shows the stored keys and what is read back. Others save one template
 * under two paths and start new maps from them while the application's option maps hold chosen
 * values. A root node that records style calls in a static list shows whether a default style was
 * applied, so the list is emptied before a map is examined.
 */
#include "TestMap.h"
#include "layouts/MMDocumentNode.h"

#include <NdBase/ColorList.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeType.h>
#include <Speller/SCManager.h>
#include <Vault/DataBlock.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace doctest {
namespace {

// Works in two stages: the document first writes itself into storage made by the manager, and then
// the manager turns that storage into bytes. The size is passed to the string explicitly, so
// nothing depends on a terminating zero, and the copy outlives the local block.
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
        // The trailing space keeps a longer element name from matching and makes the match 13
        // characters long, so text inserted at nAt + 13 lands in front of the existing attributes.
        // An empty `extra` adds just one more space, which XML permits between attributes.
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
    // Both values occur so that both stored forms appear in the text: a true flag is written as -1
    // and a false one as 0.
    const bool flags[4] = {true, false, true, false};
    pDocument->SetEndTimeDefinitions(flags);
    pDocument->SetAutoLayout(false);
    pDocument->SetLanguage(7);
    const std::string text = Xml(*pDocument);
    for (const char* pszKey : {"AutoLayout=\"0\"", "Language=\"7\"", "EndTimeDaysTo=\"-1\"",
                               "EndYearsDaysTo=\"0\"", "NDDocCompatible=\"1\""})
        EXPECT_NE(text.find(pszKey), std::string::npos) << pszKey;
    // `EndTimeDefinitions` is understood on reading, as the next test shows, but saving writes
    // four separate flags instead.
    for (const char* pszKey : {"EndTimeDefinitions", "NDDocCompatiple"})
        EXPECT_EQ(text.find(pszKey), std::string::npos) << pszKey;

    // The text shows only what was written. Opening the saved file in a second document, which
    // gets nothing else from this test, shows that the keys are read as well.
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

// The block says true, false, true, false and the flags say false, false, false, true. They
// disagree in the first, third and fourth places, so the result tells which source was used.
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

    // Without a block the same text falls back on its four flags. `flags` still holds the block's
    // answer here, so it has to be overwritten for the check to pass.
    std::unique_ptr<CMindMapDoc> pFlags = Read(text, "");
    pFlags->GetEndTimeDefinitions(flags);
    EXPECT_TRUE(!flags[0] && !flags[1] && !flags[2] && flags[3]);
}

TEST_F(MapSettingsTest, AFileIsMappedIntoTheFirstAdditionalFolderThatHoldsIt)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    // The order matters: "/data/Pics" comes before the nested "/data/Pics/Old", so a file that
    // lies in both is resolved against the outer folder.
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
    // A result is the target folder, the last name of the matching folder and the rest of the
    // path. For "/DATA/pics/old/a.png" the match ignores case, "Pics" takes the folder's own
    // spelling and "old/a.png" stays as given; the nested folder would have led to
    // "/out/Old/a.png". A path inside none of the folders comes back unchanged.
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

// Handles that point where nothing is any more find what lies beside the map once it is saved;
// the topics around them are left alone.
TEST_F(MapSettingsTest, SavingPointsHandlesAtWhatLiesBesideTheMap)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument);
    // These must exist before the save, in the directory that will hold map.ndm. They share just
    // their last name with the "/gone" paths, so that name is what links "/gone/notes.txt" to
    // "notes.txt" beside the map.
    std::filesystem::create_directories(Path("Pics"));
    WriteFile(Path("notes.txt"), "n");
    WriteFile(Path("plan.txt"), "p");
    auto* pFolder = pDocument->CreateTypedObject<CFolderHandle>("CFolderHandle");
    ASSERT_NE(pFolder, nullptr);
    pFolder->SetFolderPath("/gone/Pics");
    pDocument->GetAdditionalFolders().push_back(pFolder);
    std::vector<CFileHandle*> files;
    for (const char* pszPath : {"/gone/notes.txt", "/gone/plan.txt"}) {
        files.push_back(pDocument->CreateTypedObject<CFileHandle>("CFileHandle"));
        ASSERT_NE(files.back(), nullptr);
        files.back()->SetFilePath(pszPath);
    }
    ASSERT_TRUE(pDocument->OnSaveDocument(Path("map.ndm").c_str()));
    EXPECT_EQ(std::string(pFolder->GetFolderPath()), Path("Pics"));
    EXPECT_EQ(std::string(files[0]->GetFilePath()), Path("notes.txt"));
    EXPECT_EQ(std::string(files[1]->GetFilePath()), Path("plan.txt"));
    EXPECT_EQ(MainTopics(*pDocument), 3);
}

TEST_F(MapSettingsTest, TheFolderOfAMapEndsBeforeItsLastSeparator)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    // The path is assigned directly, so no file has to exist. Slash and backslash both count as
    // separators, the last one is dropped, and a bare name such as "a.ndp" gives an empty folder.
    for (auto [path, folder] : {std::pair{"/maps/plans/a.ndp", "/maps/plans"},
                                std::pair{"C:\\Maps\\a.ndp", "C:\\Maps"}, std::pair{"a.ndp", ""}}) {
        pDocument->m_strPathName = path;
        EXPECT_EQ(pDocument->GetDocumentFolder(), folder) << path;
    }
}

// New maps from the program's own templates

/// A mind-map root that notes the styles it is given instead of reading style files.
class CStyleNotingNode : public CMMDocumentNode
{
public:
    bool SetDocumentStyle(CString name, CString extra) override
    {
        // The plus sign stays even when the second argument is empty, so "MapStyle9" without an
        // extra is noted as "MapStyle9+".
        s_styles.push_back(std::string(name.GetString()) + "+" + extra.GetString());
        return true;
    }
    // Static because the nodes of a new map are created by the document's factory while the
    // template loads, when the test has no instance to ask.
    static std::vector<std::string> s_styles;
};
std::vector<std::string> CStyleNotingNode::s_styles;

// Gives the raw bytes of a colour as a binary option value. A smaller `nSize` cuts the value short
// to build an entry of the wrong length; it must not exceed the size of the parameter.
std::string Bytes(Gdiplus::ARGB value, size_t nSize = sizeof(Gdiplus::ARGB))
{
    return std::string(reinterpret_cast<const char*>(&value), nSize);
}

class NewMapSettingsTest : public DocumentTest
{
protected:
    NewMapSettingsTest()
    {
        std::filesystem::create_directories(m_folder / "Templates" / "NewMaps");
        m_app.m_templatePath = Path("Templates/").c_str();
        // The default language sits in a singleton that outlives the test, so the old value is
        // kept before 7 is set and the destructor puts it back.
        m_nDefaultLanguage = CSCManager::GetInstance()->GetDefaultLanguageIndex();
        CSCManager::GetInstance()->SetDefaultLanguageIndex(7);
        CStyleNotingNode::s_styles.clear();
    }
    ~NewMapSettingsTest() override
    {
        CSCManager::GetInstance()->SetDefaultLanguageIndex(m_nDefaultLanguage);
    }
    static std::unique_ptr<CMindMapDoc> Document()
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        // The class is registered with this document's own creator, and that must happen before a
        // template is loaded, because the stored root is created again by this name.
        RegisterFactoryClass<CStyleNotingNode>(*pDocument->GetCreator(), "CStyleNotingNode");
        return pDocument;
    }
    /// A plan of one task whose settings all differ from what the options give, saved as a
    /// stock template and as one of the user's own.
    void WriteTemplates()
    {
        std::unique_ptr<CMindMapDoc> pTemplate = Document();
        auto* pRoot = pTemplate->CreateTypedObject<CStyleNotingNode>("CStyleNotingNode");
        // ASSERT_NE returns from the enclosing function, which is why this helper returns void.
        ASSERT_NE(pRoot, nullptr);
        pRoot->InitColors(pTemplate->CreateTypedObject<CColorList>("CColorList"));
        pTemplate->SetDocumentNode(pRoot);
        CBaseNode* pTopic = pRoot->CreateNode(pRoot);
        ASSERT_NE(pTopic, nullptr);
        pRoot->InsertBack(pTopic);
        auto* pPlan = pTemplate->CreateTypedObject<CTimeType>("CTimeTypeProjectManagement");
        ASSERT_NE(pPlan, nullptr);
        // The plan is set before its task and project are used: it supplies the topic's task info,
        // and the project is then asked of the document.
        pTemplate->SetTimeType(pPlan);
        auto* pTask = dynamic_cast<CTaskTimeInfo*>(pPlan->GetTimeInfo(pTopic));
        ASSERT_NE(pTask, nullptr);
        pTask->SetTaskColor1(0xFF010101);
        pTask->SetTaskColor2(0xFF020202);
        CProjectBase* pProject = pTemplate->GetProject();
        ASSERT_NE(pProject, nullptr);
        pProject->SetName("Shifts");
        pProject->SetProjectStartDate(CTimeTask(2001, 3, 5, 0, 0, 0));
        pProject->SetProjectFinishDate(CTimeTask(2001, 3, 5, 0, 0, 0));
        pTemplate->SetLanguage(2);
        pTemplate->SetGanttShowVrtLines(false);
        pTemplate->SetGanttShowResources(true);
        pTemplate->SetGanttTaskbarFillColor(Gdiplus::Color(0xFFABCDEF));
        // One document is written twice, so both files carry the same settings. A difference
        // between maps made from them comes from which path served as the template.
        ASSERT_TRUE(pTemplate->OnSaveDocument(m_stock.c_str()));
        ASSERT_TRUE(pTemplate->OnSaveDocument(m_own.c_str()));
    }
    std::unique_ptr<CMindMapDoc> NewMap(const std::string& path)
    {
        // OnNewDocument takes no argument, so the template's path travels through the application
        // object and must be set first.
        m_app.m_template = path.c_str();
        std::unique_ptr<CMindMapDoc> pDocument = Document();
        EXPECT_TRUE(pDocument->OnNewDocument());
        return pDocument;
    }
    // Returns the first task info found, which is enough because the template has a single topic,
    // or null if there is none.
    static CTaskTimeInfo* Task(CMindMapDoc& document)
    {
        CPersistentObjectList objects;
        document.GetAllObjects(objects);
        for (CPersistentObject* pObject : objects)
            if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pObject))
                return pTask;
        return nullptr;
    }

    const std::string m_stock = Path("Templates/NewMaps/Clean Mindmap.ndt");
    const std::string m_own = Path("Mine.ndt");
    int m_nDefaultLanguage = 0;
};

TEST_F(NewMapSettingsTest, AStockTemplateTakesTheOptionsAndAnOwnTemplateKeepsItsSettings)
{
    WriteTemplates();
    // ShowVrtLines gets no entry, so the true expected for it below is what a missing option
    // gives, not the template's false.
    m_app.m_ints["Options\\Gantt/ShowTaskNames"] = 1;
    m_app.m_ints["Options\\Gantt/ShowResources"] = 2; // only 1 means on
    m_app.m_ints["Options\\Gantt/ShowHrzLines"] = 0;
    m_app.m_ints["Options\\Gantt/ShowToday"] = 1;
    m_app.m_binaries["Options\\Gantt/TaskbarColor"] = Bytes(0xFF112233);
    // Two bytes instead of four are disregarded, so the fill colour becomes the default 0xFF0033FF
    // and not the template's 0xFFABCDEF.
    m_app.m_binaries["Options\\Gantt/TaskbarFillColor"] = Bytes(0xFF445566, 2); // no colour
    m_app.m_binaries["Options\\Gantt/TaskbarCritPathColor"] = Bytes(0xFF778899);
    m_app.m_strings["Options/DefaultStyle"] = "MapStyle4";
    m_app.m_strings["Options/DefaultStyleEx"] = "green.xml";

    std::unique_ptr<CMindMapDoc> pStock = NewMap(m_stock);
    EXPECT_FALSE(pStock->IsStockTemplate());
    EXPECT_EQ(pStock->GetLanguage(), 7);
    EXPECT_TRUE(pStock->GetGanttShowTaskNames());
    EXPECT_FALSE(pStock->GetGanttShowResources());
    EXPECT_FALSE(pStock->GetGanttShowHrzLines());
    EXPECT_TRUE(pStock->GetGanttShowVrtLines());
    EXPECT_TRUE(pStock->GetGanttShowToday());
    EXPECT_EQ(pStock->GetGanttTaskbarColor().GetValue(), 0xFF112233u);
    EXPECT_EQ(pStock->GetGanttTaskbarFillColor().GetValue(), 0xFF0033FFu);
    EXPECT_EQ(pStock->GetGanttTodayColor().GetValue(), 0xFFFF0000u);
    EXPECT_EQ(pStock->GetGanttCritPathColor().GetValue(), 0xFF778899u);
    EXPECT_EQ(CStyleNotingNode::s_styles, std::vector<std::string>{"MapStyle4+green.xml"});
    // The plan starts today, on a fresh standard calendar, its tasks drawn as the options say.
    CProjectBase* pProject = pStock->GetProject();
    ASSERT_NE(pProject, nullptr);
    EXPECT_EQ(pProject->GetName(), "Standard");
    // A fixed bound avoids comparing with the clock: the template's 5 March 2001 fails it and a
    // present-day start passes.
    EXPECT_GT(pProject->GetProjectStartDate().GetTime(), CTimeTask(2020, 1, 1, 0, 0, 0).GetTime());
    EXPECT_GT(pProject->GetProjectFinishDate().GetTime(), CTimeTask(2020, 1, 1, 0, 0, 0).GetTime());
    CTaskTimeInfo* pTask = Task(*pStock);
    ASSERT_NE(pTask, nullptr);
    // The task's first colour is the map's fill colour, here the default, and its second is the
    // taskbar colour from the options.
    EXPECT_EQ(pTask->GetTaskColor1(), 0xFF0033FFu);
    EXPECT_EQ(pTask->GetTaskColor2(), 0xFF112233u);
    EXPECT_TRUE(pTask->GetShowTaskName());
    EXPECT_FALSE(pTask->GetShowResources());

    // Without this the entry noted for the stock map would remain and the check for an empty list
    // would fail. The options stay in force, so ShowToday being false below, although its option
    // is 1, shows that they were not applied.
    CStyleNotingNode::s_styles.clear();
    std::unique_ptr<CMindMapDoc> pOwn = NewMap(m_own);
    EXPECT_FALSE(pOwn->IsStockTemplate());
    EXPECT_EQ(pOwn->GetLanguage(), 2);
    EXPECT_FALSE(pOwn->GetGanttShowVrtLines());
    EXPECT_TRUE(pOwn->GetGanttShowResources());
    EXPECT_FALSE(pOwn->GetGanttShowToday());
    EXPECT_EQ(pOwn->GetGanttTaskbarFillColor().GetValue(), 0xFFABCDEFu);
    EXPECT_TRUE(CStyleNotingNode::s_styles.empty());
    ASSERT_NE(pOwn->GetProject(), nullptr);
    EXPECT_EQ(pOwn->GetProject()->GetName(), "Shifts");
    EXPECT_LT(pOwn->GetProject()->GetProjectStartDate().GetTime(),
              CTimeTask(2002, 1, 1, 0, 0, 0).GetTime());
    ASSERT_NE(Task(*pOwn), nullptr);
    EXPECT_EQ(Task(*pOwn)->GetTaskColor1(), 0xFF010101u);
}

TEST_F(NewMapSettingsTest, TheDefaultStyleIsGivenOnlyWhileTheOptionsAskForIt)
{
    WriteTemplates();
    struct Case
    {
        int use; // -1: not set
        const char* style;
        const char* styleEx;
        std::vector<std::string> expected;
    };
    // A missing switch counts as on, and missing names give "Style1" and "blue.xml". In the second
    // row the empty extra was set, so "blue.xml" does not replace it. In the third the switch is
    // 0, and no style is given although both names are present.
    const Case cases[] = {
        {-1, nullptr, nullptr, {"Style1+blue.xml"}},
        {1, "MapStyle9", "", {"MapStyle9+"}},
        {0, "MapStyle9", "red.xml", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        // The option maps last for the whole test, so each row first removes what the row before
        // it set. A null style leaves its key out, which is not the same as storing an empty
        // string.
        m_app.m_ints.erase("Options/UseDefaultStyleOnNewMaps");
        if (c.use >= 0)
            m_app.m_ints["Options/UseDefaultStyleOnNewMaps"] = c.use;
        m_app.m_strings.clear();
        if (c.style)
            m_app.m_strings["Options/DefaultStyle"] = c.style;
        if (c.styleEx)
            m_app.m_strings["Options/DefaultStyleEx"] = c.styleEx;
        CStyleNotingNode::s_styles.clear();
        std::unique_ptr<CMindMapDoc> pDocument = NewMap(m_stock);
        EXPECT_EQ(CStyleNotingNode::s_styles, c.expected);
    }
}

} // namespace
} // namespace doctest
