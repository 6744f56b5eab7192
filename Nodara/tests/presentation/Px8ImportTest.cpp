#include "presentation/Px8Import.h"

#include "../document/TestMap.h"
#include "Px8TestReader.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "presentation/Px8PageExportContainer.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

bool Px8ImportTestSameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

std::string Px8ImportTestName(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

template <class T> T* Px8ImportTestRecord(CPersistentObject* pObject, const char* pszName)
{
    auto* pProvider = dynamic_cast<CContainerProvider*>(pObject);
    return pProvider && pProvider->HasContainer(pszName)
               ? dynamic_cast<T*>(pProvider->GetContainer(pszName))
               : nullptr;
}

TEST(Px8ImportTags, TheTagIsReadLowerCaseBetweenTheFirstTwoHashes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"#NoTemplate# A sentence", "notemplate"},
        {"#template#", "template"},
        {"#branch-120,80#Sun", "branch-120,80"},
        {"#no second hash", ""},
        {"no # at the start#", ""},
        {"##", ""},
        {"", ""},
    };
    for (const auto& [notes, tag] : cases)
        EXPECT_STREQ(CPx8Import::ReadTag(notes).GetString(), tag) << notes;
}

class Px8ImportRunTest : public DocumentTest
{
protected:
    Px8ImportRunTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 0, 0);
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    ~Px8ImportRunTest() override { AfxSetResourceHandle(m_hResources); }

    CBaseNode* Main(CMindMapDoc& map) const
    {
        auto* pRoot = dynamic_cast<CBaseNode*>(map.GetDocumentNode());
        return pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr;
    }
    static std::vector<std::string> Names(CBaseNode* pNode)
    {
        std::vector<std::string> names;
        for (CBaseNode* pSub : pNode->GetSubNodes())
            names.push_back(Px8ImportTestName(pSub));
        return names;
    }
    static CBaseNode* Sub(CBaseNode* pNode, const std::string& name)
    {
        for (CBaseNode* pSub : pNode->GetSubNodes())
            if (Px8ImportTestName(pSub) == name)
                return pSub;
        return nullptr;
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    HINSTANCE m_hResources = nullptr;
};

// Pages A (with A1), B (with B1) and C: A is the main node, the other top-level pages its
// branches with their own sub-pages below them, and A1, a child of the first page, a branch
// too, so that a later export into this presentation keeps it. The page marks say whether a
// page took the template; the text after a mark becomes a text note.
TEST_F(Px8ImportRunTest, PagesBecomeNodesNestedAsThePresentationsTree)
{
    const std::string path = Path("tree.px8");
    {
        CPx8Factory factory;
        InitializeFactory(factory);
        auto* pShow = new CPx8Document;
        pShow->Initialize(
            new CPOM(&factory), "Px8Document",
            {0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}});
        ASSERT_EQ(pShow->NewDocument(path.c_str(), "A"), 1);
        CPageManager& pages = pShow->GetPageManager();
        const struct
        {
            const char* name;
            const char* parent;
            const char* after;
            const char* notes;
        } made[] = {{"B", nullptr, "A", "Plain words"},
                    {"C", nullptr, "B", "#template#"},
                    {"A1", "A", nullptr, ""},
                    {"B1", "B", nullptr, "#NoTemplate#"}};
        for (const auto& page : made) {
            CPage* pPage = pages.CreateNewPage(page.name, page.parent, page.after);
            ASSERT_NE(pPage, nullptr) << page.name;
            pPage->SetNotes(page.notes);
            pages.ReleasePage(pPage);
        }
        CPage* pFirst = pages.LoadPage(pages.GetPageIdByName("A"));
        ASSERT_NE(pFirst, nullptr);
        pFirst->SetNotes("#NoTemplate# A sentence");
        pages.ReleasePage(pFirst);
        ASSERT_EQ(pages.SetPageDescription(pages.GetPageIdByName("A"), "Our trip"), 1);
        ASSERT_EQ(pages.SetPageDescription(pages.GetPageIdByName("B"), ""), 1);
        ASSERT_EQ(pShow->Save(), 1);
        pShow->Delete();
    }

    CPx8Import import(m_pDocument.get(), path.c_str());
    ASSERT_EQ(import.Execute(), 1);
    CBaseNode* pMain = Main(*m_pDocument);
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(Px8ImportTestName(pMain), "Our trip") << "the description is the title";
    ASSERT_EQ(dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode())->GetSubNodes().size(), 1u);
    EXPECT_EQ(Names(pMain), (std::vector<std::string>{"A1", "B", "C"}));
    CBaseNode* pB = Sub(pMain, "B");
    ASSERT_NE(pB, nullptr) << "an empty description gives the page's name";
    EXPECT_EQ(Names(pB), std::vector<std::string>{"B1"});

    const std::map<std::string, int> useTemplate = {
        {"Our trip", 0}, {"A1", 2}, {"B", 2}, {"C", 1}, {"B1", 0}};
    const std::map<std::string, std::string> notes = {{"Our trip", "A sentence"}};
    std::vector<CBaseNode*> all = {pMain};
    for (CBaseNode* pSub : pMain->GetSubNodes())
        all.push_back(pSub);
    all.push_back(Sub(pB, "B1"));
    for (CBaseNode* pNode : all) {
        ASSERT_NE(pNode, nullptr);
        const std::string name = Px8ImportTestName(pNode);
        SCOPED_TRACE(name);
        auto* pRecord =
            Px8ImportTestRecord<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer");
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(pRecord->m_useTemplate, useTemplate.at(name));
        EXPECT_FALSE(Px8ImportTestSameId(pRecord->m_page, GUID_NULL));
        CTextNote* pNote = dynamic_cast<CNode*>(pNode)->GetTextNote();
        const std::string text = pNote ? pNote->GetText().GetString() : "";
        const auto note = notes.find(name);
        EXPECT_EQ(text, note == notes.end() ? std::string() : note->second);
    }
    auto* pRecord =
        Px8ImportTestRecord<CPx8DocExportContainer>(m_pDocument.get(), "CPx8DocExportContainer");
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(std::string(pRecord->m_docPath.GetString()), path);
    CStringArray steps;
    m_pDocument->GetUndoDescription(steps);
    EXPECT_EQ(steps.GetSize(), 0) << "the import leaves no undo step";
}

// A file that is no presentation ends the run before the map is touched.
TEST_F(Px8ImportRunTest, AFileThatIsNoPresentationLeavesTheMapAlone)
{
    const std::string path = Path("not.px8");
    {
        std::ofstream(path) << "not a presentation";
    }
    CPx8Import import(m_pDocument.get(), path.c_str());
    EXPECT_EQ(import.Execute(), 0);
    EXPECT_EQ(Main(*m_pDocument), nullptr);
    EXPECT_FALSE(dynamic_cast<CContainerProvider*>(m_pDocument.get())
                     ->HasContainer("CPx8DocExportContainer"));
    CPx8Import missing(m_pDocument.get(), Path("missing.px8").c_str());
    EXPECT_EQ(missing.Execute(), 0);
}

// The fuzz target's seed, a presentation of four pages made from a template, comes in whole.
TEST_F(Px8ImportRunTest, TheFuzzTargetsSeedComesInWhole)
{
    CPx8Import import(m_pDocument.get(),
                      NODARA_FUZZ_CORPUS "/Px8ImportFuzzer/template-four-pages.px8");
    ASSERT_EQ(import.Execute(), 1);
    CBaseNode* pMain = Main(*m_pDocument);
    ASSERT_NE(pMain, nullptr);
    int nNodes = 0;
    const std::function<void(CBaseNode*)> count = [&](CBaseNode* pNode) {
        ++nNodes;
        for (CBaseNode* pSub : pNode->GetSubNodes())
            count(pSub);
    };
    count(pMain);
    EXPECT_EQ(nNodes, 4);
}

// Map, export, import, export: the imported map carries the pages and objects it came from,
// and its export refreshes the same presentation in place, with the same object ids.
TEST_F(Px8ImportRunTest, ARoundTripKeepsTagsContainersAndObjectIds)
{
    std::unique_ptr<CMindMapDoc> pSource = NewDocument();
    BuildMap(*pSource, 1, 2);
    CBaseNode* pMain = Main(*pSource);
    ASSERT_NE(pMain, nullptr);
    CBaseNode* pAlpha = pMain->GetSubNodes().front();
    const fs::path picture = fs::path(Path("pictures")) / "sun.png";
    fs::create_directories(picture.parent_path());
    {
        Gdiplus::Bitmap bitmap(40, 30, Gdiplus::PixelFormat32bppARGB);
        ASSERT_TRUE(CImageExport::SaveImage(bitmap, picture.c_str(), u"image/png", 100));
    }
    auto* pImage = pSource->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    pImage->SetPath(picture.c_str());
    pImage->SetText("Sun");
    auto* pUrl = pSource->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/sun");
    pUrl->SetOpenInNewWindow(true);
    pImage->SetObjectLink(pUrl);
    pAlpha->AddResourceObject(pImage);
    auto* pExport = dynamic_cast<CPx8Export*>(pSource->GetExportModule("CPx8Export", true));
    ASSERT_NE(pExport, nullptr);
    const std::string show = Path("show.px8");
    pExport->SetExportRoot(pMain);
    pExport->SetSavePath(show.c_str());
    pExport->ChooseSourceDocument(nullptr);
    ASSERT_EQ(pExport->Run(), 0);
    const px8test::Px8TestFile first = px8test::Px8TestRead(show);
    ASSERT_TRUE(first.bOpened);

    {
        // The import holds the presentation open until it ends, as the import command's does.
        CPx8Import import(m_pDocument.get(), show.c_str());
        ASSERT_EQ(import.Execute(), 1);
    }
    CBaseNode* pImported = Main(*m_pDocument);
    ASSERT_NE(pImported, nullptr);
    EXPECT_EQ(Names(pImported), Names(pMain));
    CBaseNode* pImportedAlpha = pImported->GetSubNodes().front();
    CImageObjectRes* pSun = nullptr;
    for (CObjectRes* pResource : pImportedAlpha->GetResourceList())
        if (auto* p = dynamic_cast<CImageObjectRes*>(pResource))
            pSun = p;
    ASSERT_NE(pSun, nullptr) << "the picture came back as a picture resource";
    EXPECT_STREQ(pSun->GetPath().GetString(), picture.c_str());
    auto* pLink = dynamic_cast<CUrlLink*>(pSun->GetObjectLink());
    ASSERT_NE(pLink, nullptr) << "its click action came back as its link";
    EXPECT_STREQ(pLink->GetLinkTarget().GetString(), "https://example.org/sun");
    EXPECT_TRUE(pLink->OpenInNewWindow());
    auto* pObjectRecord =
        Px8ImportTestRecord<CPx8ObjectExportContainer>(pSun, "CPx8ObjectExportContainer");
    ASSERT_NE(pObjectRecord, nullptr);
    const px8test::Px8TestPage* pAlphaPage = first.Find(Px8ImportTestName(pAlpha));
    ASSERT_NE(pAlphaPage, nullptr);
    ASSERT_FALSE(pAlphaPage->objects.empty());
    EXPECT_TRUE(Px8ImportTestSameId(pObjectRecord->m_object, pAlphaPage->objects[0].id));
    EXPECT_FALSE(Px8ImportTestSameId(pObjectRecord->m_action, GUID_NULL));

    // The imported map exported into the presentation it came from.
    auto* pAgain = dynamic_cast<CPx8Export*>(m_pDocument->GetExportModule("CPx8Export", true));
    ASSERT_NE(pAgain, nullptr);
    pAgain->SetExportRoot(pImported);
    pAgain->SetSavePath(show.c_str());
    ASSERT_NE(pAgain->ChooseSourceDocument(nullptr), 0);
    ASSERT_EQ(pAgain->Run(), 0);
    const px8test::Px8TestFile second = px8test::Px8TestRead(show);
    ASSERT_TRUE(second.bOpened);
    ASSERT_EQ(second.pages.size(), first.pages.size());
    for (const px8test::Px8TestPage& before : first.pages) {
        SCOPED_TRACE(before.name);
        const px8test::Px8TestPage* pAfter = second.Find(before.name);
        ASSERT_NE(pAfter, nullptr);
        EXPECT_TRUE(Px8ImportTestSameId(pAfter->id, before.id));
        EXPECT_EQ(pAfter->notes, before.notes);
        ASSERT_EQ(pAfter->objects.size(), before.objects.size());
        for (size_t j = 0; j < before.objects.size(); ++j) {
            EXPECT_TRUE(Px8ImportTestSameId(pAfter->objects[j].id, before.objects[j].id));
            EXPECT_EQ(pAfter->objects[j].notes, before.objects[j].notes);
            EXPECT_EQ(pAfter->objects[j].events, before.objects[j].events);
        }
    }
}

} // namespace
} // namespace doctest
