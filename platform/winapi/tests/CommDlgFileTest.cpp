/*
 * Exercises the open and save file dialogs through OPENFILENAMEA, from the request the dialog
 * receives to the path buffer, offsets, flags and error code the caller gets back. Many tests
 * install a hook that answers in place of the dialog, while others let the dialog run and drive it
 * from a timer or from the caller's own hook procedure. The base fixture makes a folder with three
 * files and a filled structure, and derived fixtures add an owner window or a hook procedure. The
 * pointers g_framed and g_log carry fixture state into the callbacks, so they must be set before
 * the dialog opens.
 */
#include "ScopedEnv.h"

#include <commdlg.h>
#include <dlgs.h>
#include <unistd.h>
#include <windows.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WidgetWindow.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CommDlgFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = ::testing::TempDir() + "commdlg-file-" + std::to_string(getpid());
        std::filesystem::create_directories(m_dir);
        for (const char* name : {"a.txt", "b.txt", "c.md"})
            std::ofstream(m_dir + "/" + name) << "x";
        m_ofn.lStructSize = sizeof(m_ofn);
        m_ofn.lpstrFile = m_buffer;
        m_ofn.nMaxFile = sizeof(m_buffer);
        // Pairs of label and pattern, each ended by a zero; the literal's own closing zero
        // supplies the second one that ends the list. Filter indexes count from 1, so 1 is text, 2
        // is Markdown and 3 is all files.
        m_ofn.lpstrFilter = "Text (*.txt)\0*.txt\0Markdown\0*.md;*.markdown\0All files\0*\0";
        // The structure keeps only a pointer into m_dir, so m_dir must not change while m_ofn is
        // in use.
        m_ofn.lpstrInitialDir = m_dir.c_str();
    }
    void TearDown() override
    {
        // The hook set by Answer holds this fixture's pointer, so it has to go before the fixture
        // does.
        platform::SetCommonDialogHook({});
        std::filesystem::remove_all(m_dir);
    }

    // Answers with files; keeps the request for the test to check.
    void Answer(std::vector<std::string> files, int filterIndex = 0)
    {
        // The files and the index are captured by value because the hook runs later, when Answer
        // has returned and its parameters are gone.
        platform::SetCommonDialogHook(
            [this, files, filterIndex](const platform::CommonDialogRequest& request,
                                       platform::CommonDialogAnswer& answer) {
                m_request = request;
                answer.files = files;
                // Zero leaves the index in the answer as it came, which lets a test check that the
                // caller's choice survives.
                if (filterIndex)
                    answer.filterIndex = filterIndex;
                // True stands for a confirmed dialog; a hook that returns false stands for Cancel.
                return true;
            });
    }

    std::string m_dir;
    char m_buffer[MAX_PATH] = {};
    OPENFILENAMEA m_ofn = {};
    platform::CommonDialogRequest m_request;
};

// What a person meets in the file dialog shown over an owner window, and what they do there.
struct FramedVisit
{
    std::string title;
    std::string className;
    bool caption = false;
    POINT centre{0, 0};
    bool holdsQtDialog = false;
    // Result of disabling the native frame for a moment and asking the Qt dialog inside whether it
    // is disabled too.
    bool disabledWithFrame = false;
    std::string typed; // chosen and confirmed in the dialog when not empty
    int fileType = -1; // the type picked from the list first, counted from 0
    // Still visible after the confirmation, which means that the name was refused.
    bool stayedOpen = false;
    // 0 until the timer finds the dialog, then 1. Tests check it to be sure the visit took place,
    // since the other fields would otherwise hold only their defaults.
    int step = 0;
};

// A timer procedure has no parameter for user data, so the visit to fill is reached through this
// pointer.
FramedVisit* g_framed = nullptr;

// Runs on timer ticks inside the dialog's own message loop. Ticks that come before the frame holds
// a QFileDialog do nothing; the first one that finds it records what it sees, then either closes
// the dialog or types a name and confirms it.
void CALLBACK VisitFramedDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    FramedVisit& visit = *g_framed;
    const HWND active = FindWindowA("CommonDialogFrame", nullptr);
    char className[64] = "";
    if (active)
        GetClassNameA(active, className, sizeof(className));
    if (visit.step == 0) {
        QWidget* host = active ? platform::GetHostWidget(active) : nullptr;
        auto* dialog = host ? host->findChild<QFileDialog*>() : nullptr;
        if (!dialog)
            return; // not up yet
        // Set before anything else happens, so a tick that arrives while confirming runs a nested
        // message loop does not start a second visit.
        visit.step = 1;
        char title[64] = "";
        GetWindowTextA(active, title, sizeof(title));
        visit.title = title;
        visit.className = className;
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // plain non-zero test would also accept a window with just a border.
        visit.caption = (GetWindowLongA(active, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
        RECT r{};
        GetWindowRect(active, &r);
        visit.centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        visit.holdsQtDialog = dialog->isVisible();
        // Under a message box the frame is disabled: the dialog in it takes no input then.
        EnableWindow(active, FALSE);
        // Must be read before the frame is enabled again on the next line, since the dialog is
        // expected to follow the frame's state.
        visit.disabledWithFrame = !dialog->isEnabled();
        EnableWindow(active, TRUE);
        if (visit.typed.empty()) {
            KillTimer(nullptr, timer);
            // Posted rather than sent, so the dialog closes after this callback has returned and
            // not underneath it.
            PostMessageA(active, WM_CLOSE, 0, 0);
            return;
        }
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            types && visit.fileType >= 0) {
            // Setting the index from code does not make Qt emit activated or textActivated, which
            // belong to a user's pick, so both are emitted by hand below.
            types->setCurrentIndex(visit.fileType);
            // As a person's pick from the list, which tells both.
            emit types->activated(visit.fileType);
            emit types->textActivated(types->itemText(visit.fileType));
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(QString::fromStdString(visit.typed)); // typed, as a person would
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own checks still run.
        static_cast<QDialog*>(dialog)->accept();                // as the Save button does
        visit.stayedOpen = dialog->isVisible();
        KillTimer(nullptr, timer);
        // Ends a dialog that a refusal has kept open; without it the call under test would go on
        // waiting.
        PostMessageA(active, WM_CLOSE, 0, 0);
    }
}

// Shows the real dialog over a visible owner: no answering hook is installed, and
// VisitFramedDialog plays the user. A test sets m_visit.typed and m_visit.fileType before the call
// and reads the other fields after it.
class FramedFileDialogTest : public CommDlgFileTest
{
protected:
    void SetUp() override
    {
        // The base part comes first because it fills m_ofn, to which the owner is then added.
        CommDlgFileTest::SetUp();
        m_owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50,
                                  600, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        m_ofn.hwndOwner = m_owner;
        g_framed = &m_visit;
        // With no window given, the callback is run when the timer message is dispatched, so ticks
        // arrive once the dialog pumps messages. g_framed is set first because the callback
        // dereferences it.
        SetTimer(nullptr, 0, 30, VisitFramedDialog);
    }
    void TearDown() override
    {
        g_framed = nullptr;
        DestroyWindow(m_owner);
        CommDlgFileTest::TearDown();
    }

    HWND m_owner = nullptr;
    FramedVisit m_visit;
};

TEST_F(FramedFileDialogTest, TheDialogIsAWindowOfTheLayersWithItsCaptionCentredOnTheOwner)
{
    m_ofn.lpstrTitle = "Open a note";
    // The visitor closes the frame without choosing a file, which counts as a cancel.
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    ASSERT_EQ(m_visit.step, 1);
    EXPECT_EQ(m_visit.className, "CommonDialogFrame");
    EXPECT_EQ(m_visit.title, "Open a note");
    EXPECT_TRUE(m_visit.caption);
    EXPECT_TRUE(m_visit.holdsQtDialog);
    EXPECT_TRUE(m_visit.disabledWithFrame);
    // The owner starts at 100, 50 and measures 600 by 500, so its centre is at 400, 300. One pixel
    // of tolerance covers the integer halving.
    EXPECT_NEAR(m_visit.centre.x, 100 + 300, 1);
    EXPECT_NEAR(m_visit.centre.y, 50 + 250, 1);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(FramedFileDialogTest, ANameInAMissingFolderIsRefusedInTheLayersMessageBox)
{
    m_ofn.Flags = OFN_PATHMUSTEXIST;
    m_visit.typed = m_dir + "/nowhere/new.txt";
    std::string refusal, over;
    // The hook writes to locals by reference, so it is removed as soon as the call returns.
    platform::SetMessageBoxHook([&](HWND owner, const char* text, const char*, UINT) {
        refusal = text;
        char className[64] = "";
        GetClassNameA(owner, className, sizeof(className));
        over = className;
        return IDOK;
    });
    // False because the visitor closes the dialog after the refusal; the refusal by itself only
    // keeps it open.
    EXPECT_FALSE(GetSaveFileName(&m_ofn));
    platform::SetMessageBoxHook({});
    EXPECT_EQ(m_visit.step, 1);
    EXPECT_EQ(refusal, "new.txt\nPath does not exist.\nCheck the path and try again.");
    // The message box belongs to the dialog's frame and not to m_owner, so it is the dialog that
    // it blocks.
    EXPECT_EQ(over, "CommonDialogFrame");
    EXPECT_TRUE(m_visit.stayedOpen);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/nowhere"));
}

// The picked type outranks lpstrDefExt: index 1 in the list is "*.md;*.markdown", whose first
// extension turns "plan" into "plan.md" although the default is "txt". The list counts from 0 and
// nFilterIndex from 1, hence 2 at the end.
TEST_F(FramedFileDialogTest, ANameTypedWithoutExtensionTakesThatOfTheTypePicked)
{
    m_ofn.lpstrDefExt = "txt";
    m_visit.typed = "plan";
    m_visit.fileType = 1; // Markdown
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/plan.md");
    EXPECT_EQ(m_ofn.nFilterIndex, 2U);
}

TEST_F(CommDlgFileTest, RequestCarriesFiltersFolderTitleAndInitialName)
{
    std::strcpy(m_buffer, "draft.txt");
    m_ofn.lpstrTitle = "Export";
    m_ofn.nFilterIndex = 2;
    // No filter index is passed, so the 2 set above has to come back unchanged.
    Answer({m_dir + "/a.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Open);
    EXPECT_EQ(m_request.title, "Export");
    EXPECT_EQ(m_request.folder, m_dir);
    EXPECT_EQ(m_request.fileName, "draft.txt");
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Text (*.txt)", "*.txt"}, {"Markdown", "*.md;*.markdown"}, {"All files", "*"}};
    EXPECT_EQ(m_request.filters, filters);
    EXPECT_EQ(m_ofn.nFilterIndex, 2u); // kept when the user does not change it
}

// The folder part of the buffer wins over lpstrInitialDir, with backslashes turned into slashes.
// The bare name in the answer is then joined to that folder, giving m_dir/sub/plan.ndp; the folder
// "sub" does not exist, and no flag asks for it.
TEST_F(CommDlgFileTest, InitialPathInTheBufferOverridesTheInitialFolder)
{
    const std::string initial = m_dir + "\\sub\\plan.ndp"; // stored Windows paths still work
    std::strcpy(m_buffer, initial.c_str());
    Answer({"plan.ndp"});
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Save);
    EXPECT_EQ(m_request.folder, m_dir + "/sub");
    EXPECT_EQ(m_request.fileName, "plan.ndp");
    EXPECT_STREQ(m_buffer, (m_dir + "/sub/plan.ndp").c_str());
}

TEST_F(CommDlgFileTest, SingleFileFillsOffsetsTitleAndFilterIndex)
{
    char title[64] = {};
    m_ofn.lpstrFileTitle = title;
    m_ofn.nMaxFileTitle = sizeof(title);
    Answer({m_dir + "/c.md"}, 2);
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    const std::string path = m_dir + "/c.md";
    EXPECT_STREQ(m_buffer, path.c_str());
    // Offsets count from the start of the buffer. With a folder of 20 characters the slash is at
    // 20, "c.md" starts at 21 and its extension "md" at 23.
    EXPECT_EQ(m_ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_STREQ(m_buffer + m_ofn.nFileExtension, "md");
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
    EXPECT_STREQ(title, "c.md");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Covers where the extension comes from and how OFN_EXTENSIONDIFFERENT reports it. In "v1.0/plan"
// the dot belongs to the folder, so the name still counts as having no extension and gets ".ndp".
TEST_F(CommDlgFileTest, DefaultExtensionIsAddedOnlyToNamesWithoutOne)
{
    m_ofn.lpstrDefExt = "ndp";
    // A type naming one extension gives its own; "All files" gives the caller's default.
    const struct
    {
        const char* typed;
        int filterIndex;
        std::string expected;
    } cases[] = {
        {"plan", 3, "/plan.ndp"}, {"plan.txt", 3, "/plan.txt"}, {"v1.0/plan", 3, "/v1.0/plan.ndp"},
        {"plan", 1, "/plan.txt"}, {"plan", 2, "/plan.md"},      {"plan.ndp", 1, "/plan.ndp"}};
    for (const auto& [typed, filterIndex, expected] : cases) {
        SCOPED_TRACE(std::string(typed) + " as type " + std::to_string(filterIndex));
        Answer({typed}, filterIndex);
        ASSERT_TRUE(GetSaveFileName(&m_ofn));
        EXPECT_EQ(std::string(m_buffer), m_dir + expected);
        EXPECT_STREQ(m_buffer + m_ofn.nFileExtension, std::strrchr(expected.c_str(), '.') + 1);
        // The flag compares the final extension with lpstrDefExt. Flags carries over between
        // rounds, so the call must also clear it: "plan.txt" sets it and "v1.0/plan.ndp", the next
        // case, expects it gone.
        EXPECT_EQ((m_ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, !expected.ends_with(".ndp"));
        // A path left here would be the initial path of the next round, and its folder, such as
        // v1.0, would replace m_dir.
        m_buffer[0] = '\0';
    }
    m_ofn.lpstrDefExt = ".ndp"; // with its dot, as callers often write it
    Answer({"plan"}, 3);
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/plan.ndp");
    // The leading dot is ignored in the comparison too; otherwise ".ndp" and "ndp" would count as
    // different.
    EXPECT_FALSE(m_ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(CommDlgFileTest, NameWithoutExtensionPointsAtItsEnd)
{
    Answer({m_dir + "/README"});
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    // The offset of the closing zero, so that m_buffer + nFileExtension reads as an empty string.
    EXPECT_EQ(m_ofn.nFileExtension, std::strlen(m_buffer));
}

TEST_F(CommDlgFileTest, MultipleSelectionListsTheFolderThenTheNames)
{
    m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    // The length is given because the text holds zeros, which would end a plain C string at once:
    // 1 + 5 + 1 + 5 + 1 + 1 makes 14. The last zero is the empty name that ends the list.
    const std::string expected = m_dir + std::string("\0a.txt\0b.txt\0\0", 14);
    EXPECT_EQ(std::string(m_buffer, expected.size()), expected);
    EXPECT_EQ(m_ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_STREQ(m_buffer + m_ofn.nFileOffset, "a.txt");
}

TEST_F(CommDlgFileTest, OneFileOfAMultipleSelectionIsAPlainPath)
{
    m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    Answer({m_dir + "/a.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/a.txt");
    // A second zero follows the path, so a caller that walks the buffer as a list finds its end
    // after one entry.
    EXPECT_EQ(m_buffer[std::strlen(m_buffer) + 1], '\0');
}

TEST_F(CommDlgFileTest, WithoutMultipleSelectionOnlyTheFirstFileIsReturned)
{
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/a.txt");
}

// On failure the first two bytes of the buffer carry the size needed, as a WORD. It is the folder
// and its zero, six bytes for each name with its zero, and one more zero for the end of the list.
TEST_F(CommDlgFileTest, TooSmallBufferFailsWithTheSizeNeeded)
{
    char small[8] = "x";
    m_ofn.lpstrFile = small;
    m_ofn.nMaxFile = sizeof(small);
    m_ofn.Flags = OFN_ALLOWMULTISELECT;
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof(needed));
    EXPECT_EQ(needed, m_dir.size() + 1 + 6 + 6 + 1);
    // The initializer "x" fills the rest of the array with zeros, so any byte written past the
    // size would show here.
    EXPECT_EQ(small[2], '\0'); // nothing else written beyond the size
}

// Answers given by the hook are still checked against the flags. A refusal ends like a cancel: the
// call returns false and the extended error is 0, not an error code.
TEST_F(CommDlgFileTest, MustExistFlagsRefuseMissingFilesAndFolders)
{
    const std::pair<DWORD, std::string> cases[] = {{OFN_FILEMUSTEXIST, m_dir + "/missing.txt"},
                                                   {OFN_PATHMUSTEXIST, m_dir + "/nowhere/new.txt"}};
    for (const auto& [flags, file] : cases) {
        SCOPED_TRACE(file);
        m_ofn.Flags = flags;
        Answer({file});
        EXPECT_FALSE(GetOpenFileName(&m_ofn));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

// An extended error of 0 is how a caller tells a cancel from a failure, since both return false.
TEST_F(CommDlgFileTest, CancelLeavesTheBufferAlone)
{
    std::strcpy(m_buffer, "draft.txt");
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) { return false; });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_buffer, "draft.txt");
}

TEST_F(CommDlgFileTest, BadStructuresFailWithTheirErrors)
{
    // The hook would accept any valid request, so a false result below comes from the structure
    // and not from the answer.
    Answer({m_dir + "/a.txt"});
    EXPECT_FALSE(GetOpenFileName(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    // Each case spoils one field of a fresh copy, so the earlier faults do not add up.
    OPENFILENAMEA wrongSize = m_ofn;
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    OPENFILENAMEA noBuffer = m_ofn;
    noBuffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileName(&noBuffer));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    OPENFILENAMEA old = m_ofn;
    // The shorter size from before the structure was extended is accepted as well.
    old.lStructSize = OPENFILENAME_SIZE_VERSION_400;
    EXPECT_TRUE(GetOpenFileName(&old));
}

TEST_F(CommDlgFileTest, OwnerIsDisabledWhileTheDialogRuns)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    m_ofn.hwndOwner = owner;
    // Starts true so that the test fails if the hook is not called at all.
    bool enabledInside = true;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.owner, owner);
            enabledInside = IsWindowEnabled(owner) != FALSE;
            answer.files = {"a.txt"};
            return true;
        });
    EXPECT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(CommDlgFileTest, WithoutAFolderTheDialogOpensWhereAFileWasLastChosenElseInDocuments)
{
    // The documents folder as the desktop's user folders name it; the current folder holds no
    // text files, a folder beside it does.
    const std::string documents = m_dir + "/My Documents";
    const std::string plain = m_dir + "/plain";
    const std::string texts = m_dir + "/texts";
    for (const std::string& folder : {documents, plain, texts})
        std::filesystem::create_directories(folder);
    std::ofstream(texts + "/notes.txt") << "x";
    std::filesystem::create_directories(m_dir + "/config");
    std::ofstream(m_dir + "/config/user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << documents << "\"\n";
    // Makes the lookup read the file just written instead of the settings of whoever runs the
    // tests.
    ScopedEnv config("XDG_CONFIG_HOME", (m_dir + "/config").c_str());
    // The current folder belongs to the whole process, so it is put back at the end, before
    // TearDown removes the folders it was moved to.
    const std::filesystem::path before = std::filesystem::current_path();
    m_ofn.lpstrInitialDir = nullptr;

    // A file chosen in a folder that then goes away leaves no trace.
    const std::string gone = m_dir + "/gone";
    std::filesystem::create_directories(gone);
    // Makes "gone" the folder of the last choice, so after its removal the first case has to fall
    // back to another folder.
    Answer({gone + "/x.txt"});
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    std::filesystem::remove_all(gone);

    // The order matters: a chosen file is remembered across calls, so the case that chooses one
    // comes last. Placed earlier, its folder would also be used in the cases that expect the
    // current or the documents folder.
    const struct
    {
        const char* name;
        std::string current;
        std::string chosen; // a file chosen before, or nothing
        std::string folder;
    } cases[] = {
        {"the current folder holds none of the files", plain, "", documents},
        {"the current folder holds such files", texts, "", texts},
        {"a file was chosen before", plain, m_dir + "/a.txt", m_dir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(c.current);
        if (!c.chosen.empty()) {
            Answer({c.chosen});
            ASSERT_TRUE(GetSaveFileName(&m_ofn));
        }
        m_buffer[0] = '\0';
        // Only the request is of interest here, so the answer names no file and the result of the
        // call is not checked.
        Answer({});
        GetOpenFileName(&m_ofn);
        EXPECT_EQ(m_request.folder, c.folder);
    }
    std::filesystem::current_path(before);
}

TEST(CommDlgFileTitle, GivesTheNameOrTheSizeNeeded)
{
    char title[16];
    EXPECT_EQ(GetFileTitle("/maps/plan.ndp", title, sizeof(title)), 0);
    EXPECT_STREQ(title, "plan.ndp");
    // The name has 8 characters and its zero makes 9, which does not fit in 4, so the size needed
    // is returned. A result of 0 means success and a negative one an error, as for the path
    // without a name below.
    EXPECT_EQ(GetFileTitle("C:\\maps\\plan.ndp", title, 4), 9);
    EXPECT_EQ(GetFileTitle("/maps/", title, sizeof(title)), -1);
}

// What a hook procedure saw of the layer's own dialog, and what it does there.
struct HookLog
{
    std::vector<UINT> events; // WM_INITDIALOG, then the notification codes
    LPARAM initParam = 0;
    // Counted down by RecordingHook with each refusal; at 0 the next name is let through.
    int refusals = 0; // CDN_FILEOK answers that keep the dialog open
    std::vector<std::string> pathsAtFileOk;
    std::string folderAtInit;
    bool templateControl = false;
    bool drive = false; // type a name and press OK from CDN_INITDONE, retry after a refusal
    bool look = false;  // once the dialog runs, note its place and focus, then cancel it
    RECT placed{};
    bool nameHasFocus = false;
};
// RecordingHook writes to the log of the running test through this pointer, which
// CommDlgFileHookTest sets and clears.
HookLog* g_log = nullptr;

// Sends one of the dialog's CDM_ queries, which take the buffer size in wParam and the buffer in
// lParam. The buffer starts zeroed, so a query that writes nothing gives an empty string.
std::string Ask(HWND dialog, UINT message)
{
    char buffer[MAX_PATH] = {};
    SendMessageA(dialog, message, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// The text is sent, so it is in place at once; the click is posted, so the dialog handles it only
// after the hook procedure that called this has returned.
void TypeAndPressOk(HWND dialog, const char* name)
{
    SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(name));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Posted by the hook to itself, so that place and focus are read once the dialog has finished
// setting up.
constexpr UINT kLookAtDialog = WM_APP + 7;

// With OFN_EXPLORER the hook gets the child window that holds the template, and the file dialog
// itself is its parent. Queries, typed text and clicks therefore go to GetParent(hChild), while
// the message result is set on hChild.
UINT_PTR CALLBACK RecordingHook(HWND hChild, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == kLookAtDialog) {
        HWND dialog = GetParent(hChild);
        GetWindowRect(dialog, &g_log->placed);
        g_log->nameHasFocus = GetFocus() == GetDlgItem(dialog, edt1);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        g_log->events.push_back(WM_INITDIALOG);
        g_log->initParam = lParam;
        g_log->templateControl = GetDlgItem(hChild, 1203) != nullptr;
        return TRUE;
    }
    if (msg != WM_NOTIFY)
        return 0;
    // The structure begins with the NMHDR that each WM_NOTIFY points to, so the code can be read
    // before its kind is known.
    const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    HWND dialog = GetParent(hChild);
    g_log->events.push_back(notify->hdr.code);
    if (notify->hdr.code == CDN_INITDONE) {
        g_log->folderAtInit = Ask(dialog, CDM_GETFOLDERPATH);
        if (g_log->look)
            PostMessageA(hChild, kLookAtDialog, 0, 0);
        if (g_log->drive)
            TypeAndPressOk(dialog, "c.md");
    } else if (notify->hdr.code == CDN_FILEOK) {
        g_log->pathsAtFileOk.push_back(notify->lpOFN->lpstrFile);
        // The path asked for by message must agree with the one in the structure at this moment.
        EXPECT_EQ(Ask(dialog, CDM_GETFILEPATH), notify->lpOFN->lpstrFile);
        if (g_log->refusals > 0) {
            --g_log->refusals;
            // Keeping the dialog open takes two steps: a non-zero DWLP_MSGRESULT and a TRUE
            // return, which tells the dialog to look at that result.
            SetWindowLongPtrA(hChild, DWLP_MSGRESULT, 1);
            if (g_log->drive)
                TypeAndPressOk(dialog, "a.txt");
            return TRUE;
        }
    }
    return 0;
}

// A child template: a check box 1203 under the dialog's own controls.
std::vector<BYTE> ChildTemplate()
{
    // Builds a dialog template in memory as the system lays it out: a header, then one control, in
    // 16-bit words with the low byte first.
    std::vector<BYTE> bytes;
    const auto word = [&](DWORD v) {
        bytes.push_back(static_cast<BYTE>(v));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    };
    const auto dword = [&](DWORD v) {
        word(v & 0xFFFF);
        word(v >> 16);
    };
    dword(WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_3DLOOK);
    dword(0);
    word(1);
    for (int v : {0, 0, 200, 20, 0, 0, 0}) // position, size, no menu, class, caption
        word(static_cast<DWORD>(v));
    // A control's entry must start on a 4-byte boundary. The header takes 4 + 4 + 2 + 14 = 24
    // bytes, so nothing is added now, but a caption would change that.
    while (bytes.size() % 4)
        bytes.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP);
    dword(0);
    // Position, size and id, then 0xFFFF to announce a class given by number instead of by name,
    // and 0x80 for the button class.
    for (int v : {5, 5, 60, 10, 1203, 0xFFFF, 0x80})
        word(static_cast<DWORD>(v));
    // Text in a template is made of 16-bit characters, so each char is widened to a word.
    for (char c : std::string("Preview"))
        word(static_cast<BYTE>(c));
    // The first zero ends the text; the second says that no creation data follows.
    word(0);
    word(0);
    return bytes;
}

// Runs the dialog with RecordingHook as the caller's hook procedure and m_log as its record. Tests
// set drive, look or refusals in m_log before the call to choose what the hook does.
class CommDlgFileHookTest : public CommDlgFileTest
{
protected:
    void SetUp() override
    {
        CommDlgFileTest::SetUp();
        g_log = &m_log;
        m_ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
        m_ofn.lpfnHook = RecordingHook;
    }
    void TearDown() override
    {
        // The template block belongs to the caller, so the fixture frees it, and only in tests
        // that made one.
        if (m_template)
            GlobalFree(m_template);
        g_log = nullptr;
        CommDlgFileTest::TearDown();
    }

    // OFN_ENABLETEMPLATEHANDLE changes the meaning of hInstance: it is then the handle of a memory
    // block that holds the template, not a module.
    void UseChildTemplate()
    {
        const std::vector<BYTE> bytes = ChildTemplate();
        m_template = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        // A moveable block has no fixed address until it is locked, so the copy is made between
        // lock and unlock.
        std::memcpy(GlobalLock(m_template), bytes.data(), bytes.size());
        GlobalUnlock(m_template);
        m_ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
        m_ofn.hInstance = static_cast<HINSTANCE>(m_template);
    }

    HookLog m_log;
    HGLOBAL m_template = nullptr;
};

// The hook types "c.md" at CDN_INITDONE, refuses it at the first CDN_FILEOK and types "a.txt",
// which the second one accepts. That is why CDN_FILEOK appears twice and the buffer ends with
// "a.txt".
TEST_F(CommDlgFileHookTest, HookHearsTheDialogAndRefusesAName)
{
    m_log.drive = true;
    m_log.refusals = 1;
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    const std::vector<UINT> expected = {WM_INITDIALOG, CDN_INITDONE, CDN_FOLDERCHANGE, CDN_FILEOK,
                                        CDN_FILEOK};
    EXPECT_EQ(m_log.events, expected);
    EXPECT_EQ(m_log.initParam, reinterpret_cast<LPARAM>(&m_ofn));
    // The dialog reports the resolved folder, which differs in spelling from m_dir when the
    // temporary folder is reached through a link.
    EXPECT_EQ(std::filesystem::path(m_log.folderAtInit), std::filesystem::canonical(m_dir));
    ASSERT_EQ(m_log.pathsAtFileOk.size(), 2u);
    EXPECT_EQ(std::filesystem::path(m_log.pathsAtFileOk[0]).filename(), "c.md");
    EXPECT_EQ(std::filesystem::path(m_buffer), std::filesystem::canonical(m_dir) / "a.txt");
}

// The template adds a check box that could take the focus or shift the window, yet the name field
// must have the focus and the dialog must be centred at 360, 290. The hook cancels after looking,
// so the call returns false.
TEST_F(CommDlgFileHookTest, WithATemplateTheDialogIsCentredOnItsOwnerAndTakesTheNameFirst)
{
    HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40,
                                 600, 500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    m_ofn.hwndOwner = owner;
    UseChildTemplate();
    m_log.look = true;
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    DestroyWindow(owner);
    EXPECT_TRUE(m_log.nameHasFocus);
    const RECT& r = m_log.placed;
    EXPECT_NEAR((r.left + r.right) / 2, 60 + 300, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 40 + 250, 1);
}

// An answer given by a test takes the same path as a typed name: the file is checked first, then
// the hook gets CDN_FILEOK. A missing file therefore brings one message box and no CDN_FILEOK, and
// a refusal by the hook brings no box.
TEST_F(CommDlgFileHookTest, TestAnswerRunsThroughTheTemplateAndTheHook)
{
    const struct
    {
        const char* name;
        int refusals;
        const char* file;
        BOOL result;
    } cases[] = {
        {"accepted", 0, "b.txt", TRUE},
        {"refused by the hook", 1, "b.txt", FALSE},
        {"missing file", 0, "none.txt", FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so g_log still points to the log in use.
        m_log = HookLog();
        m_log.refusals = c.refusals;
        // The block is made once and serves all rounds; making it again would lose the handle that
        // TearDown frees.
        if (!m_template)
            UseChildTemplate();
        std::memset(m_buffer, 0, sizeof(m_buffer));
        int boxes = 0;
        platform::SetMessageBoxHook([&](HWND, const char*, const char*, UINT) {
            ++boxes;
            return IDOK;
        });
        Answer({c.file});
        EXPECT_EQ(GetOpenFileName(&m_ofn), c.result);
        platform::SetMessageBoxHook({});
        EXPECT_TRUE(m_log.templateControl);
        EXPECT_EQ(m_request.kind, platform::CommonDialog::Open);
        EXPECT_EQ(boxes, std::string(c.file) == "none.txt" ? 1 : 0);
        if (c.result) {
            EXPECT_EQ(std::filesystem::path(m_buffer).filename(), c.file);
        }
        EXPECT_EQ(m_log.pathsAtFileOk.size(), std::string(c.file) == "none.txt" ? 0u : 1u);
    }
}

} // namespace

namespace {

// A window of the owner had the keyboard, and Ctrl+S opened the dialog: once it closes, that
// window has the keyboard again and the keys typed next are text, not Ctrl shortcuts. Both
// with an answer given in place of the dialog and with the toolkit's dialog shown.
class CommDlgFileFocusTest : public CommDlgFileTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CommDlgFileFocusTest, ClosingGivesTheKeyboardBackWithTheShortcutsModifierLetGo)
{
    const bool bReal = GetParam();
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, owner,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner && edit);
    SetActiveWindow(owner);
    SetFocus(edit);
    platform::PumpMessages();
    ASSERT_EQ(GetFocus(), edit);
    // Holds Ctrl down as the shortcut did. The test does not release it before the check below, so
    // closing the dialog has to leave it up.
    platform::SetTestKeyState(VK_CONTROL, true);

    const std::string path = m_dir + "/saved.txt";
    bool ownerDisabled = false;
    if (bReal) {
        platform::AnswerNextFileDialog(path);
        ownerDisabled = true; // the toolkit's modal dialog blocks the owner itself
    } else {
        platform::SetCommonDialogHook(
            [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                ownerDisabled = !IsWindowEnabled(owner);
                answer.files = {path};
                return true;
            });
    }
    m_ofn.hwndOwner = owner;
    ASSERT_TRUE(GetSaveFileNameA(&m_ofn));
    platform::PumpMessages();
    EXPECT_STREQ(m_buffer, path.c_str());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), edit);
    // GetKeyState sets the top bit for a key that is down, which makes the value negative.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "Ctrl was let go while the dialog was open";

    // A plain A key gives a lower case "a". If Ctrl still counted as held, the stroke would be a
    // shortcut and the field would stay empty.
    platform::SendTestKeyStroke(edit, 'A');
    platform::PumpMessages();
    char text[16] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "a");
    DestroyWindow(owner);
    // The simulated keyboard state outlives the window, so it is reset for the tests that follow.
    platform::ResetTestKeyState();
}

// Bool runs the test with false and then true, which the function below names "Hooked" and
// "Shown".
INSTANTIATE_TEST_SUITE_P(HookAndDialog, CommDlgFileFocusTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Shown" : "Hooked";
                         });

} // namespace
