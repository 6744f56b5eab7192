// The templates the build installs make new maps through the program's File New.

#include "AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/TemplateTabDialog1.h"
#include "document/MindMapDoc.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/TextView.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Walks from the document node to its first sub-node, the central topic, and reads that
// container's text view. A failed step gives a bracketed marker in place of a topic, so a mismatch
// in the caller's comparison also tells how far the walk came.
std::string CentralTopic(CMindMapDoc& document)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
    if (!pRoot || pRoot->GetSubNodes().empty())
        return "(no central topic)";
    auto* pContainer = dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front());
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? pText->GetText().GetString() : "(no text)";
}

class StockTemplatesTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. An ASSERT that fails in SetUp skips the test body but not
        // TearDown, which is why TearDown tests its pointers.
        ProfileTest::SetUp();
        // CTest names the programs' folder; run by hand, it sits beside the tests' folder.
        const char* pszBin = std::getenv("NODARA_BIN_DIR");
        const fs::path bin =
            pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
        m_templates = bin / "templates";
        m_app = std::make_unique<CMindMapApp>();
        // The registry key and the application's entry say where profile values are stored, so
        // both are set before the first WriteProfile call.
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        m_app->WriteProfileString("Options", "TemplatePath", (m_templates.string() + "/").c_str());
        // What a stock template shows: it takes the options of new maps.
        m_app->WriteProfileInt("Options\\Gantt", "ShowToday", 1);
        // The window is made last, when the template path and the Gantt option are already in the
        // profile.
        ASSERT_TRUE(m_app->CreateMainWindow());
    }
    void TearDown() override
    {
        if (m_app) {
            // Documents close while the main window still exists, then the window goes, then the
            // application. The pointer is cleared so that the application is not destroyed holding
            // a window that is gone.
            m_app->CloseAllDocuments(TRUE);
            if (m_app->m_pMainWnd)
                m_app->m_pMainWnd->DestroyWindow();
            m_app->m_pMainWnd = nullptr;
            m_app.reset();
        }
        ProfileTest::TearDown();
    }

    fs::path m_templates;
    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(StockTemplatesTest, EveryInstalledTemplateMakesAnUntitledMindMap)
{
    for (int i = 0; i < stockmaps::kStockTemplateCount; ++i) {
        const stockmaps::StockTemplate& stock = stockmaps::kStockTemplates[i];
        SCOPED_TRACE(stock.file);
        const fs::path path = m_templates / stock.file;
        ASSERT_TRUE(fs::exists(path));
        // Emptied for each template, so the check at the end of the pass sees only the messages
        // this template caused.
        m_messages.clear();
        m_app->SetNewDocumentTemplate(path.c_str());
        m_app->m_pDocManager->OnFileNew();
        CMindMapDoc* pDoc = FirstMap(*m_app);
        ASSERT_NE(pDoc, nullptr);
        EXPECT_TRUE(pDoc->IsUntitledCopy());
        // The style templates take the options of new maps; one of the Templates page keeps its
        // own.
        const fs::path folder = fs::path(stock.file).parent_path();
        // SetUp stored ShowToday as 1, so a template that takes the options of new maps must show
        // it. A file directly in the templates folder has an empty parent path and counts as one
        // of these, as does a file in NewMaps; for a file in another folder the expected value is
        // false.
        EXPECT_EQ(pDoc->GetGanttShowToday(), folder.empty() || folder == "NewMaps");
        EXPECT_FALSE(pDoc->IsStockTemplate());
        EXPECT_EQ(pDoc->GetCurrentView(), stock.nView);
        EXPECT_EQ(CentralTopic(*pDoc), stock.topic);
        // The topic comes with the size of its text, so its shape encloses it.
        auto* pRoot = dynamic_cast<CBaseNode*>(pDoc->GetDocumentNode());
        ASSERT_TRUE(pRoot && !pRoot->GetSubNodes().empty());
        auto* pMain = dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front());
        auto* pText = pMain ? dynamic_cast<CTextView*>(pMain->GetObjectA("CTextView")) : nullptr;
        ASSERT_NE(pText, nullptr);
        const Gdiplus::Size measured = pText->GetTextBoundingSize(pText->GetText(), false);
        // A measurement of nothing would let the comparisons below hold without proving much, so
        // the text must first have a plausible width.
        EXPECT_GT(measured.Width, 20);
        // The stored width is the measured one plus 2: a text measured at 100 must have a width of
        // 102.
        EXPECT_EQ(pText->GetWidth(), measured.Width + 2);
        EXPECT_GE(pMain->GetBoundingRect().GetRect().Width, measured.Width);
        EXPECT_TRUE(m_messages.empty());
        // Closed before the next pass, so that FirstMap finds the map of the next template and not
        // this one. After a failed ASSERT this line is not reached, and TearDown closes the map.
        m_app->CloseAllDocuments(TRUE);
    }
}

TEST_F(StockTemplatesTest, TheTemplatesPageOffersTheInstalledTemplateWithItsPicture)
{
    std::vector<CTemplateTabDialog1::Folder> folders;
    CTemplateTabDialog1::ScanFolders((m_templates / "Templates").string().c_str(), -1, folders);
    std::vector<std::string> offered;
    for (const auto& folder : folders)
        for (const CString& path : folder.templates) {
            offered.push_back(fs::path(path.GetString()).stem().string());
            CString picture = path;
            // The picture lies beside its template under the same name, with .jpg for .ndt.
            picture.Replace(".ndt", ".jpg");
            EXPECT_TRUE(fs::exists(picture.GetString())) << picture.GetString();
        }
    // The whole list is compared, so an extra template fails the test just as a lacking one does.
    EXPECT_EQ(offered, std::vector<std::string>{"Clean Mindmap"});
}

} // namespace
