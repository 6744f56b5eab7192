/*
 * Moves one Settings value between the profile, the map and the dialog's controls. The constructor
 * takes it from the map, FillControls shows it, and OnOK reads the controls back into it before
 * anything is stored. From there it goes to the profile section for new maps, if that box is
 * ticked, and through ApplyTo to the map and its tasks. Colours travel as ARGB in the settings,
 * the profile and the map, but as COLORREF in the buttons, so each crossing needs a conversion.
 */
#include "gantt/GanttOptionsDlg.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"

#include <NdBase/TaskTimeInfo.h>

#include <afxwin.h>

#include <cstring>
#include <utility>

// Only the restore button needs an entry here; OK arrives through the virtual OnOK.
BEGIN_MESSAGE_MAP(CGanttOptionsDlg, EDialog)
ON_BN_CLICKED(IDC_GANTT_RESTORE_DEFAULTS, OnRestoreDefaults)
END_MESSAGE_MAP()

namespace {

constexpr UINT kGanttOptionsHelpId = 3;
constexpr UINT kGanttOptionsHelpContext = 79;

// The default counts only when the entry is missing. A stored number other than 1 reads as false
// even where the default is true: ShowHrzLines stored as 2 gives false. Without an application
// object the result is false as well, whatever the default.
bool GanttOptionsFlag(const char* pszSection, const char* pszEntry, bool bDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(pszSection, pszEntry, bDefault ? 1 : 0) == 1;
}

// Gives the fallback unless the entry holds exactly the four bytes of an ARGB value, so a shorter
// or longer entry is never copied into the colour.
Gdiplus::ARGB GanttOptionsColor(const char* pszSection, const char* pszEntry,
                                Gdiplus::ARGB fallback)
{
    CWinApp* pApp = AfxGetApp();
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    if (!pApp || !pApp->GetProfileBinary(pszSection, pszEntry, &pData, &nBytes))
        return fallback;
    Gdiplus::ARGB color = fallback;
    if (nBytes == sizeof color)
        std::memcpy(&color, pData, sizeof color);
    // GetProfileBinary allocates the buffer and leaves it to the caller, so it is released here
    // even when its length was wrong and its bytes went unused.
    delete[] pData;
    return color;
}

// Writes the value's raw bytes, the same form and length GanttOptionsColor expects. It uses the
// application object unchecked; WriteProfile has tested it before calling.
void GanttOptionsWriteColor(const char* pszSection, const char* pszEntry, Gdiplus::ARGB color)
{
    AfxGetApp()->WriteProfileBinary(pszSection, pszEntry, reinterpret_cast<LPBYTE>(&color),
                                    sizeof color);
}

// Drops the alpha and reverses the channel order: 0xFF0033FF becomes 0x00FF3300.
COLORREF GanttOptionsToColorRef(Gdiplus::ARGB color)
{
    return Gdiplus::Color(color).ToCOLORREF();
}

// A COLORREF has no alpha, so full opacity is put back. Without it an untouched opaque colour
// would differ from the map's in ApplyTo's comparison, and OK would count as a change.
Gdiplus::ARGB GanttOptionsToOpaque(COLORREF color)
{
    Gdiplus::Color opaque;
    opaque.SetFromCOLORREF(color);
    return opaque.GetValue() | 0xFF000000;
}

} // namespace

// With a null document the settings keep the initial values of the struct.
CGanttOptionsDlg::CGanttOptionsDlg(CMindMapDoc* pDocument, CWnd* pParent)
    : EDialog(IDD_GANTT_OPTIONS, pParent, kGanttOptionsHelpId, kGanttOptionsHelpContext)
    , m_pDocument(pDocument)
{
    if (m_pDocument)
        m_settings = FromDocument(*m_pDocument);
}

CGanttOptionsDlg::Settings CGanttOptionsDlg::ReadProfile(const char* pszSection)
{
    // A default-constructed Settings supplies each fallback, so an empty section reads as the
    // struct's initial values.
    const Settings defaults;
    Settings settings;
    settings.bShowTaskNames =
        GanttOptionsFlag(pszSection, "ShowTaskNames", defaults.bShowTaskNames);
    settings.bShowResources =
        GanttOptionsFlag(pszSection, "ShowResources", defaults.bShowResources);
    settings.bShowHrzLines = GanttOptionsFlag(pszSection, "ShowHrzLines", defaults.bShowHrzLines);
    settings.bShowVrtLines = GanttOptionsFlag(pszSection, "ShowVrtLines", defaults.bShowVrtLines);
    settings.bShowToday = GanttOptionsFlag(pszSection, "ShowToday", defaults.bShowToday);
    settings.taskbarColor = GanttOptionsColor(pszSection, "TaskbarColor", defaults.taskbarColor);
    settings.taskbarFillColor =
        GanttOptionsColor(pszSection, "TaskbarFillColor", defaults.taskbarFillColor);
    settings.todayColor = GanttOptionsColor(pszSection, "TaskbarTodayColor", defaults.todayColor);
    settings.critPathColor =
        GanttOptionsColor(pszSection, "TaskbarCritPathColor", defaults.critPathColor);
    return settings;
}

// The entry names must stay the same as in ReadProfile, or a saved choice would silently read back
// as the default.
void CGanttOptionsDlg::WriteProfile(const char* pszSection, const Settings& settings)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    pApp->WriteProfileInt(pszSection, "ShowTaskNames", settings.bShowTaskNames ? 1 : 0);
    pApp->WriteProfileInt(pszSection, "ShowResources", settings.bShowResources ? 1 : 0);
    pApp->WriteProfileInt(pszSection, "ShowHrzLines", settings.bShowHrzLines ? 1 : 0);
    pApp->WriteProfileInt(pszSection, "ShowVrtLines", settings.bShowVrtLines ? 1 : 0);
    pApp->WriteProfileInt(pszSection, "ShowToday", settings.bShowToday ? 1 : 0);
    GanttOptionsWriteColor(pszSection, "TaskbarColor", settings.taskbarColor);
    GanttOptionsWriteColor(pszSection, "TaskbarFillColor", settings.taskbarFillColor);
    GanttOptionsWriteColor(pszSection, "TaskbarTodayColor", settings.todayColor);
    GanttOptionsWriteColor(pszSection, "TaskbarCritPathColor", settings.critPathColor);
}

CGanttOptionsDlg::Settings CGanttOptionsDlg::FromDocument(const CMindMapDoc& document)
{
    Settings settings;
    settings.bShowTaskNames = document.GetGanttShowTaskNames();
    settings.bShowResources = document.GetGanttShowResources();
    settings.bShowHrzLines = document.GetGanttShowHrzLines();
    settings.bShowVrtLines = document.GetGanttShowVrtLines();
    settings.bShowToday = document.GetGanttShowToday();
    settings.taskbarColor = document.GetGanttTaskbarColor().GetValue();
    settings.taskbarFillColor = document.GetGanttTaskbarFillColor().GetValue();
    settings.todayColor = document.GetGanttTodayColor().GetValue();
    settings.critPathColor = document.GetGanttCritPathColor().GetValue();
    return settings;
}

bool CGanttOptionsDlg::ApplyTo(CMindMapDoc& document, const Settings& settings)
{
    // Taken before any setter runs: it decides whether there is anything to do, and later tells
    // which settings the tasks have to follow.
    const Settings before = FromDocument(document);
    if (before == settings)
        return false;
    document.SetGanttShowTaskNames(settings.bShowTaskNames);
    document.SetGanttShowResources(settings.bShowResources);
    document.SetGanttShowHrzLines(settings.bShowHrzLines);
    document.SetGanttShowVrtLines(settings.bShowVrtLines);
    document.SetGanttShowToday(settings.bShowToday);
    document.SetGanttTaskbarColor(Gdiplus::Color(settings.taskbarColor));
    document.SetGanttTaskbarFillColor(Gdiplus::Color(settings.taskbarFillColor));
    document.SetGanttTodayColor(Gdiplus::Color(settings.todayColor));
    document.SetGanttCritPathColor(Gdiplus::Color(settings.critPathColor));
    // Every task keeps its own copy of the labels and bar colours, taken from the map when the
    // task was made; what changed here reaches the bars there are, and only what changed, so a
    // task given its own look in its information dialog keeps the rest.
    CPersistentObjectList objects;
    document.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        auto* pTask = dynamic_cast<CTaskTimeInfo*>(pObject);
        if (!pTask)
            continue;
        // Both tests must hold: the setting changed for the map, and this task differs from the
        // new value. If names go from off to on, a task that already shows its name is skipped.
        const bool bNames = settings.bShowTaskNames != before.bShowTaskNames
                            && pTask->GetShowTaskName() != settings.bShowTaskNames;
        const bool bResources = settings.bShowResources != before.bShowResources
                                && pTask->GetShowResources() != settings.bShowResources;
        // Colour 1 of a task is its fill and colour 2 its border. If only the border changes for
        // the map, a task with its own fill keeps it; if the map's fill changes, that task's fill
        // is replaced too.
        const bool bFill = settings.taskbarFillColor != before.taskbarFillColor
                           && pTask->GetTaskColor1() != settings.taskbarFillColor;
        const bool bBorder = settings.taskbarColor != before.taskbarColor
                             && pTask->GetTaskColor2() != settings.taskbarColor;
        // Tasks that already match stay clean.
        if (!bNames && !bResources && !bFill && !bBorder)
            continue;
        // The task's setters leave it clean; marked, the change joins the undo step.
        pTask->SetDirty();
        if (bNames)
            pTask->SetShowTaskName(settings.bShowTaskNames);
        if (bResources)
            pTask->SetShowResources(settings.bShowResources);
        if (bFill)
            pTask->SetTaskColor1(settings.taskbarFillColor);
        if (bBorder)
            pTask->SetTaskColor2(settings.taskbarColor);
    }
    return true;
}

// Binds only the colour buttons; the check boxes are read and set by ID in OnOK and FillControls.
void CGanttOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    EDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GANTT_TASKBAR_COLOR, m_btnTaskbarColor);
    DDX_Control(pDX, IDC_GANTT_TASKBAR_FILL_COLOR, m_btnTaskbarFillColor);
    DDX_Control(pDX, IDC_GANTT_TODAY_COLOR, m_btnTodayColor);
    DDX_Control(pDX, IDC_GANTT_CRITPATH_COLOR, m_btnCritPathColor);
}

BOOL CGanttOptionsDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the colour buttons, so it has to come
    // before FillControls.
    EDialog::OnInitDialog();
    FillControls();
    return TRUE;
}

// Shows m_settings in the controls, at the start and again after the defaults are restored. The
// set-as-default box is left as it is, being no part of the settings.
void CGanttOptionsDlg::FillControls()
{
    CheckDlgButton(IDC_GANTT_SHOW_TASK_NAMES, m_settings.bShowTaskNames);
    CheckDlgButton(IDC_GANTT_SHOW_RESOURCES, m_settings.bShowResources);
    CheckDlgButton(IDC_GANTT_SHOW_HRZ_LINES, m_settings.bShowHrzLines);
    CheckDlgButton(IDC_GANTT_SHOW_VRT_LINES, m_settings.bShowVrtLines);
    CheckDlgButton(IDC_GANTT_SHOW_TODAY, m_settings.bShowToday);
    const std::pair<nodara::CColorButton*, Gdiplus::ARGB> buttons[] = {
        {&m_btnTaskbarColor, m_settings.taskbarColor},
        {&m_btnTaskbarFillColor, m_settings.taskbarFillColor},
        {&m_btnTodayColor, m_settings.todayColor},
        {&m_btnCritPathColor, m_settings.critPathColor},
    };
    for (const auto& [pButton, color] : buttons) {
        pButton->m_color = GanttOptionsToColorRef(color);
        // The colour is assigned straight to the member, so the button has to be told to repaint;
        // one without a window yet is skipped.
        if (pButton->GetSafeHwnd())
            pButton->Invalidate();
    }
    Invalidate();
}

void CGanttOptionsDlg::OnOK()
{
    m_settings.bShowTaskNames = IsDlgButtonChecked(IDC_GANTT_SHOW_TASK_NAMES) == BST_CHECKED;
    m_settings.bShowResources = IsDlgButtonChecked(IDC_GANTT_SHOW_RESOURCES) == BST_CHECKED;
    m_settings.bShowHrzLines = IsDlgButtonChecked(IDC_GANTT_SHOW_HRZ_LINES) == BST_CHECKED;
    m_settings.bShowVrtLines = IsDlgButtonChecked(IDC_GANTT_SHOW_VRT_LINES) == BST_CHECKED;
    m_settings.bShowToday = IsDlgButtonChecked(IDC_GANTT_SHOW_TODAY) == BST_CHECKED;
    m_settings.taskbarColor = GanttOptionsToOpaque(m_btnTaskbarColor.m_color);
    m_settings.taskbarFillColor = GanttOptionsToOpaque(m_btnTaskbarFillColor.m_color);
    m_settings.todayColor = GanttOptionsToOpaque(m_btnTodayColor.m_color);
    m_settings.critPathColor = GanttOptionsToOpaque(m_btnCritPathColor.m_color);
    // Independent of the map: the defaults are written even when the map's settings did not change
    // or there is no document.
    if (IsDlgButtonChecked(IDC_GANTT_SET_DEFAULT) == BST_CHECKED)
        WriteProfile(kNewMapSection, m_settings);
    // The order matters: ApplyTo runs whether or not undo is enabled, and the later tests decide
    // only about the undo step and the panel update. Unchanged settings make it return false, so
    // OK adds no empty step.
    if (m_pDocument && ApplyTo(*m_pDocument, m_settings) && m_pDocument->IsUndoEnabled()
        && m_pDocument->HasPendingChanges()) {
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState(m_pDocument->GetAppString(IDS_GANTT_OPTIONS_CHANGED));
        GetDocumentApp().UpdatePanels(0xFFFF);
    }
    EDialog::OnOK();
}

void CGanttOptionsDlg::OnRestoreDefaults()
{
    // The installed defaults become those of new maps at once, whether or not OK follows.
    m_settings = ReadProfile(kDefaultSection);
    WriteProfile(kNewMapSection, m_settings);
    FillControls();
}
