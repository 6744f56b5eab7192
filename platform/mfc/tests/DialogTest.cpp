/*
 * Checks how CDialog opens, exchanges data with its controls, validates input and closes, using
 * templates built in memory instead of loaded from resources. A test gives a dialog its template
 * and, for most modal runs, a script of messages that the dialog posts to itself while it
 * initialises. The modal loop then plays the script, whose last message has to close the dialog,
 * or DoModal would not return. Results are read back from the dialog's log and members. Message
 * boxes go to a hook installed by the fixture, which records and answers them.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int IDC_COUNT = 1001;
constexpr int IDC_NAME = 1002;
// Lets a script change a field during a modal run: a script entry carries numbers, not text, so
// wParam selects the field and the string.
constexpr UINT WM_FIX_INPUT = WM_APP + 20;

// A DLGTEMPLATEEX in memory: an int edit, a text edit, OK and Cancel.
class CTemplateBuilder
{
public:
    // Writes the header. A missing or extra word here would shift everything behind it, so order
    // and widths must stay as they are.
    CTemplateBuilder(DWORD style, short cx, short cy, const char16_t* title)
    {
        Word(1);      // version
        Word(0xFFFF); // extended template
        DWord(0);     // help id
        DWord(0);     // extended style
        // DS_SETFONT announces the font fields after the title. They are written whatever style
        // the caller passes, so the flag is forced on to match.
        DWord(style | DS_SETFONT);
        // The count sits at byte 16, after two words and three double words. The three zeros that
        // follow are the count, x and y.
        m_countAt = m_bytes.size();
        Word(0);
        Word(0);
        Word(0);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0); // no menu
        Word(0); // the dialog class
        Text(title);
        Word(8);   // point size
        Word(400); // weight
        m_bytes.push_back(0);
        m_bytes.push_back(1);
        Text(u"MS Shell Dlg");
    }

    void Control(WORD atom, DWORD style, short x, short y, short cx, short cy, int id,
                 const char16_t* text)
    {
        // A control has to begin on a DWORD boundary, while the text before it may end between
        // two: 50 bytes are padded to 52.
        Align();
        DWord(0); // help id
        DWord(0); // extended style
        DWord(style | WS_CHILD | WS_VISIBLE);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        DWord(static_cast<DWORD>(id));
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0); // no creation data
        ++m_nControls;
        std::memcpy(&m_bytes[m_countAt], &m_nControls, sizeof(WORD));
    }

    // Copies the bytes into DWORD storage, because a byte vector promises no such alignment. The
    // size is rounded up, so 50 bytes get 13 DWORDs. The pointer belongs to the builder and can
    // become invalid when Data runs again after more controls were added.
    LPCDLGTEMPLATE Data()
    {
        m_aligned.assign(m_bytes.size() / sizeof(DWORD) + 1, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<LPCDLGTEMPLATE>(m_aligned.data());
    }

private:
    void Word(WORD w)
    {
        m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void DWord(DWORD d)
    {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char16_t* text)
    {
        for (const char16_t* p = text; *p; ++p)
            Word(static_cast<WORD>(*p));
        Word(0);
    }
    void Align()
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }

    std::vector<BYTE> m_bytes;
    std::vector<DWORD> m_aligned;
    size_t m_countAt = 0;
    WORD m_nControls = 0;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kComboBoxAtom = 0x0085;

// The builder is made on the first call and is not deleted, so the returned template stays valid
// while dialogs use it.
LPCDLGTEMPLATE CountTemplate()
{
    static CTemplateBuilder* builder = [] {
        auto* b = new CTemplateBuilder(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 160, 80,
                                       u"Count");
        // Added first, so this edit leads the tab order and receives the initial focus.
        b->Control(kEditAtom, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 60, 14, IDC_COUNT,
                   u"");
        b->Control(kEditAtom, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 25, 60, 14, IDC_NAME,
                   u"");
        b->Control(kButtonAtom, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 7, 50, 14, IDOK, u"OK");
        b->Control(kButtonAtom, WS_TABSTOP | BS_PUSHBUTTON, 100, 25, 50, 14, IDCANCEL, u"Cancel");
        return b;
    }();
    return builder->Data();
}

class CCountDialog : public CDialog
{
public:
    int m_nCount = 3;
    CString m_strName = "first";
    std::vector<std::string> m_log;
    // Posted to the dialog when it opens, in this order.
    std::vector<std::pair<UINT, WPARAM>> m_script;
    CString m_strBadCount;

    // The base call comes first because it runs the exchange that fills the fields; the log then
    // shows what the controls hold, not the members. The script is posted rather than sent, so it
    // waits until a message loop runs after initialisation.
    BOOL OnInitDialog() override
    {
        const BOOL bResult = CDialog::OnInitDialog();
        CString text;
        GetDlgItem(IDC_COUNT)->GetWindowText(text);
        m_log.push_back("init:" + std::string(text.GetString()));
        GetDlgItem(IDC_NAME)->GetWindowText(text);
        m_log.push_back("init:" + std::string(text.GetString()));
        // Keys go where a person would type them: into the first field.
        for (const auto& [message, wParam] : m_script)
            ::PostMessage(message == WM_KEYDOWN ? GetDlgItem(IDC_COUNT)->m_hWnd : m_hWnd, message,
                          wParam, 0);
        return bResult;
    }

    // Logs before the base class gets the message, since that hands it to the dialog manager,
    // which consumes Enter and Escape. Keys are posted to the edit, and pre-translation walks up
    // from there to this dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            m_log.push_back("pre:" + std::to_string(pMsg->wParam));
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    // Serves both directions. Each check directly follows the transfer of its field, because a
    // failed check refers to the control exchanged last. Failure leaves the function by an
    // exception: a count of 12 is already in m_nCount by then, and the name is not looked at.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 10);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 5);
    }
    // Logged before the base call, so a refused attempt counts too. The base class closes the
    // dialog only if the fields can be read back.
    void OnOK() override
    {
        m_log.push_back("ok");
        CDialog::OnOK();
    }
    afx_msg LRESULT OnFixInput(WPARAM wParam, LPARAM)
    {
        static const char* const texts[] = {"7", "12", "abc", "Größe", "Größer"};
        // Values from 100 on mean the name field, and the remainder indexes the texts: 0 puts "7"
        // into the count, 103 puts "Größe" into the name. The remainder must stay between 0 and 4.
        const int nField = wParam >= 100 ? IDC_NAME : IDC_COUNT;
        GetDlgItem(nField)->SetWindowText(texts[wParam % 100]);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountDialog, CDialog)
ON_MESSAGE(WM_FIX_INPUT, OnFixInput)
END_MESSAGE_MAP()

constexpr int IDC_CHECK = 1101;
constexpr int IDC_RADIO_FIRST = 1102; // three radio buttons
constexpr int IDC_LIST = 1105;
constexpr int IDC_PICK = 1106;  // a drop-down list
constexpr int IDC_TYPED = 1107; // a drop-down with an edit part

LPCDLGTEMPLATE ControlsTemplate()
{
    static CTemplateBuilder* builder = [] {
        auto* b = new CTemplateBuilder(WS_POPUP | WS_CAPTION, 200, 120, u"Controls");
        b->Control(kButtonAtom, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 60, 10, IDC_CHECK, u"Check");
        // WS_GROUP starts the radio group, which runs up to the next control with that style;
        // DDX_Radio walks this range.
        b->Control(kButtonAtom, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 20, 60, 10,
                   IDC_RADIO_FIRST, u"One");
        b->Control(kButtonAtom, BS_AUTORADIOBUTTON, 7, 32, 60, 10, IDC_RADIO_FIRST + 1, u"Two");
        b->Control(kButtonAtom, BS_AUTORADIOBUTTON, 7, 44, 60, 10, IDC_RADIO_FIRST + 2, u"Three");
        // WS_GROUP here ends the radio group. Neither this list nor the combo boxes sort, so items
        // keep the order of insertion and index 1 is Beta.
        b->Control(kListBoxAtom, WS_GROUP | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 80, 7, 60, 40,
                   IDC_LIST, u"");
        b->Control(kComboBoxAtom, WS_TABSTOP | CBS_DROPDOWNLIST, 80, 55, 60, 60, IDC_PICK, u"");
        b->Control(kComboBoxAtom, WS_TABSTOP | CBS_DROPDOWN, 80, 75, 60, 60, IDC_TYPED, u"");
        return b;
    }();
    return builder->Data();
}

class CControlsDialog : public CDialog
{
public:
    int m_nCheck = 1;
    // Zero-based position within the group, so 2 is the third button; -1 means none.
    int m_nRadio = 2;
    int m_nList = 1;
    CString m_strPick = "Beta";
    CString m_strTyped = "free text";
    CWnd m_check;

    BOOL OnInitDialog() override
    {
        // Filled before the base call, because that runs the exchange: index 1 and "Beta" can be
        // selected only once the items exist.
        for (const char* item : {"Alpha", "Beta", "Gamma"}) {
            SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(IDC_PICK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(IDC_TYPED, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return CDialog::OnInitDialog();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_CHECK, m_check);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        DDX_Radio(pDX, IDC_RADIO_FIRST, m_nRadio);
        DDX_LBIndex(pDX, IDC_LIST, m_nList);
        DDX_CBString(pDX, IDC_PICK, m_strPick);
        DDX_CBString(pDX, IDC_TYPED, m_strTyped);
    }
};

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers at once, so a prompt cannot block a test. Both vectors grow together, and the
        // same index describes the same box.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT type) {
            m_boxes.emplace_back(text);
            m_boxTypes.push_back(type);
            return IDOK;
        });
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 300, nullptr, nullptr));
    }
    // The hook captures the fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::SetMessageBoxHook(nullptr);
    }

    CWnd m_parent;
    std::vector<std::string> m_boxes;
    std::vector<UINT> m_boxTypes;
};

TEST_F(DialogTest, DoModalShowsMemberValuesAndReturnsThemOnOk)
{
    CCountDialog dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(CountTemplate(), &m_parent));
    dlg.m_script = {{WM_FIX_INPUT, 0}, {WM_FIX_INPUT, 103}, {WM_COMMAND, IDOK}};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"init:3", "init:first", "ok"}));
    EXPECT_EQ(dlg.m_nCount, 7);
    EXPECT_EQ(dlg.m_strName, "Größe"); // five characters, more bytes
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

TEST_F(DialogTest, EnterAndEscapeReachTheDialogThroughTheModalLoop)
{
    const std::pair<WPARAM, INT_PTR> cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const auto& [vk, expected] : cases) {
        SCOPED_TRACE(vk);
        CCountDialog dlg;
        ASSERT_TRUE(dlg.InitModalIndirect(CountTemplate(), &m_parent));
        // The count is changed before the key arrives, so the outcomes differ: Enter stores 7,
        // Escape leaves the initial 3.
        dlg.m_script = {{WM_FIX_INPUT, 0}, {WM_KEYDOWN, vk}};
        EXPECT_EQ(dlg.DoModal(), expected);
        EXPECT_EQ(dlg.m_nCount, expected == IDOK ? 7 : 3);
        // The dialog manager's loop still lets the windows pre-translate first.
        ASSERT_GE(dlg.m_log.size(), 3u);
        EXPECT_EQ(dlg.m_log[2], "pre:" + std::to_string(vk));
    }
}

TEST_F(DialogTest, CancelKeepsTheMembers)
{
    CCountDialog dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(CountTemplate(), &m_parent));
    dlg.m_script = {{WM_FIX_INPUT, 0}, {WM_COMMAND, IDCANCEL}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCount, 3);
}

// Each script presses OK on bad input, corrects it and presses OK again. Had the first attempt
// closed the dialog, the second "ok" would be missing from the log.
TEST_F(DialogTest, FailedValidationKeepsTheDialogOpenAndTellsTheUser)
{
    struct Case
    {
        std::vector<std::pair<UINT, WPARAM>> script;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {{{WM_FIX_INPUT, 1}, {WM_COMMAND, IDOK}, {WM_FIX_INPUT, 0}, {WM_COMMAND, IDOK}},
         {"Please enter an integer between 1 and 10."}},
        {{{WM_FIX_INPUT, 2}, {WM_COMMAND, IDOK}, {WM_FIX_INPUT, 0}, {WM_COMMAND, IDOK}},
         {"Please enter an integer."}},
        {{{WM_FIX_INPUT, 0},
          {WM_FIX_INPUT, 104},
          {WM_COMMAND, IDOK},
          {WM_FIX_INPUT, 103},
          {WM_COMMAND, IDOK}},
         {"Please enter no more than 5 characters."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.front());
        // Cleared so that a case compares just its own box. m_boxTypes keeps growing, so its front
        // after the loop belongs to the first case.
        m_boxes.clear();
        CCountDialog dlg;
        ASSERT_TRUE(dlg.InitModalIndirect(CountTemplate(), &m_parent));
        dlg.m_script = c.script;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(m_boxes, c.boxes);
        EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"init:3", "init:first", "ok", "ok"}));
        EXPECT_EQ(dlg.m_nCount, 7);
    }
    ASSERT_FALSE(m_boxTypes.empty());
    EXPECT_EQ(m_boxTypes.front() & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(DialogTest, AfxMessageBoxLoadsMfcPromptsAndAddsAnIcon)
{
    EXPECT_EQ(AfxMessageBox(AFX_IDP_PARSE_REAL), IDOK);
    // The hook's IDOK comes back unchanged, although a Yes/No box has no OK button. No icon is
    // passed, so the one expected below follows from the buttons.
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO), IDOK);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Please enter a number.", "Save changes?"}));
    EXPECT_EQ(m_boxTypes[0], static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(m_boxTypes[1], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyed)
{
    CCountDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(CountTemplate(), &m_parent));
    ASSERT_NE(dlg.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_EQ(dlg.m_log.front(), "init:3");
    EXPECT_TRUE(m_parent.IsWindowEnabled()); // modeless: the parent stays usable
    dlg.GetDlgItem(IDC_COUNT)->SetWindowText("9");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCount, 9);
    dlg.GetDlgItem(IDC_COUNT)->SetWindowText("0");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCount, 0); // the exchange ran; the range check failed
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_COUNT)); // the faulty field has the focus
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A dialog that places itself while it initialises.
class CPlacedDialog : public CControlsDialog
{
public:
    bool m_bPlaceItself = false;

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CControlsDialog::OnInitDialog();
        if (m_bPlaceItself)
            SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return bResult;
    }
};

TEST_F(DialogTest, DialogsOpenCentredOnTheirOwnerUnlessTheyPlaceThemselves)
{
    // Puts the parent's centre at 300 + 400 / 2 = 500 and 200 + 300 / 2 = 350. The tolerance of 1
    // below allows for rounding with odd sizes.
    m_parent.SetWindowPos(nullptr, 300, 200, 400, 300, SWP_NOZORDER);
    for (const bool bPlaceItself : {false, true}) {
        SCOPED_TRACE(bPlaceItself ? "placed itself" : "left to the framework");
        CPlacedDialog dlg;
        dlg.m_bPlaceItself = bPlaceItself;
        ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate(), &m_parent));
        CRect rc;
        dlg.GetWindowRect(&rc);
        if (bPlaceItself) {
            EXPECT_EQ(rc.TopLeft(), CPoint(5, 6));
        } else {
            EXPECT_NEAR(rc.CenterPoint().x, 500, 1);
            EXPECT_NEAR(rc.CenterPoint().y, 350, 1);
        }
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, ExchangeWithButtonsListsAndComboBoxes)
{
    CControlsDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate(), &m_parent));
    // Shown as the members say.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO_FIRST, IDC_RADIO_FIRST + 2), IDC_RADIO_FIRST + 2);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_PICK, CB_GETCURSEL), 1);
    CString text;
    dlg.GetDlgItemText(IDC_TYPED, text);
    EXPECT_EQ(text, "free text"); // not in the list: it goes to the edit part
    // DDX_Control attached the member to the control.
    EXPECT_EQ(dlg.m_check.m_hWnd, dlg.GetDlgItem(IDC_CHECK)->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_check.m_hWnd), &dlg.m_check);

    // Changed by the user, read back into the members.
    dlg.CheckDlgButton(IDC_CHECK, 0);
    dlg.CheckRadioButton(IDC_RADIO_FIRST, IDC_RADIO_FIRST + 2, IDC_RADIO_FIRST);
    dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 2);
    dlg.SendDlgItemMessage(IDC_PICK, CB_SETCURSEL, 0);
    dlg.SetDlgItemText(IDC_TYPED, "typed");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_nList, 2);
    EXPECT_EQ(dlg.m_strPick, "Alpha");
    EXPECT_EQ(dlg.m_strTyped, "typed");

    // No radio button checked reads as -1.
    dlg.CheckRadioButton(IDC_RADIO_FIRST, IDC_RADIO_FIRST + 2, 0);
    dlg.CheckDlgButton(IDC_RADIO_FIRST, 0);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRadio, -1);
    dlg.DestroyWindow();
    // The control is destroyed along with the dialog, and the attached member must drop its
    // handle.
    EXPECT_EQ(dlg.m_check.m_hWnd, nullptr);
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow)
{
    CCountDialog dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
    // No template is expected under this id. A failed start must not leave the parent disabled.
    CDialog named(static_cast<UINT>(0x7FFE), &m_parent);
    EXPECT_EQ(named.DoModal(), -1);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

} // namespace
