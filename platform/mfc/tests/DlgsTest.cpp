/*
 * Checks the MFC wrappers of the common dialogs: file, colour, font, find and replace, print and
 * page setup. For most of them a hook plays the user: it receives the request, fills in an answer
 * and returns true for OK or false for Cancel, and the test then reads the result through the
 * dialog's accessors. The hook must be set before DoModal and removed afterwards, because it
 * refers to objects of the running test. Find and replace works differently: it is a modeless
 * window that is clicked with simulated mouse input and reports to its owner through a registered
 * message.
 */
#include <afxdlgs.h>
#include <dlgs.h>
#include <stdlib.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DlgsTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::SetCommonDialogHook({}); }

    // The list is copied into the hook, which runs after this function has returned. m_request
    // keeps the latest request, so a test can check what the dialog asked for.
    void Answer(std::vector<std::string> files)
    {
        platform::SetCommonDialogHook([this, files](const platform::CommonDialogRequest& request,
                                                    platform::CommonDialogAnswer& answer) {
            m_request = request;
            answer.files = files;
            return true;
        });
    }

    platform::CommonDialogRequest m_request;
};

TEST_F(DlgsTest, FileDialogConvertsTheBarSeparatedFilter)
{
    // FALSE makes this a Save dialog. The hook answers without an extension, and the default one
    // turns /maps/plan into /maps/plan.px8.
    CFileDialog dialog(FALSE, _T("px8"), _T("/maps/plan"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       _T("Pravex files (*.px8)|*.px8|All files|*|"));
    Answer({"/maps/plan"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Pravex files (*.px8)", "*.px8"}, {"All files", "*"}};
    EXPECT_EQ(m_request.filters, filters);
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Save);
    EXPECT_EQ(m_request.fileName, "plan");
    EXPECT_EQ(dialog.GetPathName(), _T("/maps/plan.px8"));
    EXPECT_EQ(dialog.GetFileName(), _T("plan.px8"));
    EXPECT_EQ(dialog.GetFileExt(), _T("px8"));
    EXPECT_EQ(dialog.GetFileTitle(), _T("plan"));
    EXPECT_EQ(dialog.GetFolderPath(), _T("/maps"));
}

TEST_F(DlgsTest, FileDialogFilterWithoutClosingBarStillEnds)
{
    // No bar ends this filter, so the last pattern stops with the string; the pair must be neither
    // lost nor followed by an empty one.
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, _T("Text|*.txt"));
    Answer({"/a.txt"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_request.filters.size(), 1u);
    EXPECT_EQ(m_request.filters[0].second, "*.txt");
}

TEST_F(DlgsTest, FileDialogIteratesAMultipleSelection)
{
    // The same object runs twice, so the second result has to replace the first. Win32 returns
    // several files as a folder followed by names but a single file as a full path, hence both
    // cases.
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    const std::pair<std::vector<std::string>, std::vector<CString>> cases[] = {
        {{"/maps/a.ndp", "/maps/b.ndp"}, {_T("/maps/a.ndp"), _T("/maps/b.ndp")}},
        {{"/maps/a.ndp"}, {_T("/maps/a.ndp")}}};
    for (const auto& [files, expected] : cases) {
        SCOPED_TRACE(files.size());
        Answer(files);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        std::vector<CString> names;
        for (POSITION pos = dialog.GetStartPosition(); pos;)
            names.push_back(dialog.GetNextPathName(pos));
        EXPECT_EQ(names, expected);
    }
}

TEST_F(DlgsTest, FileDialogCancelGivesIdCancel)
{
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) { return false; });
    CFileDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetStartPosition(), nullptr);
}

TEST_F(DlgsTest, FileDialogIsKnownToTheRunTimeClassSystem)
{
    CFileDialog dialog(TRUE);
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCommonDialog)));
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
}

} // namespace

namespace {

TEST_F(DlgsTest, ColorDialogSharesTheSavedCustomColors)
{
    CColorDialog dialog(RGB(10, 20, 30));
    EXPECT_EQ(dialog.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    COLORREF start = 0;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            start = answer.color;
            answer.color = RGB(1, 2, 3);
            // This entry has to arrive in the static array that colour dialogs share, so that it
            // outlives this dialog.
            answer.customColors[2] = RGB(4, 5, 6);
            return true;
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(start, RGB(10, 20, 30));
    EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[2], RGB(4, 5, 6));
}

TEST_F(DlgsTest, FontDialogStartsFromTheGivenFontAndAnswersItsAccessors)
{
    LOGFONT initial = {};
    initial.lfHeight = -13;
    std::strcpy(initial.lfFaceName, "Tahoma");
    CFontDialog dialog(&initial);
    platform::CommonDialogAnswer start;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            // Copied before the changes below, so it holds what the dialog offered. The face name
            // is left alone and has to come back as given.
            start = answer;
            answer.font.lfWeight = FW_BOLD;
            answer.font.lfHeight = -16;
            answer.color = RGB(0, 128, 0);
            return true;
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(start.font.lfFaceName, "Tahoma");
    EXPECT_EQ(dialog.GetFaceName(), _T("Tahoma"));
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_FALSE(dialog.IsItalic());
    // GetSize counts tenths of a point: a height of -16 means 16 pixels, which is 12 points at 96
    // dpi, so 120.
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 128, 0));
    LOGFONT current;
    dialog.GetCurrentFont(&current);
    EXPECT_EQ(current.lfHeight, -16);
}

} // namespace

namespace {

// The number is assigned at run time, so the message map refers to this variable, which needs
// static storage, instead of a constant.
const UINT g_nFindMsg = ::RegisterWindowMessage(FINDMSGSTRING);

// What the owner learnt from one notice, read through the notifier as a program reads it.
struct FindNotice
{
    CFindReplaceDialog* pNotifier;
    bool findNext, replace, replaceAll, terminating, matchCase, wholeWord;
    CString find, replaceWith;
};

class CFindOwner : public CWnd
{
public:
    std::vector<FindNotice> m_notices;

protected:
    // Reads everything during the call, since the answers belong to the current notice and the
    // dialog may be gone later. A notice without a notifier is still stored, with its flags false.
    afx_msg LRESULT OnFindReplace(WPARAM, LPARAM lParam)
    {
        CFindReplaceDialog* pDlg = CFindReplaceDialog::GetNotifier(lParam);
        FindNotice n{pDlg, false, false, false, false, false, false, CString(), CString()};
        if (pDlg)
            n = {pDlg,
                 pDlg->FindNext() != FALSE,
                 pDlg->ReplaceCurrent() != FALSE,
                 pDlg->ReplaceAll() != FALSE,
                 pDlg->IsTerminating() != FALSE,
                 pDlg->MatchCase() != FALSE,
                 pDlg->MatchWholeWord() != FALSE,
                 pDlg->GetFindString(),
                 pDlg->GetReplaceString()};
        m_notices.push_back(n);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFindOwner, CWnd)
ON_REGISTERED_MESSAGE(g_nFindMsg, OnFindReplace)
END_MESSAGE_MAP()

// A dialog class as programs derive it: its own initialisation, commands seen first.
class CRecordingFindDialog : public CFindReplaceDialog
{
public:
    // pDeleted must outlive the dialog. The destructor sets it, which is how a test notices that
    // the dialog has deleted itself.
    explicit CRecordingFindDialog(bool* pDeleted)
        : m_pDeleted(pDeleted)
    {}
    ~CRecordingFindDialog() override { *m_pDeleted = true; }

    int m_nInits = 0;
    std::vector<UINT> m_commands;

protected:
    // The base call runs first so that its setup cannot undo the focus. FALSE tells the dialog
    // manager that the focus is set; TRUE would let it choose the control.
    BOOL OnInitDialog() override
    {
        ++m_nInits;
        CFindReplaceDialog::OnInitDialog();
        GetDlgItem(edt2)->SetFocus();
        return FALSE;
    }
    // BN_CLICKED is 0, while edit notices carry other codes in the high word, so changing a text
    // is not logged. Recording precedes the base call, because handling Cancel can delete this
    // object.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            m_commands.push_back(LOWORD(wParam));
        return CFindReplaceDialog::OnCommand(wParam, lParam);
    }

private:
    bool* m_pDeleted;
};

class FindReplaceDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_VISIBLE, 10,
                                     10, 300, 200, nullptr, nullptr));
    }
    // m_bDeleted is tested first, as m_pDlg dangles once the dialog has deleted itself. Leftover
    // messages are then pumped out and temporary CWnd objects, such as those from GetDlgItem, are
    // freed, so they do not reach the next test.
    void TearDown() override
    {
        if (!m_bDeleted && m_pDlg && m_pDlg->GetSafeHwnd())
            m_pDlg->DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
        CWnd::DeleteTempMap();
    }

    // Both rectangles are in screen coordinates, so the difference is relative to the dialog's
    // frame: a centre at 210 and a frame at 150 give 60. Pumping lets the click take effect before
    // returning, after which the dialog may be gone. A failed assertion leaves just this helper,
    // not the test.
    void Click(int id)
    {
        CRect frame, box;
        m_pDlg->GetWindowRect(&frame);
        m_pDlg->GetDlgItem(id)->GetWindowRect(&box);
        ASSERT_TRUE(platform::SendTestClick(m_pDlg->GetSafeHwnd(), platform::TestButton::Left,
                                            box.CenterPoint().x - frame.left,
                                            box.CenterPoint().y - frame.top));
        platform::PumpMessages();
    }

    CFindOwner m_owner;
    bool m_bDeleted = false;
    CRecordingFindDialog* m_pDlg = nullptr;
};

TEST_F(FindReplaceDialogTest, NoticesNameTheirDialogAndItDeletesItselfWhenClosed)
{
    m_pDlg = new CRecordingFindDialog(&m_bDeleted);
    ASSERT_TRUE(
        m_pDlg->Create(FALSE, _T("cat"), _T("dog"), FR_HIDEUPDOWN | FR_MATCHCASE, &m_owner));
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pDlg->GetSafeHwnd()), m_pDlg);
    EXPECT_EQ(m_pDlg->m_nInits, 1);
    EXPECT_EQ(::GetFocus(), m_pDlg->GetDlgItem(edt2)->GetSafeHwnd()); // its OnInitDialog's focus
    EXPECT_EQ(m_pDlg->IsDlgButtonChecked(chx2), BST_CHECKED);

    // Replaces the preset "cat", so the notices show that the search text is read from the edit
    // and not from the arguments of Create.
    m_pDlg->SetDlgItemText(edt1, _T("mouse"));
    Click(IDOK);
    Click(psh1);
    Click(psh2);
    ASSERT_EQ(m_owner.m_notices.size(), 3u);
    for (const FindNotice& n : m_owner.m_notices) {
        EXPECT_EQ(n.pNotifier, m_pDlg);
        EXPECT_TRUE(n.matchCase);
        EXPECT_FALSE(n.wholeWord);
        EXPECT_EQ(n.find, _T("mouse"));
        EXPECT_EQ(n.replaceWith, _T("dog"));
    }
    EXPECT_TRUE(m_owner.m_notices[0].findNext);
    EXPECT_TRUE(m_owner.m_notices[1].replace);
    EXPECT_TRUE(m_owner.m_notices[2].replaceAll);
    EXPECT_EQ(m_pDlg->m_commands, (std::vector<UINT>{IDOK, psh1, psh2}));

    // Closing deletes the dialog, so from here on m_pDlg is not used and the flag gives the
    // result.
    Click(IDCANCEL);
    ASSERT_EQ(m_owner.m_notices.size(), 4u);
    EXPECT_TRUE(m_owner.m_notices[3].terminating);
    EXPECT_TRUE(m_bDeleted);
}

TEST_F(FindReplaceDialogTest, NotifierIsNullForAForeignStructure)
{
    // Belongs to no CFindReplaceDialog, like the structure of a plain FindText call; the lookup
    // must then give null, which OnFindReplace relies on.
    FINDREPLACE other = {};
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(reinterpret_cast<LPARAM>(&other)), nullptr);
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(0), nullptr);
}

TEST_F(FindReplaceDialogTest, FailedCreateLeavesTheObjectToTheCaller)
{
    m_pDlg = new CRecordingFindDialog(&m_bDeleted);
    // FR_ENABLETEMPLATE makes this name count, and no such template is expected to exist. The
    // dialog deletes itself when its window closes; here no window came up, so the caller has to
    // delete it.
    m_pDlg->m_fr.lpTemplateName = _T("NoSuchTemplate");
    EXPECT_FALSE(m_pDlg->Create(TRUE, _T("x"), nullptr, FR_ENABLETEMPLATE, &m_owner));
    EXPECT_FALSE(m_bDeleted);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
    delete m_pDlg;
    EXPECT_TRUE(m_bDeleted);
}

} // namespace

namespace {

class PrintDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::SetCommonDialogHook({}); }

    // Presets the printer and runs change last, so a test sets just what it cares about and may
    // override the printer. m_asked shows whether a dialog was requested at all.
    template <class Change> void Answer(Change change)
    {
        platform::SetCommonDialogHook([this, change](const platform::CommonDialogRequest& request,
                                                     platform::CommonDialogAnswer& answer) {
            m_request = request;
            ++m_asked;
            answer.printer = "Print to PDF file";
            change(answer);
            return true;
        });
    }

    platform::CommonDialogRequest m_request;
    int m_asked = 0;
};

TEST_F(PrintDialogTest, PrintSetupChoosesThePrinterAndItsSettings)
{
    // TRUE selects Print Setup, which yields settings but no device context.
    CPrintDialog dialog(TRUE, 0x0014000C); // as the Print Setup command asks for it
    Answer([](platform::CommonDialogAnswer& answer) {
        answer.landscape = true;
        answer.copies = 4;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(m_request.flags & PD_PRINTSETUP);
    EXPECT_FALSE(m_request.flags & PD_RETURNDC);
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
    EXPECT_EQ(dialog.GetDeviceName(), _T("Print to PDF file"));
    EXPECT_EQ(dialog.GetDriverName(), _T("winspool"));
    EXPECT_FALSE(dialog.GetPortName().IsEmpty());
    // GetDevMode locks the block, hence the unlock below. Both global blocks are left to the
    // caller, who frees them at the end.
    LPDEVMODE pDevMode = dialog.GetDevMode();
    ASSERT_NE(pDevMode, nullptr);
    EXPECT_EQ(pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
    ::GlobalUnlock(dialog.m_pd.hDevMode);
    EXPECT_EQ(dialog.GetCopies(), 4); // kept in the DEVMODE with PD_USEDEVMODECOPIES
    ::GlobalFree(dialog.m_pd.hDevMode);
    ::GlobalFree(dialog.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, PrintDialogReturnsItsRangeAndADc)
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES);
    dialog.m_pd.nMinPage = 1;
    dialog.m_pd.nMaxPage = 6;
    // Page numbers count only when a page range is chosen; with PD_ALLPAGES the answer is -1.
    EXPECT_EQ(dialog.GetFromPage(), -1);
    Answer([](platform::CommonDialogAnswer& answer) {
        answer.printRange = PD_PAGENUMS;
        answer.fromPage = 2;
        answer.toPage = 5;
        answer.copies = 2;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.PrintRange());
    EXPECT_FALSE(dialog.PrintAll());
    EXPECT_FALSE(dialog.PrintSelection());
    EXPECT_EQ(dialog.GetFromPage(), 2);
    EXPECT_EQ(dialog.GetToPage(), 5);
    EXPECT_EQ(dialog.GetCopies(), 2);
    HDC hDC = dialog.GetPrinterDC();
    ASSERT_NE(hDC, nullptr);
    EXPECT_EQ(::GetDeviceCaps(hDC, TECHNOLOGY), DT_RASPRINTER);
    ::DeleteDC(hDC);
    ::GlobalFree(dialog.m_pd.hDevMode);
    ::GlobalFree(dialog.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, DefaultsNeedNoDialogAndMakeAPrinterDc)
{
    CPrintDialog dialog(TRUE);
    // Installed so that an unwanted dialog would be counted; GetDefaults must not reach it.
    Answer([](platform::CommonDialogAnswer&) {});
    ASSERT_TRUE(dialog.GetDefaults());
    EXPECT_EQ(m_asked, 0);
    EXPECT_FALSE(dialog.GetDeviceName().IsEmpty());
    // Left set, this flag would keep a later DoModal from showing the dialog.
    EXPECT_FALSE(dialog.m_pd.Flags & PD_RETURNDEFAULT);
    HDC hDC = dialog.CreatePrinterDC();
    ASSERT_NE(hDC, nullptr);
    EXPECT_EQ(dialog.m_pd.hDC, hDC);
    EXPECT_GT(::GetDeviceCaps(hDC, HORZRES), 0);
    ::DeleteDC(hDC);
    ::GlobalFree(dialog.m_pd.hDevMode);
    ::GlobalFree(dialog.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, PageSetupGivesMarginsAndPaperInItsUnit)
{
    CPageSetupDialog dialog(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS);
    // Lengths are hundredths of a millimetre: 1500 is 15 mm, and the paper of 21000 by 29700 is
    // 210 by 297 mm, which is A4. The hook changes just the left margin, so the other three have
    // to come through from here.
    dialog.m_psd.rtMargin = {1500, 1500, 1500, 1500};
    Answer([](platform::CommonDialogAnswer& answer) {
        answer.paper = {21000, 29700};
        answer.margins.left = 3000;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPaperSize(), CSize(21000, 29700));
    CRect margins, minimum;
    dialog.GetMargins(&margins, &minimum);
    EXPECT_EQ(margins, CRect(3000, 1500, 1500, 1500));
    EXPECT_EQ(minimum, CRect(0, 0, 0, 0));
    dialog.GetMargins(nullptr, nullptr);
    EXPECT_EQ(dialog.GetDeviceName(), _T("Print to PDF file"));
    LPDEVMODE pDevMode = dialog.GetDevMode();
    ASSERT_NE(pDevMode, nullptr);
    EXPECT_EQ(pDevMode->dmPaperSize, DMPAPER_A4);
    ::GlobalUnlock(dialog.m_psd.hDevMode);
    HDC hDC = dialog.CreatePrinterDC();
    ASSERT_NE(hDC, nullptr);
    // HORZSIZE is in millimetres, so the device context has to follow the chosen paper: 21000 /
    // 100 = 210.
    EXPECT_EQ(::GetDeviceCaps(hDC, HORZSIZE), 210);
    ::DeleteDC(hDC);
}

} // namespace

namespace {

// A child template with a "Preview" check box 1203, as picture browsers add below the dialog.
HGLOBAL PreviewTemplate()
{
    std::vector<BYTE> bytes;
    const auto word = [&](DWORD v) {
        bytes.push_back(static_cast<BYTE>(v));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    };
    const auto dword = [&](DWORD v) {
        word(v & 0xFFFF);
        word(v >> 16);
    };
    // This is the older DLGTEMPLATE layout, with the style first and no version. The header takes
    // 24 bytes: two double words, the count, four numbers for the rectangle and three zeros for
    // menu, class and title.
    dword(WS_CHILD | WS_VISIBLE | DS_CONTROL);
    dword(0);
    word(1);
    for (int v : {0, 0, 200, 20, 0, 0, 0})
        word(static_cast<DWORD>(v));
    while (bytes.size() % 4)
        bytes.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP);
    dword(0);
    for (int v : {5, 5, 60, 10, 1203, 0xFFFF, 0x80})
        word(static_cast<DWORD>(v));
    for (char c : std::string("Preview"))
        word(static_cast<BYTE>(c));
    word(0);
    word(0);
    // The block passes to the caller, who must free it. Moveable memory has to be locked to get an
    // address for the copy.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    return block;
}

class CPreviewFileDialog : public CFileDialog
{
public:
    explicit CPreviewFileDialog(HGLOBAL hTemplate)
        : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      _T("Pictures|*.png|All files|*.*||"))
    {
        // With this flag hInstance is taken as the memory block holding the template, not as a
        // module. The block must stay allocated while the dialog runs.
        m_ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
        m_ofn.hInstance = static_cast<HINSTANCE>(hTemplate);
    }

    std::vector<std::string> m_events;
    CString m_pathAtChange;
    bool m_bPreviewBox = false;

protected:
    BOOL OnInitDialog() override
    {
        m_events.push_back("init");
        m_bPreviewBox = GetDlgItem(1203) != nullptr;
        return CFileDialog::OnInitDialog();
    }
    void OnInitDone() override { m_events.push_back("initdone"); }
    void OnFolderChange() override { m_events.push_back("folder"); }
    void OnFileNameChange() override
    {
        m_events.push_back("change");
        m_pathAtChange = GetPathName();
    }
    // A nonzero result refuses the file; the test expects such a run to end with IDCANCEL.
    BOOL OnFileNameOK() override
    {
        m_events.push_back("ok");
        return GetFileExt() == _T("md"); // refuses notes
    }
};

class FileDialogTemplateTest : public DlgsTest
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "dlgs-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        for (const char* name : {"a.png", "b.md"})
            std::fclose(std::fopen((m_dir + "/" + name).c_str(), "w"));
        m_hTemplate = PreviewTemplate();
    }
    void TearDown() override
    {
        ::GlobalFree(m_hTemplate);
        std::filesystem::remove_all(m_dir);
        DlgsTest::TearDown();
    }

    std::string m_dir;
    HGLOBAL m_hTemplate = nullptr;
};

TEST_F(FileDialogTemplateTest, TemplateDialogReachesTheVirtualsAndGivesThePath)
{
    const struct
    {
        const char* file;
        INT_PTR result;
    } cases[] = {{"a.png", IDOK}, {"b.md", IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CPreviewFileDialog dialog(m_hTemplate);
        Answer({m_dir + "/" + c.file});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(dialog.m_bPreviewBox);
        const std::vector<std::string> events = {"init", "initdone", "folder", "change", "ok"};
        EXPECT_EQ(dialog.m_events, events);
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
        // The temporary folder may be reached through a symbolic link; canonical gives the real
        // path that the dialog is expected to report.
        const CString expected = (std::filesystem::canonical(m_dir) / c.file).c_str();
        EXPECT_EQ(dialog.m_pathAtChange, expected);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName(), expected);
        }
    }
}

} // namespace
