/*
 * Keeps the icon panel and the icons of the selected topics in step. Requests from the panel
 * arrive as a window message and apply to each selected topic, while the menu commands work on the
 * first selected topic only. Both ways end in SaveStep, which brings the document up to date and
 * records one named step. In the other direction, a selection notice recalculates which icons the
 * panel shows as pressed. The panel is looked up again for each use and may be absent.
 */
#include "states/StateIcons.h"

#include "document/MindMapDoc.h"
#include "editing/IconPageDlg.h"
#include "layouts/IconView.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateBrainStormMode.h"
#include "states/StateBranchRelation.h"
#include "states/StateManager.h"

#include <NdBase/Node.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <map>

namespace {

CIconView* StateIconsViewOf(CDisplayableObject* pObject)
{
    // Null, an object that is not a topic, and a topic without an icon view all give null, so
    // callers need a single check.
    auto* pNode = dynamic_cast<CNode*>(pObject);
    return pNode ? dynamic_cast<CIconView*>(pNode->GetObjectA("CIconView")) : nullptr;
}

} // namespace

CStateIcons::~CStateIcons()
{
    CIconPageDlg* pPanel = IconPanel();
    if (!pPanel)
        return;
    pPanel->SetActive(false);
    // Clicks must not reach a view that is going away.
    if (pPanel->GetNotifyWindow() && pPanel->GetNotifyWindow() == GetViewWindow())
        pPanel->SetNotifyWindow(nullptr);
}

CIconPageDlg* CStateIcons::IconPanel()
{
    if (s_pPanelOverride)
        return s_pPanelOverride;
    return IMapFrame::Current() ? dynamic_cast<CIconPageDlg*>(
               IMapFrame::Current()->GetPanelWindow(IMapFrame::kIcons))
                                : nullptr;
}

int CStateIcons::DoSetFocus(CWnd*)
{
    // The view that gets the focus becomes the one that receives the panel's clicks.
    if (CIconPageDlg* pPanel = IconPanel())
        pPanel->SetNotifyWindow(CWnd::FromHandle(GetViewWindow()));
    return 0;
}

BOOL CStateIcons::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == WM_ICON_REQUEST) {
        // wParam points to the icon's name and lParam tells whether to add or remove it. The name
        // is copied at once, so the sender's text is needed only during the call. A null name is
        // ignored, but the message still counts as handled.
        if (wParam)
            AddOrRemoveIcon(CString(reinterpret_cast<LPCTSTR>(wParam)), lParam != 0);
        lResult = 0;
        return TRUE;
    }
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE) {
        RefreshIconPanel();
        // Returning FALSE leaves the notice open to other handlers, since this state only observes
        // it.
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

BOOL CStateIcons::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    // The position in the icon list is encoded in the command: ID_STATE_FIRST_ICON stands for
    // index 0, the next ID for index 1.
    const bool bIcon = nID >= ID_STATE_FIRST_ICON && nID <= ID_STATE_LAST_ICON;
    if (!bIcon && nID != ID_STATE_DELETE_ALL_ICONS)
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(TRUE);
    } else if (nCode == CN_COMMAND) {
        if (bIcon)
            DeleteIcon(static_cast<int>(nID - ID_STATE_FIRST_ICON));
        else
            DeleteAllIcons();
    }
    return TRUE;
}

void CStateIcons::SaveStep(unsigned int nName, bool bRefreshPanels)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // Pending changes have to be worked into the document before its state is saved.
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nName));
    if (bRefreshPanels)
        RefreshIconPanel();
}

void CStateIcons::AddOrRemoveIcon(const CString& name, bool bAdd)
{
    CMindMapDoc* pDocument = GetMapDocument();
    Gdiplus::Bitmap* pBitmap = CIconView::FindCachedIcon(name);
    // A name that is not in the icon cache changes no topic and saves no step.
    if (!pDocument || !pBitmap)
        return;
    // The selection counts from 1. Objects without an icon view are skipped, and the whole loop
    // becomes a single step.
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        if (CIconView* pIcons = StateIconsViewOf(pDocument->GetAt(i))) {
            if (bAdd)
                pIcons->AddIcon(name, pBitmap);
            else
                pIcons->RemoveIcon(name);
        }
    }
    SaveStep(bAdd ? IDS_STATE_ICON_ADDED : IDS_STATE_ICON_DELETED, false);
}

CStateIcons::PanelMarks CStateIcons::ComputeMarks() const
{
    PanelMarks marks;
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetCount() == 0)
        return marks;
    // Icons go on topics only while no gesture owns the clicks on them.
    CState* pActive = GetStateManager() ? GetStateManager()->GetActiveState() : nullptr;
    if (dynamic_cast<CStateBrainStormMode*>(pActive)
        || dynamic_cast<CStateBranchRelation*>(pActive))
        return marks;
    int nViews = 0;
    std::map<CString, int> counts;
    std::vector<CString> order;
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        CIconView* pIcons = StateIconsViewOf(pDocument->GetAt(i));
        if (!pIcons)
            continue;
        marks.bActive = true;
        ++nViews;
        // An icon enters the order list when it is first met, so the result follows the topics and
        // not the map's sorting.
        for (const CIconView::Icon& icon : pIcons->GetIcons())
            if (counts[icon.name]++ == 0)
                order.push_back(icon.name);
    }
    for (const CString& name : order)
        if (counts[name] == nViews)
            marks.marked.push_back(name);
    return marks;
}

void CStateIcons::RefreshIconPanel()
{
    CIconPageDlg* pPanel = IconPanel();
    if (!pPanel)
        return;
    const PanelMarks marks = ComputeMarks();
    // The old marks are removed first, because SetPressed only adds to them.
    pPanel->ClearPressed();
    pPanel->SetActive(marks.bActive);
    for (const CString& name : marks.marked)
        pPanel->SetPressed(name);
}

CIconView* CStateIcons::FirstIconView() const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument)
        return nullptr;
    for (int i = 1; i <= pDocument->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i)))
            return StateIconsViewOf(pNode);
    return nullptr;
}

void CStateIcons::DeleteIcon(int nIndex)
{
    CIconView* pIcons = FirstIconView();
    // An index outside the list must not leave an empty step, so the step is saved only when an
    // icon was removed.
    if (pIcons && pIcons->RemoveIconAt(nIndex))
        SaveStep(IDS_STATE_ICON_LIST_DELETED, true);
}

void CStateIcons::DeleteAllIcons()
{
    CIconView* pIcons = FirstIconView();
    if (!pIcons)
        return;
    pIcons->RemoveAllIcons();
    SaveStep(IDS_STATE_ICONS_DELETED, true);
}

bool CStateIcons::DrawIconItem(CDC* pDC, UINT nID, const CRect& rect) const
{
    if (!pDC || nID < ID_STATE_FIRST_ICON || nID > ID_STATE_LAST_ICON)
        return false;
    CIconView* pIcons = FirstIconView();
    // This is the same index that DeleteIcon receives for the command, so the item shows the icon
    // it would delete.
    const std::size_t nIndex = nID - ID_STATE_FIRST_ICON;
    if (!pIcons || nIndex >= pIcons->GetIcons().size())
        return false;
    Gdiplus::Bitmap* pBitmap = pIcons->GetIcons()[nIndex].pBitmap;
    if (!pBitmap)
        return false;
    // The library's pictures carry a transparent pixel round them: drawn at their own size,
    // the icon itself is what gets centred.
    const int nWidth = static_cast<int>(pBitmap->GetWidth());
    const int nHeight = static_cast<int>(pBitmap->GetHeight());
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    // Half of the free space goes on each side: a 16 pixel icon in a 24 pixel wide item at left 10
    // starts at 14. An icon larger than the item gives a negative offset and sticks out on both
    // sides.
    graphics.DrawImage(pBitmap, rect.left + (rect.Width() - nWidth) / 2,
                       rect.top + (rect.Height() - nHeight) / 2, nWidth, nHeight);
    return true;
}
