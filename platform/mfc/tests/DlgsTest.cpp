#include <afxdlgs.h>
#include <dlgs.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DlgsTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::SetCommonDialogHook({}); }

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
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, _T("Text|*.txt"));
    Answer({"/a.txt"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_request.filters.size(), 1u);
    EXPECT_EQ(m_request.filters[0].second, "*.txt");
}

TEST_F(DlgsTest, FileDialogIteratesAMultipleSelection)
{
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
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_EQ(dialog.GetColor(), RGB(0, 128, 0));
    LOGFONT current;
    dialog.GetCurrentFont(&current);
    EXPECT_EQ(current.lfHeight, -16);
}

} // namespace

namespace {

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
    explicit CRecordingFindDialog(bool* pDeleted)
        : m_pDeleted(pDeleted)
    {}
    ~CRecordingFindDialog() override { *m_pDeleted = true; }

    int m_nInits = 0;
    std::vector<UINT> m_commands;

protected:
    BOOL OnInitDialog() override
    {
        ++m_nInits;
        CFindReplaceDialog::OnInitDialog();
        GetDlgItem(edt2)->SetFocus();
        return FALSE;
    }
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
    void TearDown() override
    {
        if (!m_bDeleted && m_pDlg && m_pDlg->GetSafeHwnd())
            m_pDlg->DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
        CWnd::DeleteTempMap();
    }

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

    Click(IDCANCEL);
    ASSERT_EQ(m_owner.m_notices.size(), 4u);
    EXPECT_TRUE(m_owner.m_notices[3].terminating);
    EXPECT_TRUE(m_bDeleted);
}

TEST_F(FindReplaceDialogTest, NotifierIsNullForAForeignStructure)
{
    FINDREPLACE other = {};
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(reinterpret_cast<LPARAM>(&other)), nullptr);
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(0), nullptr);
}

TEST_F(FindReplaceDialogTest, FailedCreateLeavesTheObjectToTheCaller)
{
    m_pDlg = new CRecordingFindDialog(&m_bDeleted);
    m_pDlg->m_fr.lpTemplateName = _T("NoSuchTemplate");
    EXPECT_FALSE(m_pDlg->Create(TRUE, _T("x"), nullptr, FR_ENABLETEMPLATE, &m_owner));
    EXPECT_FALSE(m_bDeleted);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
    delete m_pDlg;
    EXPECT_TRUE(m_bDeleted);
}

} // namespace
