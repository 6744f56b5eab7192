// Pack and Go: a map with its linked files delivered as a folder, a zip archive or one map
// file, and the dialog's checks of where the delivery goes.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/PackNGoDlg.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FileLink.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/ObjectRes.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <zipkit.h>

#include <platform/DialogTest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so comparing the result with non-empty text also proves that the file exists.
std::string PackNGoTestRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps everything a delivery touches inside m_dir: the home folder, the temporary directory, the
// source files and the output. Link and AddFolder furnish the open map, Pack runs a job on it
// without showing the dialog, and LinkedPaths loads the delivered map again, so a test compares
// what was really written with what was linked.
class PackNGoTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        fs::create_directories(m_dir / "home/Documents");
        // The default output paths are expected under home/Documents, and the dialog must refuse
        // the home folder itself. Both are tested against this directory instead of the real home
        // of whoever runs the tests.
        setenv("HOME", (m_dir / "home").c_str(), 1);
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        fs::create_directories(m_dir / "temp");
        // The zip test looks for the work folder ~PackAndGo directly under this directory, so the
        // two paths have to stay in step.
        m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp/").c_str());
        // The document is a member of the fixture, so the framework must not delete it when it
        // closes.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "Plan", IDocumentView::VIEW_MAP));
        // Only the path is set here and the fixture writes no such file. The deliveries are
        // expected to carry the name Plan.ndp.
        m_doc.m_strPathName = (m_dir / "maps/Plan.ndp").c_str();
    }
    void TearDown() override
    {
        // The map's objects are released while the application still exists. m_doc itself lives on
        // until the fixture is destroyed, which is after m_app has been reset.
        m_doc.DeleteContents();
        m_app.reset();
        setenv("HOME", m_oldHome.c_str(), 1);
        ProfileTest::TearDown();
    }

    /// A file link on the central topic to the path.
    void Link(const std::string& path)
    {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it, so
        // the test would go on with fewer links than it asked for.
        auto* pRoot = dynamic_cast<CBaseNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(pRoot, nullptr);
        auto* pObject = m_doc.CreateTypedObject<CObjectRes>("CTextObjectRes");
        auto* pLink = m_doc.CreateTypedObject<CFileLink>("CFileLink");
        ASSERT_TRUE(pObject && pLink);
        pLink->SetLinkTarget(path.c_str());
        // The chain is built from the inside out: the link gets its target, the text object gets
        // the link, and the finished object is hung on the central topic last.
        pObject->SetObjectLink(pLink);
        ASSERT_TRUE(pRoot->AddResourceObject(pObject));
    }
    // Adds the folder to the document's list without looking at the disk. The missing-folder test
    // depends on this to list a path that does not exist.
    void AddFolder(const std::string& path)
    {
        auto* pFolder = m_doc.CreateTypedObject<CFolderHandle>("CFolderHandle");
        ASSERT_NE(pFolder, nullptr);
        pFolder->SetFolderPath(path.c_str());
        m_doc.GetAdditionalFolders().push_back(pFolder);
    }
    // Calls the job directly, so the dialog's questions about the destination are not part of
    // these tests. The tests expect 1 for a finished delivery and 0 for a failed one, with the
    // reason in GetErrorCode and GetErrorDetail.
    int Pack(CPackNGoDlg& job, int nMode, const fs::path& output)
    {
        job.SetDocument(&m_doc);
        job.PrepareDelivery(nMode, output.c_str());
        return job.Execute();
    }
    /// The linked paths of a delivered map and whether it carries the files' bytes.
    std::multiset<std::string> LinkedPaths(const fs::path& map, bool* pIntegrated = nullptr)
    {
        CMindMapCreator creator;
        CPOM table(&creator);
        // LoadFile hands the manager back through this pointer, and the unique_ptr below takes it
        // over so that each return frees it.
        CStorageManager* pLoaded = nullptr;
        CFileHandler handler;
        EXPECT_EQ(handler.LoadFile(map.c_str(), &table, pLoaded, false, false),
                  CFileHandler::LOADED);
        std::unique_ptr<CStorageManager> pManager(pLoaded);
        // A multiset keeps duplicates, so two links that share one copy still count as two
        // entries.
        std::multiset<std::string> paths;
        // EXPECT_EQ does not stop the function, so a failed load can arrive here with no manager.
        if (!pManager)
            return paths;
        std::list<GUID> ids;
        pManager->GetContainedObjects(ids);
        for (const GUID& id : ids)
            if (auto* pHandle = dynamic_cast<CFileHandle*>(pManager->GetContainedObject(id))) {
                // The flag is written only when a file handle turns up, which is why the caller
                // starts it at false. A handle that has a path but no stored bytes sets it to
                // false as well.
                paths.insert(pHandle->GetFilePath().GetString());
                if (pIntegrated)
                    *pIntegrated = pHandle->GetFileDataSize() > 0;
            }
        // Bytes alone are not enough: the map's own storage must also carry the FilesIntegrated
        // property. It is looked up by the open document's id, so the delivered map has to keep
        // that id.
        if (pIntegrated)
            if (CStorage* pStorage = pManager->GetStorage(m_doc.GetObjectId()))
                *pIntegrated = *pIntegrated && pStorage->HasProperty("FilesIntegrated");
        return paths;
    }

    std::string m_oldHome;
    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
};

// Four links lead to three copies. The two a.jpg files differ in content and need two names, the
// repeated link reuses the first copy, and p.png arrives with its folder.
TEST_F(PackNGoTest, AFolderDeliveryCopiesEachFileOnceUnderAFreeNameAndPointsTheMapAtTheCopies)
{
    const std::string first = WriteFile("one/a.jpg", "first");
    const std::string second = WriteFile("two/a.jpg", "second");
    const std::string inFolder = WriteFile("Pics/p.png", "picture");
    AddFolder((m_dir / "Pics").string());
    Link(first);
    Link(second);
    Link(first); // the same source shares one copy
    Link(inFolder);

    CPackNGoDlg job;
    const fs::path out = m_dir / "out";
    fs::create_directories(out);
    ASSERT_EQ(Pack(job, IDC_PACK_FOLDER, out), 1) << job.GetErrorCode();
    // Which source comes first is the map's affair; each gets a name of its own.
    const bool bFirstTookTheName = PackNGoTestRead(out / "a.jpg") == "first";
    // If out/a.jpg holds "first", the second source must be in _a.jpg; otherwise the two names are
    // swapped. The later checks use these two paths and so hold for either order.
    const fs::path firstCopy = out / (bFirstTookTheName ? "a.jpg" : "_a.jpg");
    const fs::path secondCopy = out / (bFirstTookTheName ? "_a.jpg" : "a.jpg");
    EXPECT_EQ(PackNGoTestRead(firstCopy), "first");
    EXPECT_EQ(PackNGoTestRead(secondCopy), "second");
    // A second copy made for the repeated link would need the next free name, which is this one.
    EXPECT_FALSE(fs::exists(out / "__a.jpg"));
    // A file of an additional folder travels with its folder only.
    EXPECT_EQ(PackNGoTestRead(out / "Pics/p.png"), "picture");
    EXPECT_FALSE(fs::exists(out / "p.png"));
    // firstCopy is listed twice because two links point at it, which makes four entries for three
    // files.
    const std::multiset<std::string> expected = {
        firstCopy.string(), firstCopy.string(), secondCopy.string(), (out / "Pics/p.png").string()};
    EXPECT_EQ(LinkedPaths(out / "Plan.ndp"), expected);
    // The open map is left as it was.
    EXPECT_EQ(std::string(m_doc.GetAdditionalFolders().front()->GetFolderPath()),
              (m_dir / "Pics").string());
}

TEST_F(PackNGoTest, AZipDeliveryHoldsRelativeEntriesWithFolderEntries)
{
    Link(WriteFile("one/a.jpg", "first"));
    // This file lies inside the additional folder added below, so it is expected once, under
    // Pics/sub/, and not a second time at the top of the archive.
    Link(WriteFile("Pics/sub/p.png", "picture"));
    AddFolder((m_dir / "Pics").string());
    CPackNGoDlg job;
    const fs::path archive = m_dir / "out/x.zip";
    fs::create_directories(archive.parent_path());
    ASSERT_EQ(Pack(job, IDC_PACK_ZIP, archive), 1) << job.GetErrorCode();

    HZIP hZip = OpenZipU(archive.c_str(), nullptr);
    ASSERT_NE(hZip, nullptr);
    ZIPENTRY entry{};
    // Index -1 asks for the archive as a whole, and entry.index then holds the number of entries.
    ASSERT_EQ(GetZipItem(hZip, -1, &entry), static_cast<ZRESULT>(ZR_OK));
    std::set<std::string> names;
    // The count is saved in n before the loop because each GetZipItem call overwrites entry,
    // including its index.
    for (int i = 0, n = entry.index; i < n; ++i) {
        ASSERT_EQ(GetZipItem(hZip, i, &entry), static_cast<ZRESULT>(ZR_OK));
        names.insert(entry.name);
    }
    CloseZipU(hZip);
    // Entries are relative to the archive's top, and folder entries end in a slash. The set
    // compares the names regardless of their order in the archive.
    EXPECT_EQ(names,
              (std::set<std::string>{"Plan.ndp", "a.jpg", "Pics/", "Pics/sub/", "Pics/sub/p.png"}));
    // The work folder is gone once the archive is out.
    EXPECT_FALSE(fs::exists(m_dir / "temp/~PackAndGo"));
}

TEST_F(PackNGoTest, ASingleFileCarriesTheFilesAndReopensOfferingToWriteThemOut)
{
    Link(WriteFile("one/a.jpg", "first"));
    CPackNGoDlg job;
    const fs::path single = m_dir / "out/Plan.ndp";
    fs::create_directories(single.parent_path());
    ASSERT_EQ(Pack(job, IDC_PACK_SINGLE_FILE, single), 1) << job.GetErrorCode();
    // Starts at false so that a map without any file handle cannot pass as integrated.
    bool bIntegrated = false;
    EXPECT_EQ(LinkedPaths(single, &bIntegrated).size(), 1u);
    EXPECT_TRUE(bIntegrated);

    // A second document on the stack, so it gets the same m_bAutoDelete setting as the fixture's
    // and is emptied by hand at the end.
    CMindMapDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(single.c_str()));
    EXPECT_TRUE(reopened.IsFilesIntegrated());
    reopened.DeleteContents();
}

TEST_F(PackNGoTest, AMissingAdditionalFolderFailsWithItsPathAndWritesNothing)
{
    AddFolder((m_dir / "gone").string());
    CPackNGoDlg job;
    const fs::path out = m_dir / "out";
    // The output folder is not created beforehand. The job has to fail on the missing source
    // folder, and the error detail must name that folder, not the destination.
    EXPECT_EQ(Pack(job, IDC_PACK_FOLDER, out), 0);
    EXPECT_EQ(job.GetErrorCode(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(std::string(job.GetErrorDetail()), (m_dir / "gone").string());
    EXPECT_FALSE(fs::exists(out / "Plan.ndp"));
}

// AdjustOutputText is static, so the rules are checked without a dialog or a document. A switch of
// format swaps the extension, as in /x/x.zip to /x/x.ndp, and an extension that already fits stays
// as typed, even as .ZIP. A path ending in a slash gets the map's title as its file name. For a
// folder the extension and the closing slash go, but the dot inside /x.y is kept and "/" is not
// cut down to nothing.
TEST_F(PackNGoTest, TheFieldFollowsTheChosenFormat)
{
    const std::string folder = (m_dir / "out").string();
    fs::create_directories(folder);
    const std::string docs = (m_dir / "home/Documents").string();
    const struct
    {
        int mode;
        std::string text, expected;
    } cases[] = {
        {IDC_PACK_SINGLE_FILE, "/x/x.zip", "/x/x.ndp"},
        {IDC_PACK_ZIP, "/x/x.ndp", "/x/x.zip"},
        {IDC_PACK_ZIP, "/x/x.ZIP", "/x/x.ZIP"},
        {IDC_PACK_ZIP, "/x/x", "/x/x.zip"},
        {IDC_PACK_ZIP, folder + "/", folder + "/Plan.zip"},
        {IDC_PACK_SINGLE_FILE, "", docs + "/Plan.ndp"},
        {IDC_PACK_FOLDER, "/x/x.zip", "/x/x"},
        {IDC_PACK_FOLDER, "/x.y/out/", "/x.y/out"},
        {IDC_PACK_FOLDER, "", docs + "/Plan"},
        {IDC_PACK_FOLDER, "/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CPackNGoDlg::AdjustOutputText(c.mode, c.text.c_str(), "Plan")),
                  c.expected)
            << c.mode << " " << c.text;
    // With neither a path nor a title, the program's name stands in for the title.
    EXPECT_EQ(std::string(CPackNGoDlg::AdjustOutputText(IDC_PACK_FOLDER, "", "")),
              docs + "/Nodara");
}

class PackNGoDialogTest : public PackNGoTest
{
protected:
    // Create makes the dialog modeless, so the test keeps control and can send it messages. Each
    // test therefore has to call DestroyWindow itself.
    void Open(CPackNGoDlg& dialog)
    {
        dialog.SetDocument(&m_doc);
        ASSERT_TRUE(dialog.Create(IDD_PACK_AND_GO, nullptr));
    }
    // SendMessage returns only after the button's handler has finished, so m_messages and the disk
    // can be checked right after this call.
    void PressPack(CPackNGoDlg& dialog, const std::string& output)
    {
        dialog.SetDlgItemText(IDC_PACK_OUTPUT, output.c_str());
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
};

TEST_F(PackNGoDialogTest, AdditionalFoldersRuleOutTheSingleFileEvenWhenItWasUsedLast)
{
    // The last used mode has to be in the profile before the dialog is created. The additional
    // folder then overrides it, and the zip format is expected in its place.
    m_app->WriteProfileInt("Options", "PackNGo_Radio", IDC_PACK_SINGLE_FILE);
    AddFolder((m_dir / "Pics").string());
    CPackNGoDlg dialog;
    Open(dialog);
    EXPECT_EQ(dialog.GetMode(), IDC_PACK_ZIP);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_PACK_SINGLE_FILE)->IsWindowEnabled());
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PACK_ZIP), BST_CHECKED);
    dialog.DestroyWindow();
}

TEST_F(PackNGoDialogTest, TheRootHomeAndDocumentsFoldersAreNeverEmptied)
{
    const std::string home = WriteFile("home/keep.txt", "mine");
    const std::string docs = WriteFile("home/Documents/keep.txt", "mine");
    for (const std::string& target :
         {(m_dir / "home").string(), (m_dir / "home/Documents").string(), std::string("/")}) {
        // The messages are cleared for each target, so index 0 is the one raised by this dialog.
        m_messages.clear();
        CPackNGoDlg dialog;
        Open(dialog);
        // CheckRadioButton changes the buttons but sends no click notification, so the WM_COMMAND
        // below is needed for the dialog to learn of the new mode.
        dialog.CheckRadioButton(IDC_PACK_FOLDER, IDC_PACK_SINGLE_FILE, IDC_PACK_FOLDER);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_FOLDER, BN_CLICKED), 0);
        PressPack(dialog, target);
        // Exactly one message means a flat refusal: the question about deleting the files is not
        // put for these three folders.
        ASSERT_EQ(m_messages.size(), 1u) << target;
        EXPECT_EQ(m_messages[0],
                  "'" + target + "' already exists, please select another location.");
        dialog.DestroyWindow();
    }
    EXPECT_EQ(PackNGoTestRead(home), "mine");
    EXPECT_EQ(PackNGoTestRead(docs), "mine");

    // Any other folder with files in it is asked about; the test's answer is not Yes.
    const std::string other = WriteFile("other/keep.txt", "mine");
    m_messages.clear();
    CPackNGoDlg dialog;
    Open(dialog);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_FOLDER, BN_CLICKED), 0);
    PressPack(dialog, (m_dir / "other").string());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("Are you sure you want to delete all the files"),
              std::string::npos);
    EXPECT_EQ(PackNGoTestRead(other), "mine");
    dialog.DestroyWindow();
}

TEST_F(PackNGoDialogTest, AnExistingArchiveIsNotReplaced)
{
    const std::string archive = WriteFile("out/x.zip", "old");
    CPackNGoDlg dialog;
    Open(dialog);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_ZIP, BN_CLICKED), 0);
    PressPack(dialog, archive);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "'" + archive + "' already exists, please select another location.");
    EXPECT_EQ(PackNGoTestRead(archive), "old");
    dialog.DestroyWindow();
}

/// Presses the progress dialog's Cancel as soon as the files are being collected.
class PackNGoCancellingDlg : public CPackNGoDlg
{
public:
    // The Cancel is posted, not sent, so it waits in the queue until the job next lets messages
    // through. The window handle is tested because a description can be set while no progress
    // window exists.
    void SetProgressDescription(CString text) override
    {
        CPackNGoDlg::SetProgressDescription(text);
        if (m_hProgressWnd)
            ::PostMessageA(m_hProgressWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

TEST_F(PackNGoDialogTest, CancelStopsTheJobAndTheFailureSaysSo)
{
    Link(WriteFile("one/a.jpg", "first"));
    Link(WriteFile("two/b.jpg", "second"));
    // The folder exists and is empty, so no question comes before the job, and the failure text is
    // the only message.
    fs::create_directories(m_dir / "out");
    PackNGoCancellingDlg dialog;
    Open(dialog);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_FOLDER, BN_CLICKED), 0);
    PressPack(dialog, (m_dir / "out").string());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Pack & Go failed.\nThe operation was cancelled by the user.\r\n");
    EXPECT_FALSE(fs::exists(m_dir / "out/Plan.ndp"));
    dialog.DestroyWindow();
}

TEST_F(PackNGoDialogTest, ADeliveryAsksToShowItAndSelectsItInItsFolder)
{
    Link(WriteFile("one/a.jpg", "first"));
    CPackNGoDlg dialog;
    Open(dialog);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_ZIP, BN_CLICKED), 0);
    const std::string archive = (m_dir / "out/x.zip").string();
    PressPack(dialog, archive);
    // The folder does not exist: it is offered and made; then the question after the job.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_NE(m_messages[0].find("does not exist"), std::string::npos);
    EXPECT_EQ(m_messages[1], "Do you want to open the export folder?");
    // The archive could only be written if the offer was accepted and the folder was made.
    EXPECT_TRUE(fs::exists(archive));
    // The folder is remembered with a closing slash, not the path of the archive.
    EXPECT_EQ(std::string(m_app->GetProfileString("Options", "PackNGo_LastDir", "")),
              (m_dir / "out/").string());
    const std::vector<std::string> opened = OpenedByDesktop(true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (m_dir / "out").string());
    dialog.DestroyWindow();
}

} // namespace
