// Saving the active map as one of the user's templates.

#include "../AppTestSupport.h"
#include "app/CustomTemplateDialog.h"
#include "app/MindMapApp.h"
#include "app/SaveAsTemplateDlg.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"

#include <NdBase/Container.h>
#include <NdBase/ContainerProvider.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/ExportModule.h>
#include <NdBase/FileHandle.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/StorageManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that contents compare byte for byte. A file that cannot be opened gives
// an empty string, which differs from the old contents the tests expect.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveAsTemplateNamesTest, TheTitleProposesAFileName)
{
    // The extension and the trailing asterisk are dropped, and each character that cannot stand in
    // a file name becomes one underscore: "a/b:c?" gives "a_b_c_".
    const struct
    {
        const char* title;
        const char* name;
    } cases[] = {
        {"Plan.ndp*", "Plan"},
        {"Plan.ndt", "Plan"},
        {"Map1*", "Map1"},
        {"a/b:c?", "a_b_c_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCustomTemplateDialog::ProposeName(c.title), c.name) << c.title;
}

TEST(SaveAsTemplateNamesTest, ThePictureKeepsAtMostAbout200000Pixels)
{
    // Both sides shrink by the same factor, the square root of 200000 over the area. 1000x800 has
    // 800000 pixels, so the factor is one half and gives 500x400. 4000x100 gives 2828.4 by 70.7,
    // cut to 2828x70. Exactly 200000 pixels stay as they are, and a zero width gives an empty
    // size.
    const struct
    {
        int w, h, wantW, wantH;
    } cases[] = {
        {1000, 800, 500, 400}, {400, 500, 400, 500}, {500, 400, 500, 400},
        {4000, 100, 2828, 70}, {0, 10, 0, 0},
    };
    for (const auto& c : cases) {
        const CSize size = CCustomTemplateDialog::PictureSize(c.w, c.h);
        EXPECT_EQ(size.cx, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(size.cy, c.wantH) << c.w << "x" << c.h;
        // Widened before multiplying, so that an oversized result would fail the check and not
        // overflow int.
        EXPECT_LE(static_cast<long long>(size.cx) * size.cy, 200000);
    }
}

class SaveAsTemplateTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        const char* pszBin = std::getenv("NODARA_BIN_DIR");
        // Without the environment variable the program folder is looked for beside the folder of
        // the running test executable.
        const fs::path bin =
            pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
        m_folder = m_dir / "mine";
        fs::create_directories(m_folder);
        m_app = std::make_unique<CMindMapApp>();
        // The registry key and entry name come before the profile writes, which are stored below
        // them.
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        m_app->WriteProfileString("Options", "TemplatePath",
                                  ((bin / "templates").string() + "/").c_str());
        m_app->WriteProfileString("Options", "UserTemplatePath", (m_folder.string() + "/").c_str());
        ASSERT_TRUE(m_app->CreateMainWindow());
        // File New takes its map from this template, so it has to be set before OnFileNew; the map
        // that opens is the one the tests store.
        m_app->SetNewDocumentTemplate((bin / "templates/Clean Mindmap.ndt").c_str());
        m_app->m_pDocManager->OnFileNew();
        m_pDoc = FirstMap(*m_app);
        ASSERT_NE(m_pDoc, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so the application or its main
        // window may not be there.
        if (m_app) {
            m_app->CloseAllDocuments(TRUE);
            if (m_app->m_pMainWnd)
                m_app->m_pMainWnd->DestroyWindow();
            // Cleared so that the application does not go while still pointing to a destroyed
            // window.
            m_app->m_pMainWnd = nullptr;
            m_app.reset();
        }
        ProfileTest::TearDown();
    }
    CString Folder() const { return (m_folder.string() + "/").c_str(); }

    fs::path m_folder;
    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc* m_pDoc = nullptr;
};

TEST_F(SaveAsTemplateTest, TheTemplateIsABareStreamWithAPictureAndNewMapsComeFromIt)
{
    // Settings containers belong to the map they were made for.
    auto* pRoot = dynamic_cast<CContainerProvider*>(m_pDoc->GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    // Makes sure the map has a settings container before it is stored; otherwise finding none in
    // the template would prove nothing.
    ASSERT_NE(pRoot->GetContainer("GanttOutlineContainer"), nullptr);
    CString error;
    ASSERT_TRUE(CCustomTemplateDialog::StoreTemplate(*m_pDoc, Folder(), "Plan", error))
        << error.GetString();
    const fs::path templ = m_folder / "Plan.ndt";
    ASSERT_TRUE(fs::exists(templ));

    // No export settings or containers travel with a template; the map's own record stays,
    // though no table outside a document can make it.
    {
        CMindMapCreator creator;
        CPOM table(&creator);
        CStorageManager* pLoaded = nullptr;
        CFileHandler handler;
        ASSERT_EQ(handler.LoadFile(templ.c_str(), &table, pLoaded, false, false),
                  CFileHandler::LOADED);
        // Takes over the manager that LoadFile hands out. Declared after the creator and the
        // table, it is destroyed before them.
        std::unique_ptr<CStorageManager> pManager(pLoaded);
        std::list<GUID> ids;
        pManager->GetContainedObjects(ids);
        EXPECT_FALSE(ids.empty());
        int nUnmade = 0;
        for (const GUID& id : ids) {
            CPersistentObject* pObject = pManager->GetContainedObject(id);
            // Counts the objects the table could not make. For these the two casts below give null
            // as well, so only the count tells them apart.
            nUnmade += pObject == nullptr;
            EXPECT_EQ(dynamic_cast<CExportModule*>(pObject), nullptr);
            EXPECT_EQ(dynamic_cast<CContainer*>(pObject), nullptr);
        }
        EXPECT_EQ(nUnmade, 1);
    }

    // GDI+ takes wide paths only, hence the conversion.
    const CStringW picturePath((m_folder / "Plan.jpg").c_str());
    Gdiplus::Bitmap picture(picturePath.GetString());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_GT(picture.GetWidth(), 0u);
    EXPECT_LE(static_cast<long long>(picture.GetWidth()) * picture.GetHeight(), 200000);

    // File New's Templates page offers it, and it makes a map.
    m_app->CloseAllDocuments(TRUE);
    // The stored map has been closed first, so the map found after File New can only be the one
    // made from the new template.
    m_app->SetNewDocumentTemplate(templ.c_str());
    m_app->m_pDocManager->OnFileNew();
    CMindMapDoc* pNew = FirstMap(*m_app);
    ASSERT_NE(pNew, nullptr);
    EXPECT_TRUE(pNew->IsUntitledCopy());
    EXPECT_NE(pNew->GetDocumentNode(), nullptr);
}

TEST_F(SaveAsTemplateTest, AFailedStoreIsReportedAndKeepsTheOldPicture)
{
    // A folder in the template's place: the map cannot be written there.
    fs::create_directories(m_folder / "Plan.ndt" / "in the way");
    // The temporary stream closes at the end of the statement, so the old picture is on disk
    // before the store is tried.
    std::ofstream(m_folder / "Plan.jpg") << "old picture";
    CString error;
    EXPECT_FALSE(CCustomTemplateDialog::StoreTemplate(*m_pDoc, Folder(), "Plan", error));
    EXPECT_FALSE(error.IsEmpty());
    // The picture may only be replaced once the map itself has been written, or an old template
    // would end up with a picture of another map.
    EXPECT_EQ(ReadBytes(m_folder / "Plan.jpg"), "old picture");
}

TEST_F(SaveAsTemplateTest, TheDialogProposesTheTitleAndNoToOverwritingKeepsTheOldTemplate)
{
    std::ofstream(m_folder / "Plan.ndt") << "old template";
    std::ofstream(m_folder / "Plan.jpg") << "old picture";
    // The title leads to the name Plan, which both files above already use, so saving has to ask
    // about overwriting.
    m_pDoc->SetTitle("Plan.ndp*");
    CSaveAsTemplateDlg dialog(m_app->m_pMainWnd);
    dialog.SetDocument(m_pDoc);
    ASSERT_TRUE(dialog.Create(IDD_SAVE_AS_TEMPLATE, m_app->m_pMainWnd));
    CString name;
    dialog.GetPage().GetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, name);
    EXPECT_EQ(name, "Plan");
    // The message boxes of the test answer OK, which is not Yes.
    EXPECT_TRUE(dialog.GetPage().Save());
    // Save returned true although nothing was written: declining to overwrite does not count as a
    // failure. Exactly one question was asked.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("already exists"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_folder / "Plan.ndt"), "old template");
    EXPECT_EQ(ReadBytes(m_folder / "Plan.jpg"), "old picture");
    dialog.DestroyWindow();
}

} // namespace
