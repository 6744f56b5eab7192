/*
 * Builds the side panels, shows or hides them and refreshes their contents. There are two
 * arrangements: one holder bar for each hosted panel, or two tabbed groups that share the panels
 * between them; m_bAdvancedDocking tells the later code which one it deals with. PanelWnd maps a
 * panel number to its window in both, and visibility requests go through that window's parent.
 * ShowTimelinePanels follows document notice codes, while UpdatePanels refreshes what its flags
 * name for the active map.
 */
#include "app/MainFrame.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "res/resource.h"
#include "timeline/TimeLineDocumentNode.h"

namespace {

// One row of the panel table. The table is indexed directly by panel number, so a new panel needs
// its row at the matching position or it takes on another panel's caption and id.
struct PanelInfo
{
    UINT caption;
    // In the holder arrangement this is the id of both the holder bar and the panel window inside
    // it.
    UINT barId;
};

// By CMainFrame::Panel.
const PanelInfo kPanels[] = {
    {IDS_PANEL_TIMELINE_OUTLINE, ID_VIEW_TIMELINE_OUTLINE},
    {IDS_PANEL_PROPERTIES, ID_BAR_PROPERTIES},
    {IDS_PANEL_OBJECTLIST, ID_BAR_OBJECTLIST},
    {IDS_PANEL_TASKINFO, ID_VIEW_TASKINFO},
    {IDS_PANEL_MULTIMEDIA, ID_BAR_MULTIMEDIA},
    {IDS_PANEL_ICONS, ID_BAR_ICONS},
    {IDS_PANEL_OVERVIEW, ID_VIEW_OVERVIEW},
    {IDS_PANEL_TEXTNOTE, ID_VIEW_TEXTNOTE},
};

const DWORD kHolderTabStyle = 0x20;
const DWORD kHolderBarStyle = 0x4B;

} // namespace

// Gives the window behind a panel number, whether or not it has been created. Callers must pass a
// number in range, because the last line uses it as an array index without a check.
CWnd& CMainFrame::PanelWnd(int nPanel)
{
    if (nPanel == kMultimedia)
        return m_wndShelf;
    if (nPanel == kObjectList)
        return m_wndObjects;
    if (nPanel == kTimelineOutline)
        return m_wndOutlinePanel;
    if (nPanel == kIcons)
        return m_wndIcons;
    if (nPanel == kTaskInfo)
        return m_wndTimeInfo;
    return nPanel == kProperties ? m_wndProperties : m_wndPanels[nPanel];
}

CWnd* CMainFrame::GetPanelWindow(int nPanel)
{
    // The range is tested first because PanelWnd indexes with the number. A panel whose window
    // does not exist yet gives null as well, so a non-null result can be used as a live window.
    if (nPanel < 0 || nPanel >= kHolderCount || !PanelWnd(nPanel).GetSafeHwnd())
        return nullptr;
    return &PanelWnd(nPanel);
}

void CMainFrame::SetPropertyTarget(CView* pView)
{
    m_pPropertyTarget = pView;
    m_wndProperties.SetTarget(pView);
}

void CMainFrame::ClearPropertiesPanel()
{
    // The document is taken away first, so that the tabs are rebuilt without one.
    m_wndProperties.SetPropertiesDocument(nullptr);
    m_wndProperties.RebuildTabs();
}

bool CMainFrame::CreatePanelWindow(int nPanel, CWnd* pParent)
{
    // AfxRegisterWndClass returns the same class name for the same arguments, so the repeated
    // calls share one class. Windows takes a system colour as a class brush in the form colour +
    // 1, which keeps colour 0 apart from a null brush.
    const CString windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The icon library scrolls when its grid is taller than the panel.
    const DWORD style = WS_CHILD | WS_VISIBLE | (nPanel == kIcons ? WS_VSCROLL : 0);
    return PanelWnd(nPanel).CreateEx(0, windowClass, LoadText(kPanels[nPanel].caption), style,
                                     CRect(0, 0, 200, 200), pParent, kPanels[nPanel].barId)
           != FALSE;
}

bool CMainFrame::CreateAdvancedPanels()
{
    // The holder has to exist before its panel, which is created as its child. The first failure
    // ends the whole set-up and leaves the bars made so far in place.
    for (int i = 0; i < kHolderCount; ++i) {
        CAdvancedPanelHolder& holder = m_wndHolders[i];
        if (!holder.Create(LoadText(kPanels[i].caption), this, CRect(0, 0, 200, 200), TRUE,
                           kPanels[i].barId, WS_CHILD | WS_VISIBLE | CBRS_LEFT, kHolderTabStyle,
                           kHolderBarStyle)
            || !CreatePanelWindow(i, &holder))
            return false;
        holder.EnableDocking(CBRS_ALIGN_ANY);
        holder.m_pPanel = &PanelWnd(i);
    }
    // These two are docking bars themselves and need no holder. Any index other than kOverview is
    // taken as the text note, so a further panel at the end would need its own case. The cast
    // gives both arms of the conditional the same reference type.
    for (int i = kOverview; i < kPanelCount; ++i) {
        CBCGPDockingControlBar& bar =
            i == kOverview ? static_cast<CBCGPDockingControlBar&>(m_wndOverview) : m_wndTextNote;
        if (!bar.Create(LoadText(kPanels[i].caption), this, CRect(0, 0, 200, 200), TRUE,
                        kPanels[i].barId, WS_CHILD | WS_VISIBLE | CBRS_LEFT, kHolderTabStyle,
                        kHolderBarStyle))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    return true;
}

bool CMainFrame::CreateSimplePanels()
{
    // The outline group is created without WS_VISIBLE, unlike the panel group; ShowTimelinePanels
    // brings it up once the map has a time line.
    if (!m_wndOutlineGroup.Create(LoadText(IDS_PANEL_TIMELINE_OUTLINE), this, CSize(200, 200),
                                  FALSE, ID_BAR_OUTLINE_GROUP, WS_CHILD | CBRS_LEFT)
        || !m_wndPanelGroup.Create(LoadText(IDS_PANEL_GENERAL), this, CSize(200, 200), FALSE,
                                   ID_BAR_PANEL_GROUP, WS_CHILD | WS_VISIBLE | CBRS_RIGHT))
        return false;
    m_wndOutlineGroup.EnableDocking(CBRS_ALIGN_LEFT);
    m_wndPanelGroup.EnableDocking(CBRS_ALIGN_RIGHT);

    const int outline = m_wndOutlineGroup.AddTab(IDS_PANEL_TIMELINE_OUTLINE);
    const int general = m_wndPanelGroup.AddTab(IDS_PANEL_GENERAL);
    const int multimedia = m_wndPanelGroup.AddTab(IDS_PANEL_MULTIMEDIA);
    const int taskInfo = m_wndPanelGroup.AddTab(IDS_PANEL_TASKINFO);
    // Several panels can share a tab: the object list and the properties both go on the general
    // one, the multimedia and icon panels on the multimedia one. The title is separate from the
    // window caption because they can differ, as they do for kMultimedia.
    const struct
    {
        Panel panel;
        CTabToolbar* pGroup;
        int tab;
        UINT title;
    } panels[] = {
        {kTimelineOutline, &m_wndOutlineGroup, outline, IDS_PANEL_TIMELINE_OUTLINE},
        {kObjectList, &m_wndPanelGroup, general, IDS_PANEL_OBJECTLIST},
        {kProperties, &m_wndPanelGroup, general, IDS_PANEL_PROPERTIES},
        {kMultimedia, &m_wndPanelGroup, multimedia, IDS_PANEL_CATALOGUE},
        {kIcons, &m_wndPanelGroup, multimedia, IDS_PANEL_ICONS},
        {kTaskInfo, &m_wndPanelGroup, taskInfo, IDS_PANEL_TASKINFO},
    };
    for (const auto& entry : panels) {
        if (!CreatePanelWindow(entry.panel, entry.pGroup))
            return false;
        // CreatePanelWindow makes the window visible, so it is hidden before the group takes it
        // over.
        PanelWnd(entry.panel).ShowWindow(SW_HIDE);
        entry.pGroup->AddPanel(entry.tab, &PanelWnd(entry.panel), entry.title);
    }
    // The stored layouts are loaded after the tabs and panels have been added, so that there is
    // something to apply them to.
    const CString base = RegistryBase();
    m_wndOutlineGroup.LoadPanelLayout(ID_BAR_OUTLINE_GROUP, base);
    m_wndPanelGroup.LoadPanelLayout(ID_BAR_PANEL_GROUP, base);

    if (!m_wndOverview.Create(LoadText(IDS_PANEL_OVERVIEW), this, CRect(500, 500, 700, 700), TRUE,
                              ID_VIEW_OVERVIEW, WS_CHILD | WS_VISIBLE | CBRS_LEFT)
        || !m_wndTextNote.Create(LoadText(IDS_PANEL_TEXTNOTE), this, CRect(0, 0, 200, 200), TRUE,
                                 ID_VIEW_TEXTNOTE, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM))
        return false;
    m_wndOverview.EnableDocking(CBRS_ALIGN_ANY);
    m_wndTextNote.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    return true;
}

// The base changes when full screen is switched, so it is read anew on each call and must not be
// cached. Without a workspace the result is empty.
CString CMainFrame::RegistryBase()
{
    CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent();
    return pWorkspace ? CString(pWorkspace->GetRegistryBase()) : CString();
}

// The flags combine, so one call can refresh several panels. With no active map the panels keep
// what they show.
void CMainFrame::UpdatePanels(UINT nFlags)
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!pDocument)
        return;
    // The overview is redrawn just when it already shows the active map; the object list below is
    // pointed at that map first.
    if ((nFlags & kUpdateOverview) && m_wndOverview.GetSafeHwnd()
        && m_wndOverview.GetDocument() == pDocument)
        m_wndOverview.RedrawMap();
    if ((nFlags & kUpdateProperties) && m_pCurrentMapView && m_wndProperties.GetSafeHwnd())
        m_wndProperties.RebuildTabs();
    if ((nFlags & kUpdateObjects) && m_wndObjects.GetSafeHwnd()) {
        m_wndObjects.SetDocument(pDocument);
        m_wndObjects.UpdateObjectList(pDocument);
    }
}

// Counterpart of the loading in SwitchFullScreen. The workspace state is written in both
// arrangements, the group layouts just in the tabbed one.
void CMainFrame::SaveBarState()
{
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent())
        pWorkspace->SaveState(this);
    if (!m_bAdvancedDocking) {
        m_wndOutlineGroup.SavePanelLayout(RegistryBase());
        m_wndPanelGroup.SavePanelLayout(RegistryBase());
    }
}

// Shows the outline and the time-line toolbar for a map with a time-line node and hides them for
// other maps or none. The code matters just in the first case: one that is not listed returns
// before anything is shown or refreshed, whereas hiding happens on whatever code arrives.
void CMainFrame::ShowTimelinePanels(UINT code)
{
    if (m_pCurrentDoc && GetTimeLineDocumentNode(m_pCurrentDoc)) {
        // Only a change of map, view, style, time type or undo step brings them back, so a
        // person who closed them keeps them closed while editing.
        switch (code) {
        case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
        case CMindMapBaseDoc::NOTICE_AFTER_REDO:
        case CMindMapBaseDoc::NOTICE_AFTER_DOCUMENT_NODE:
        case CMindMapBaseDoc::NOTICE_OPENED:
        case CMindMapBaseDoc::NOTICE_ACTIVATED:
        case CMindMapBaseDoc::NOTICE_AFTER_TIME_TYPE:
        case CMindMapBaseDoc::NOTICE_AFTER_VIEW_SWITCH:
            break;
        default:
            return;
        }
        if (m_bAdvancedDocking)
            ShowPanel(&PanelWnd(kTimelineOutline), TRUE);
        else if (m_wndOutlineGroup.GetSafeHwnd() && !m_wndOutlineGroup.IsWindowVisible())
            ShowControlBar(&m_wndOutlineGroup, TRUE, FALSE, FALSE);
        if (m_wndToolBars[kTimeline].GetSafeHwnd())
            ShowControlBar(&m_wndToolBars[kTimeline], TRUE, FALSE, FALSE);
    } else {
        if (m_bAdvancedDocking)
            ShowPanel(&PanelWnd(kTimelineOutline), FALSE);
        else if (m_wndOutlineGroup.GetSafeHwnd() && m_wndOutlineGroup.IsWindowVisible())
            ShowControlBar(&m_wndOutlineGroup, FALSE, FALSE, FALSE);
        if (m_wndToolBars[kTimeline].GetSafeHwnd() && m_wndToolBars[kTimeline].IsWindowVisible())
            ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE, FALSE);
    }
    // Posted and not sent, so the panel refreshes from the message loop after the current notice
    // has been dealt with.
    if (m_wndOutlinePanel.GetSafeHwnd())
        m_wndOutlinePanel.PostMessage(WM_NODARA_REFRESH_OUTLINE_PANEL);
}

LRESULT CMainFrame::OnTimeLineNotice(WPARAM, LPARAM)
{
    CTimeLineDocumentNode* pLine = m_pCurrentDoc ? GetTimeLineDocumentNode(m_pCurrentDoc) : nullptr;
    const CString notice = pLine ? pLine->TakeNotice() : CString();
    if (!notice.IsEmpty())
        GetDocumentApp().ShowMessage(notice, MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Asks the parent, since the holder or group is what gets docked and closed. IsWindowVisible also
// takes the parent's own ancestors into account.
BOOL CMainFrame::IsDockedPanelVisible(CWnd* pPanel)
{
    CWnd* pParent = pPanel ? pPanel->GetParent() : nullptr;
    return pParent && pParent->IsWindowVisible();
}

void CMainFrame::ShowPanel(CWnd* pPanel, BOOL show)
{
    CWnd* pParent = pPanel ? pPanel->GetParent() : nullptr;
    // The panel travels in wParam, so a parent that hosts several can tell which one is meant. The
    // call is sent, so the parent has dealt with it on return.
    if (pParent)
        pParent->SendMessage(WM_NODARA_SHOW_PANEL, reinterpret_cast<WPARAM>(pPanel), show);
}
