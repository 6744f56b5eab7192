/*
 * Keeps the user's preferences in memory, moves them to and from the application profile, and runs
 * the tabbed dialog that edits them. One shared COptionsDlg is made on first request; its
 * constructor reads the profile, and its destructor writes the values back and clears the shared
 * pointer. The dialog owns three child pages laid over the tab control, one shown at a time. The
 * General page changes the shared values while it is being used, whereas the Fonts page waits for
 * OK to call its Commit. Both pages hand Enter and Escape to the parent, so the dialog closes as a
 * whole.
 */
#include "app/OptionsDlg.h"

#include "res/TasksRes.h"
#include "res/resource.h"
#include "tasks/CalendarOptionsDlg.h"

namespace {

// The object's destructor clears this through ReleaseOptionsDialog, so deleting the dialog leaves
// no stale pointer behind.
COptionsDlg* s_pOptions = nullptr;

const char kOptions[] = "Options";
const char kAutoUpdate[] = "AutoUpdate";

// A stored 1 reads as true; 0 and other numbers, such as 2, read as false. A missing entry yields
// current.
bool ReadBool(CWinApp* pApp, LPCTSTR section, LPCTSTR entry, bool current)
{
    return pApp->GetProfileInt(section, entry, current ? 1 : 0) == 1;
}

void WriteBool(CWinApp* pApp, LPCTSTR section, LPCTSTR entry, bool value)
{
    pApp->WriteProfileInt(section, entry, value ? 1 : 0);
}

// Reads the edit as a signed number. Empty or non-numeric text gives 0 with *pOk false, so callers
// must test *pOk to tell that from a typed 0. pOk must not be null.
int GetEditInt(CWnd* pPage, UINT id, bool* pOk)
{
    BOOL ok = FALSE;
    const int value = static_cast<int>(pPage->GetDlgItemInt(id, &ok, TRUE));
    *pOk = ok != FALSE;
    return value;
}

} // namespace

// pParent matters to the call that creates the object; later calls return the existing one with
// its first parent. The check and the creation are not locked, so calls belong on one thread.
COptionsDlg* GetOptionsDialog(CWnd* pParent)
{
    if (!s_pOptions)
        s_pOptions = new COptionsDlg(pParent);
    return s_pOptions;
}

// Null before the first GetOptionsDialog call and again after the shared object's destructor has
// run.
COptionsDlg* FindOptionsDialog()
{
    return s_pOptions;
}

// Compares first, so destroying some other COptionsDlg leaves the shared pointer alone.
void ReleaseOptionsDialog(COptionsDlg* pOptions)
{
    if (s_pOptions == pOptions)
        s_pOptions = nullptr;
}

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_OPTIONS_TABS, OnTabChanged)
ON_BN_CLICKED(IDC_OPTIONS_HELP, OnHelpButton)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(CWnd* pParent)
    : CDialog(IDD_OPTIONS, pParent)
{
    // Runs before any window exists, so the preferences can be used without the dialog ever being
    // opened.
    LoadSettings();
}

COptionsDlg::~COptionsDlg()
{
    // Whatever is in memory at destruction becomes the stored setting, whether or not the dialog
    // was shown.
    SaveSettings();
    // The pages hold a pointer to this object, so they are deleted while it still exists. They are
    // null if the dialog was never shown, which delete accepts.
    delete m_pGeneral;
    delete m_pFonts;
    delete m_pCalendar;
    // Comes last: a GetOptionsDialog call made while the pages are being deleted still finds this
    // object instead of making a second one.
    ReleaseOptionsDialog(this);
}

// Subtracts the step, then clamps. From 14, a delta of -1 gives 15 and a delta of 1 gives 13; from
// 30, a delta of -1 gives 31, which is cut back to 30.
int COptionsDlg::SpinUpdateDays(int days, int delta)
{
    const int value = days - delta;
    return value < 0 ? 0 : (value > 30 ? 30 : value);
}

void COptionsDlg::LoadSettings()
{
    // Values missing from the profile take the constructor's values, so loading again also
    // undoes changes made in memory since the last save.
    CWinApp* pApp = AfxGetApp();
    // Without an application object there is no profile to read, and the members keep their
    // present values.
    if (!pApp)
        return;
    m_bShelfDisplayJPG = ReadBool(pApp, kOptions, "ShelfDisplayJPG", true);
    m_bUndoEnabled = ReadBool(pApp, kOptions, "UndoEnabled", true);
    // Held in seconds, while the General page shows and takes minutes.
    m_nAutosaveTime = static_cast<int>(pApp->GetProfileInt(kOptions, "AutosaveTime", 300));
    // This key carries the m_ prefix, unlike its neighbours. SaveSettings uses the same spelling,
    // and changing it would orphan values already stored.
    m_nSmoothingMode = static_cast<int>(pApp->GetProfileInt(kOptions, "m_SmoothingMode", 4));
    m_nTextRenderingHint = static_cast<int>(pApp->GetProfileInt(kOptions, "TextRenderingHint", 0));
    m_nUndoLevels = static_cast<int>(pApp->GetProfileInt(kOptions, "UndoLevels", 20));
    m_bShowDropPictureDialog = ReadBool(pApp, kOptions, "ShowDropPictureDialog", true);
    m_bShowDropFloatingPictureDialog = ReadBool(pApp, kOptions, "ShowDropFloatingPictureDlg", true);
    m_bCommentAnimation = ReadBool(pApp, kOptions, "CommentAnimation", true);
    m_bObjectListAnimation = ReadBool(pApp, kOptions, "ObjectListAnimation", true);
    m_bZoomAnimation = ReadBool(pApp, kOptions, "ZoomAnimation", false);
    m_bShowIntroScreen = ReadBool(pApp, kOptions, "ShowIntroScreen", true);
    m_bAdvancedDocking = ReadBool(pApp, kOptions, "AdvancedDocking", false);
    // The update settings have a section of their own, so a key moved between the two sections
    // would lose its stored value.
    m_nCheckInterval = static_cast<int>(pApp->GetProfileInt(kAutoUpdate, "CheckInterval", 14));
    m_bProgramUpdateEnabled = ReadBool(pApp, kAutoUpdate, "ProgramUpdateEnabled", true);
    m_strTextNoteFontFace = pApp->GetProfileString(kOptions, "DefaultTextNoteFontFace", "Arial");
    m_nTextNoteFontSize =
        static_cast<int>(pApp->GetProfileInt(kOptions, "DefaultTextNoteFontSize", 12));
    m_crTextNoteFontColor = pApp->GetProfileInt(kOptions, "DefaultTextNoteFontColor", 0);
    m_strFooterFont = pApp->GetProfileString(kOptions, "PrintFooterFont", "arial\t12\t0");
    m_strFooterText = pApp->GetProfileString(kOptions, "PrintFooterFormatString",
                                             "$(TITLE) | $(AUTHOR) | $(CURRENTDATE)");
    m_nFooterAlignment = static_cast<int>(pApp->GetProfileInt(kOptions, "PrintFooterAlignment", 2));
}

// Mirrors LoadSettings key for key. A preference added to one must be added to the other, or it
// will not survive a restart.
void COptionsDlg::SaveSettings()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    WriteBool(pApp, kOptions, "ShelfDisplayJPG", m_bShelfDisplayJPG);
    WriteBool(pApp, kOptions, "UndoEnabled", m_bUndoEnabled);
    pApp->WriteProfileInt(kOptions, "AutosaveTime", m_nAutosaveTime);
    pApp->WriteProfileInt(kOptions, "m_SmoothingMode", m_nSmoothingMode);
    pApp->WriteProfileInt(kOptions, "TextRenderingHint", m_nTextRenderingHint);
    pApp->WriteProfileInt(kOptions, "UndoLevels", m_nUndoLevels);
    WriteBool(pApp, kOptions, "ShowDropPictureDialog", m_bShowDropPictureDialog);
    WriteBool(pApp, kOptions, "ShowDropFloatingPictureDlg", m_bShowDropFloatingPictureDialog);
    WriteBool(pApp, kOptions, "CommentAnimation", m_bCommentAnimation);
    WriteBool(pApp, kOptions, "ObjectListAnimation", m_bObjectListAnimation);
    WriteBool(pApp, kOptions, "ZoomAnimation", m_bZoomAnimation);
    WriteBool(pApp, kOptions, "ShowIntroScreen", m_bShowIntroScreen);
    WriteBool(pApp, kOptions, "AdvancedDocking", m_bAdvancedDocking);
    pApp->WriteProfileInt(kAutoUpdate, "CheckInterval", m_nCheckInterval);
    WriteBool(pApp, kAutoUpdate, "ProgramUpdateEnabled", m_bProgramUpdateEnabled);
    pApp->WriteProfileString(kOptions, "DefaultTextNoteFontFace", m_strTextNoteFontFace);
    pApp->WriteProfileInt(kOptions, "DefaultTextNoteFontSize", m_nTextNoteFontSize);
    // WriteProfileInt takes an int, hence the cast; LoadSettings gets the same bits back as an
    // unsigned value.
    pApp->WriteProfileInt(kOptions, "DefaultTextNoteFontColor",
                          static_cast<int>(m_crTextNoteFontColor));
    pApp->WriteProfileString(kOptions, "PrintFooterFont", m_strFooterFont);
    pApp->WriteProfileString(kOptions, "PrintFooterFormatString", m_strFooterText);
    pApp->WriteProfileInt(kOptions, "PrintFooterAlignment", m_nFooterAlignment);
}

// SM_REMOTESESSION is nonzero in a remote session. The stored flag itself is untouched, so the
// animation comes back in a local session.
bool COptionsDlg::IsCommentAnimationOn() const
{
    return m_bCommentAnimation && !GetSystemMetrics(SM_REMOTESESSION);
}

bool COptionsDlg::IsObjectListAnimationOn() const
{
    return m_bObjectListAnimation && !GetSystemMetrics(SM_REMOTESESSION);
}

// Builds the tabs and pages afresh at each opening, because the object outlives its windows. The
// positions given to InsertItem must agree with those ShowPage tests: 0 for General, 1 for Fonts,
// 2 for the calendar.
BOOL COptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_OPTIONS_TABS, this);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));

    CString text;
    text.LoadString(IDS_OPTIONS_GENERAL);
    m_tabs.InsertItem(0, text);
    m_tabs.SetCurSel(0);
    // An earlier opening may have left a page object behind. The new page reads the current values
    // when Create runs its OnInitDialog.
    delete m_pGeneral;
    m_pGeneral = new COptionsGeneralDlg(this);
    m_pGeneral->Create(IDD_OPTIONS_GENERAL, this);

    CRect page;
    // Works out the page area in dialog coordinates: the top moves down past the tab row, then 12
    // pixels come off each side. With a top of 10 and one row 24 high, the page starts at 10 + 24
    // + 12 = 46. GetItemRect needs the first tab to be in place already.
    m_tabs.GetWindowRect(&page);
    ScreenToClient(&page);
    CRect item;
    m_tabs.GetItemRect(0, &item);
    page.top += m_tabs.GetRowCount() * item.Height();
    page.DeflateRect(12, 12);
    m_pGeneral->MoveWindow(&page);
    m_pGeneral->ShowWindow(SW_SHOW);

    text.LoadString(IDS_OPTIONS_FONTS);
    m_tabs.InsertItem(1, text);
    delete m_pFonts;
    m_pFonts = new COptionsFontsDlg(this);
    m_pFonts->Create(IDD_OPTIONS_FONTS, this);
    // Shares the rectangle worked out for the General page and stays hidden until its tab is
    // chosen.
    m_pFonts->MoveWindow(&page);
    m_pFonts->ShowWindow(SW_HIDE);

    delete m_pCalendar;
    m_pCalendar = new CCalendarOptionsDlg(this, IDD_CALENDAR_OPTIONS_PAGE);
    m_pCalendar->Create();
    text.LoadString(IDS_OPTIONS_PROJECT);
    m_tabs.InsertItem(2, text);
    m_pCalendar->MoveWindow(&page);
    m_pCalendar->ShowWindow(SW_HIDE);
    return TRUE;
}

// Pages are hidden rather than destroyed, so text typed on one survives a change of tab. The
// handle checks skip a page that has no window. An index outside 0 to 2, such as -1 for no
// selection, hides them all.
void COptionsDlg::ShowPage(int index)
{
    if (m_pGeneral && m_pGeneral->GetSafeHwnd())
        m_pGeneral->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
    if (m_pFonts && m_pFonts->GetSafeHwnd())
        m_pFonts->ShowWindow(index == 1 ? SW_SHOW : SW_HIDE);
    if (m_pCalendar && m_pCalendar->GetSafeHwnd())
        m_pCalendar->ShowWindow(index == 2 ? SW_SHOW : SW_HIDE);
}

void COptionsDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void COptionsDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(23);
}

// Collects the pages' values while their windows still exist, and only then lets CDialog::OnOK end
// the dialog. Nothing is written to the profile here; that is left to SaveSettings.
void COptionsDlg::OnOK()
{
    if (m_pGeneral && m_pGeneral->GetSafeHwnd())
        m_pGeneral->CommitEdits();
    if (m_pFonts && m_pFonts->GetSafeHwnd())
        m_pFonts->Commit();
    if (m_pCalendar && m_pCalendar->GetSafeHwnd())
        m_pCalendar->Commit();
    CDialog::OnOK();
}

// The General page.

BEGIN_MESSAGE_MAP(COptionsGeneralDlg, CDialog)
ON_COMMAND_RANGE(IDC_MAP_ANTIALIAS, IDC_ADVANCED_DOCKING, OnCheck)
ON_EN_KILLFOCUS(IDC_UNDO_LEVELS, OnUndoLevelsKillFocus)
ON_EN_KILLFOCUS(IDC_AUTOSAVE_MINUTES, OnAutosaveKillFocus)
ON_EN_CHANGE(IDC_UPDATE_DAYS, OnDaysChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_UPDATE_SPIN, OnSpin)
END_MESSAGE_MAP()

COptionsGeneralDlg::COptionsGeneralDlg(COptionsDlg* pOptions)
    : CDialog(IDD_OPTIONS_GENERAL, pOptions)
    , m_pOptions(pOptions)
{}

BOOL COptionsGeneralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const COptionsDlg& o = *m_pOptions;
    // Checked for 4 alone. Another stored value, such as 2, appears unchecked and is kept until a
    // click replaces it with 4 or 0.
    CheckDlgButton(IDC_MAP_ANTIALIAS, o.m_nSmoothingMode == 4);
    CheckDlgButton(IDC_TEXT_ANTIALIAS, o.m_nTextRenderingHint == 4);
    CheckDlgButton(IDC_SHOW_PICTURE_DLG, o.m_bShowDropPictureDialog);
    CheckDlgButton(IDC_SHOW_FLOATING_PICTURE_DLG, o.m_bShowDropFloatingPictureDialog);
    CheckDlgButton(IDC_SHOW_WELCOME, o.m_bShowIntroScreen);
    // Shows the effective state, so in a remote session the box is clear even if the stored flag
    // is on. The flag changes when the box is clicked.
    CheckDlgButton(IDC_ANIMATE_COMMENTS, o.IsCommentAnimationOn());
    CheckDlgButton(IDC_ANIMATE_OBJECTLIST, o.IsObjectListAnimationOn());
    CheckDlgButton(IDC_ANIMATE_ZOOM, o.m_bZoomAnimation);
    CheckDlgButton(IDC_UNDO_ENABLED, o.m_bUndoEnabled);
    SetDlgItemInt(IDC_UNDO_LEVELS, static_cast<UINT>(o.m_nUndoLevels));
    // Converts the stored seconds to minutes: 300 is shown as 5.
    SetDlgItemInt(IDC_AUTOSAVE_MINUTES, static_cast<UINT>(o.m_nAutosaveTime / 60));
    CheckDlgButton(IDC_UPDATE_ENABLED, o.m_bProgramUpdateEnabled);
    SetDlgItemInt(IDC_UPDATE_DAYS, static_cast<UINT>(o.m_nCheckInterval));
    GetDlgItem(IDC_UPDATE_DAYS)->EnableWindow(o.m_bProgramUpdateEnabled);
    GetDlgItem(IDC_UPDATE_SPIN)->EnableWindow(o.m_bProgramUpdateEnabled);
    CheckDlgButton(IDC_ADVANCED_DOCKING, o.m_bAdvancedDocking);
    // Set after the edits are filled, because filling them raises EN_CHANGE as well and
    // OnDaysChange must not take that for user input.
    m_bInitialised = true;
    return TRUE;
}

// Serves the ID range named in the message map. A new check box needs an ID inside that range and
// a case here; an ID without a case is ignored.
void COptionsGeneralDlg::OnCheck(UINT nID)
{
    COptionsDlg& o = *m_pOptions;
    const bool checked = IsDlgButtonChecked(nID) == BST_CHECKED;
    switch (nID) {
    case IDC_MAP_ANTIALIAS:
        o.m_nSmoothingMode = checked ? 4 : 0;
        break;
    case IDC_TEXT_ANTIALIAS:
        o.m_nTextRenderingHint = checked ? 4 : 0;
        break;
    case IDC_SHOW_PICTURE_DLG:
        o.m_bShowDropPictureDialog = checked;
        break;
    case IDC_SHOW_FLOATING_PICTURE_DLG:
        o.m_bShowDropFloatingPictureDialog = checked;
        break;
    case IDC_SHOW_WELCOME:
        o.m_bShowIntroScreen = checked;
        break;
    case IDC_ANIMATE_COMMENTS:
        o.m_bCommentAnimation = checked;
        break;
    case IDC_ANIMATE_OBJECTLIST:
        o.m_bObjectListAnimation = checked;
        break;
    case IDC_ANIMATE_ZOOM:
        o.m_bZoomAnimation = checked;
        break;
    case IDC_UNDO_ENABLED:
        o.m_bUndoEnabled = checked;
        break;
    case IDC_UPDATE_ENABLED:
        OnUpdateEnabled();
        break;
    case IDC_ADVANCED_DOCKING:
        OnAdvancedDocking();
        break;
    default:
        break;
    }
}

// Disabling the days edit and its spin leaves their number and m_nCheckInterval as they are, so
// switching updates on again restores the old interval.
void COptionsGeneralDlg::OnUpdateEnabled()
{
    m_pOptions->m_bProgramUpdateEnabled = IsDlgButtonChecked(IDC_UPDATE_ENABLED) == BST_CHECKED;
    GetDlgItem(IDC_UPDATE_DAYS)->EnableWindow(m_pOptions->m_bProgramUpdateEnabled);
    GetDlgItem(IDC_UPDATE_SPIN)->EnableWindow(m_pOptions->m_bProgramUpdateEnabled);
}

void COptionsGeneralDlg::OnAdvancedDocking()
{
    m_pOptions->m_bAdvancedDocking = IsDlgButtonChecked(IDC_ADVANCED_DOCKING) == BST_CHECKED;
    // Appears whether the box was set or cleared, after the flag has been stored.
    AfxMessageBox(IDS_RESTART_FOR_DOCKING);
}

// Accepts 1 to 1000. For anything else, such as 0, 1500 or empty text, the stored number goes back
// into the edit so that the two agree again.
void COptionsGeneralDlg::OnUndoLevelsKillFocus()
{
    bool ok = false;
    const int levels = GetEditInt(this, IDC_UNDO_LEVELS, &ok);
    if (ok && COptionsDlg::IsValidUndoLevels(levels))
        m_pOptions->m_nUndoLevels = levels;
    else
        SetDlgItemInt(IDC_UNDO_LEVELS, static_cast<UINT>(m_pOptions->m_nUndoLevels));
}

// Stores minutes as seconds, so 5 becomes 300. Text that is no number, or lies outside 1 to 60,
// leaves the stored interval unchanged.
void COptionsGeneralDlg::OnAutosaveKillFocus()
{
    bool ok = false;
    const int minutes = GetEditInt(this, IDC_AUTOSAVE_MINUTES, &ok);
    if (ok && COptionsDlg::IsValidAutosaveMinutes(minutes))
        m_pOptions->m_nAutosaveTime = minutes * 60;
}

void COptionsGeneralDlg::OnDaysChange()
{
    if (!m_bInitialised)
        return;
    bool ok = false;
    const int days = GetEditInt(this, IDC_UPDATE_DAYS, &ok);
    // An edit emptied on the way to a new number is left alone, so the user can go on typing.
    if (!ok)
        return;
    // Typing 45 puts 30 into the edit. That raises EN_CHANGE again, and the nested call finds 30
    // within the limit and stores it, so the recursion ends there.
    const int limited = COptionsDlg::LimitUpdateDays(days);
    if (limited != days)
        SetDlgItemInt(IDC_UPDATE_DAYS, static_cast<UINT>(limited));
    m_pOptions->m_nCheckInterval = limited;
}

// Computes the new number from the edit's text, counting unreadable text as 0. The nonzero result
// cancels the control's own position change, since the edit holds the value that counts.
void COptionsGeneralDlg::OnSpin(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pUpDown = reinterpret_cast<NMUPDOWN*>(pNotify);
    bool ok = false;
    const int days = GetEditInt(this, IDC_UPDATE_DAYS, &ok);
    const int value = COptionsDlg::SpinUpdateDays(ok ? days : 0, pUpDown->iDelta);
    SetDlgItemInt(IDC_UPDATE_DAYS, static_cast<UINT>(value));
    m_pOptions->m_nCheckInterval = value;
    *pResult = 1;
}

// Enter can close the dialog before an edit loses focus, so the focus handlers are run directly.
// The days edit needs no such step because OnDaysChange stores it during typing.
void COptionsGeneralDlg::CommitEdits()
{
    OnUndoLevelsKillFocus();
    OnAutosaveKillFocus();
}

// The default OnOK would end this child page and leave the dialog open. Sending the command to the
// parent runs its OnOK, which commits the pages first.
void COptionsGeneralDlg::OnOK()
{
    m_pOptions->SendMessage(WM_COMMAND, IDOK);
}

// Escape takes the same route, as the default OnCancel would close the page alone.
void COptionsGeneralDlg::OnCancel()
{
    m_pOptions->SendMessage(WM_COMMAND, IDCANCEL);
}

// The Fonts page.

BEGIN_MESSAGE_MAP(COptionsFontsDlg, CDialog)
END_MESSAGE_MAP()

COptionsFontsDlg::COptionsFontsDlg(COptionsDlg* pOptions)
    : CDialog(IDD_OPTIONS_FONTS, pOptions)
    , m_pOptions(pOptions)
{}

BOOL COptionsFontsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pFaces = static_cast<CComboBox*>(GetDlgItem(IDC_NOTE_FONT_FACE));
    for (const char* face : {"Arial", "Courier New", "Tahoma", "Times New Roman", "Verdana"})
        pFaces->AddString(face);
    // Set as text and not as a list position, so in an editable combo box a stored face outside
    // the five above can still be shown.
    pFaces->SetWindowText(m_pOptions->m_strTextNoteFontFace);
    auto* pSizes = static_cast<CComboBox*>(GetDlgItem(IDC_NOTE_FONT_SIZE));
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "28", "36"})
        pSizes->AddString(size);
    SetDlgItemInt(IDC_NOTE_FONT_SIZE, static_cast<UINT>(m_pOptions->m_nTextNoteFontSize));
    // The button must be attached to its control before it is given the stored colour.
    m_colorButton.SubclassDlgItem(IDC_NOTE_FONT_COLOR, this);
    m_colorButton.SetColor(m_pOptions->m_crTextNoteFontColor);
    return TRUE;
}

// Until this runs, edits on the page stay in its controls. A size that is not a number keeps the
// previous one, and the colour is read only if the button has a window.
void COptionsFontsDlg::Commit()
{
    GetDlgItemText(IDC_NOTE_FONT_FACE, m_pOptions->m_strTextNoteFontFace);
    BOOL ok = FALSE;
    const int size = static_cast<int>(GetDlgItemInt(IDC_NOTE_FONT_SIZE, &ok, TRUE));
    if (ok)
        m_pOptions->m_nTextNoteFontSize = size;
    if (m_colorButton.m_hWnd)
        m_pOptions->m_crTextNoteFontColor = m_colorButton.GetColor();
}

// Passed to the parent for the same reason as on the General page.
void COptionsFontsDlg::OnOK()
{
    m_pOptions->SendMessage(WM_COMMAND, IDOK);
}

void COptionsFontsDlg::OnCancel()
{
    m_pOptions->SendMessage(WM_COMMAND, IDCANCEL);
}
