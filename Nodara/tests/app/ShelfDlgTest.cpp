/*
 * Runs the media shelf pane on a small folder tree and checks the catalogue it loads, the item
 * classes it chooses and the files it writes. The profile and the base folder are prepared first,
 * because the pane reads them when it is created; each test then makes its pane as a child of a
 * host window. Files in the base folder become program items, while files in the user area become
 * user items that can be deleted and described. Destroying the pane stores the catalogue in the
 * repository folder.
 */
#include "app/ShelfDlg.h"

#include "../AppTestSupport.h"
#include "app/CustomResourceItemT.h"
#include "app/MindMapApp.h"
#include "app/ResourceItemT.h"
#include "app/UserResourceItemT.h"

#include <Shelf/ImageResourceItem.h>
#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfTreeNode.h>
#include <Shelf/ShelfUserNode.h>
#include <Shelf/UnknownResourceItem.h>

#include <platform/WindowTest.h>

#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

class ShelfDlgTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        CShelfApp::GetThis()->InitShelfModule("Nodara 2.0 QX", 32);
        // One file of a known picture type and one of another type, so that both the image item
        // and the unknown item are made.
        WriteFile("base/Sea/Sea.PNG");
        WriteFile("base/Sea/song.mp3");
        m_app->WriteProfileString("Options", "ShelfBasePath", (m_dir / "base").c_str());
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0,
                                    300, 500, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The pane goes before its host window, and the application last, after the remaining
        // messages have been handled.
        m_pane.reset();
        m_host.DestroyWindow();
        platform::PumpMessages();
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Creates the pane and handles the waiting messages before returning, so the tests see it
    // fully set up. The fixture keeps ownership; the reference holds until m_pane is reset.
    CShelfDlg& Pane()
    {
        m_pane = std::make_unique<CShelfDlg>();
        EXPECT_TRUE(m_pane->CreateEx(0, AfxRegisterWndClass(0), "Media Shelf",
                                     WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), &m_host, 1));
        platform::PumpMessages();
        return *m_pane;
    }
    /// The top-level category of this name.
    CShelfTreeNode* Category(const char* name)
    {
        // Compares names exactly and looks at the top level only. No match gives null, and so does
        // a node that is not a shelf node.
        for (CArborNode* pNode : m_pane->GetCatalogue().GetTreeCtrl().GetChildList())
            if (pNode->GetNodeName() == name)
                return dynamic_cast<CShelfTreeNode*>(pNode);
        return nullptr;
    }

    std::unique_ptr<CMindMapApp> m_app;
    CWnd m_host;
    std::unique_ptr<CShelfDlg> m_pane;
};

TEST_F(ShelfDlgTest, ThePaneLoadsTheCatalogueWithTheProgramsItemKinds)
{
    CShelfDlg& pane = Pane();
    EXPECT_EQ(g_pShelfDlg, &pane);
    // Without a repository folder in the profile it goes below the data folder.
    EXPECT_FALSE(pane.GetCatalogue().GetRepositoryFolder().IsEmpty());
    EXPECT_TRUE(fs::is_directory(pane.GetCatalogue().GetRepositoryFolder().GetString()));
    CShelfTreeNode* pSea = Category("Sea");
    ASSERT_NE(pSea, nullptr);
    EXPECT_NE(dynamic_cast<CResourceItemT<CImageResourceItem>*>(
                  pSea->FindResourceByFileName("Sea.PNG", false, true)),
              nullptr);
    EXPECT_NE(dynamic_cast<CResourceItemT<CUnknownResourceItem>*>(
                  pSea->FindResourceByFileName("song.mp3", false, true)),
              nullptr);
    // The search by name ignores case and returns the full path in the spelling of the disk.
    EXPECT_EQ(pane.FindResourceByFileName("sea.png"), (m_dir / "base/Sea/Sea.PNG").c_str());
    // A path the catalogue does not hold is described by its bare file name.
    EXPECT_EQ(pane.GetResourceDescription("/elsewhere/x.png", true), "x.png");

    // In the user area the same files are user items, which the user may delete.
    auto* pUser = dynamic_cast<CShelfUserNode*>(pane.GetCatalogue().GetMainUserNode());
    ASSERT_NE(pUser, nullptr);
    const fs::path area = pUser->GetBaseFolder().GetString();
    fs::copy_file(m_dir / "base/Sea/Sea.PNG", area / "Sea.PNG");
    fs::copy_file(m_dir / "base/Sea/song.mp3", area / "song.mp3");
    // The files were copied after the pane had loaded its catalogue. Setting an empty folder and
    // then the real one again makes the node read its contents anew.
    pUser->SetBaseFolder("", false);
    pUser->SetBaseFolder(area.c_str(), true);
    CResourceItem* pPicture = pUser->FindResourceByFileName("Sea.PNG", false, true);
    EXPECT_NE(dynamic_cast<CUserResourceItemT<CImageResourceItem>*>(pPicture), nullptr);
    EXPECT_TRUE(pPicture->CanUserDelete());
    EXPECT_NE(dynamic_cast<CUserResourceItemT<CUnknownResourceItem>*>(
                  pUser->FindResourceByFileName("song.mp3", false, true)),
              nullptr);
}

TEST_F(ShelfDlgTest, AUserItemWritesItsSideFileOnlyWhenATextChanges)
{
    CShelfDlg& pane = Pane();
    CShelfTreeNode* pUser = pane.GetCatalogue().GetMainUserNode();
    ASSERT_NE(pUser, nullptr);
    const fs::path area = pUser->GetBaseFolder().GetString();
    fs::copy_file(m_dir / "base/Sea/Sea.PNG", area / "Sea.PNG");
    std::ofstream(area / "Sea.ini") << "[General]\nDescription=Beach\n";
    pUser->SetBaseFolder("", false);
    pUser->SetBaseFolder(area.c_str(), true);
    CResourceItem* pItem = pUser->FindResourceByFileName("Sea.PNG", false, true);
    ASSERT_NE(pItem, nullptr);
    ASSERT_EQ(pItem->GetDescription(), "Beach");

    // With the side file removed, its mere existence afterwards shows whether a call has written
    // it.
    fs::remove(area / "Sea.ini");
    // The same text as the one loaded is no change, so nothing may be written.
    pItem->SetDescription("Beach");
    EXPECT_FALSE(fs::exists(area / "Sea.ini"));
    // Opening the properties keeps the file as it is, creating it when missing.
    EXPECT_TRUE(pItem->CanUserChangeProperties());
    EXPECT_TRUE(fs::exists(area / "Sea.ini"));
    pItem->SetDescription("Shore");
    pItem->SetKeywords("Sand");
    std::ifstream in(area / "Sea.ini");
    // The empty braces stand for the end-of-stream iterator, so the whole file is read.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Shore"), std::string::npos);
    // Keywords are stored in lower case: "Sand" is found as "sand", while the description keeps
    // its capital.
    EXPECT_NE(text.find("sand"), std::string::npos);
}

TEST_F(ShelfDlgTest, ThePaneStoresTheCatalogueWhenItGoes)
{
    CString repository;
    {
        CShelfDlg& pane = Pane();
        // Copied out of the pane, because the folder is needed after the pane has been destroyed.
        repository = pane.GetCatalogue().GetRepositoryFolder();
        m_pane->DestroyWindow();
        m_pane.reset();
    }
    EXPECT_EQ(g_pShelfDlg, nullptr);
    // The file name is appended directly, so the repository folder has to end with a separator.
    EXPECT_TRUE(fs::exists((repository + "shelf.prj").GetString()));
}

} // namespace
