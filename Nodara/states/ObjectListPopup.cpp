/*
 * Shows the objects attached to a node as rows of icon and text in a small child window, and runs
 * the clicked one or offers a menu for it. Create must come first; Show then stores the node's id,
 * measures the rows and opens the window, at once or step by step on a timer, and Hide reverses
 * this. The node is looked up by id for each use, so the rows follow its current resource list.
 * The menu's commands act on the object remembered in m_pCurrent when the menu opened. Loading the
 * object menu and editing a link take their objects as arguments, and the menu loader also serves
 * the objects panel's list.
 */
#include "states/ObjectListPopup.h"

#include "document/MindMapDoc.h"
#include "editing/DialogLink.h"
#include "res/StatesRes.h"
#include "states/StateObjectDot.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FileLink.h>
#include <NdBase/MailLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/UrlLink.h>

#include <gdiplus.h>

#include <algorithm>

namespace {

// The resource module set for MFC comes first here, so that a translated menu wins; the program's
// own menu is the fallback.
HMENU ObjectListPopupLoadMenus()
{
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    return hMenus;
}

HICON ObjectListPopupLoadIcon(UINT nID)
{
    // The program's own pictures first: a language library may use these ids for others.
    HICON hIcon = ::LoadIcon(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(nID));
    return hIcon ? hIcon : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
}

// Files and mail addresses get their scheme in front, so that a single string tells the link
// dialog the kind of link as well as the target. An object without a link gives an empty string.
CString ObjectListPopupLinkTarget(CObjectRes* pObject)
{
    CObjectLink* pLink = pObject->GetObjectLink();
    if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink))
        return pUrl->GetLinkTarget();
    if (auto* pFile = dynamic_cast<CFileLink*>(pLink))
        return "file://" + pFile->GetLinkTarget();
    if (auto* pMail = dynamic_cast<CMailLink*>(pLink))
        return "mailto:" + pMail->GetLinkTarget();
    return CString();
}

} // namespace

BEGIN_MESSAGE_MAP(CObjectListPopup, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_STATE_OBJECT_EXECUTE, OnExecute)
ON_COMMAND(ID_STATE_COPY, OnCopy)
ON_COMMAND(ID_STATE_OBJECT_DELETE, OnDelete)
ON_COMMAND(ID_STATE_OBJECT_EDIT_LINK, OnEditLink)
END_MESSAGE_MAP()

CObjectListPopup::CObjectListPopup()
{
    m_nodeId = ID_NULL_OBJECT;
}

CObjectListPopup::~CObjectListPopup()
{
    // Destroyed here, while the object is still a CObjectListPopup and its own message handlers
    // are in place.
    if (GetSafeHwnd())
        DestroyWindow();
}

// The position in this table is the image index, so its order must match the order in which Create
// adds the icons: "CSoundObjectRes" gives 2, the third icon added. An unknown type gets the first
// icon.
int CObjectListPopup::IconIndex(const CString& typeName)
{
    static const char* const kTypes[] = {
        "CButtonObjectRes", "CImageObjectRes",        "CSoundObjectRes",
        "CTextObjectRes",   "CTextDocObjectRes",      "CVideoObjectRes",
        "CFlashObjectRes",  "CInternalTextObjectRes", "CBranchRelationObjectRes"};
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
        if (typeName == kTypes[i])
            return i;
    }
    return 0;
}

// The widest name sets the width and the number of names the height: widths 40, 100 and 60 give
// 129 by three row pitches plus 1. Without names the size is 29 by 1.
CSize CObjectListPopup::MeasureRows(const std::vector<int>& nameWidths)
{
    int nWidest = 0;
    for (int nWidth : nameWidths)
        nWidest = std::max(nWidest, nWidth);
    return CSize(std::max(0, nWidest + 29), kRowPitch * static_cast<int>(nameWidths.size()) + 1);
}

bool CObjectListPopup::HasEditableLink(const CString& typeName)
{
    return typeName == "CButtonObjectRes" || typeName == "CTextObjectRes"
           || typeName == "CImageObjectRes";
}

// The caller must destroy hMenus, even when null is returned, and not the returned submenu, which
// belongs to it. Each call loads a fresh menu, so the changes made here never have to be undone.
HMENU CObjectListPopup::LoadObjectMenu(const std::vector<CObjectRes*>& objects, HMENU& hMenus)
{
    hMenus = ObjectListPopupLoadMenus();
    HMENU hMenu = hMenus ? ::GetSubMenu(hMenus, IDR_STATE_POPUP_OBJECT_LIST) : nullptr;
    if (!hMenu)
        return nullptr;
    bool bConnection = false;
    bool bNoLink = false;
    for (CObjectRes* pObject : objects) {
        if (!pObject)
            continue;
        const CString type = pObject->GetType();
        if (type == "CBranchRelationObjectRes")
            bConnection = true;
        else if (!HasEditableLink(type))
            bNoLink = true;
    }
    // A connection among the objects outweighs the rest: a text and a sound together grey the link
    // command, while adding a connection removes it altogether.
    if (bConnection)
        ::DeleteMenu(hMenu, ID_STATE_OBJECT_EDIT_LINK, MF_BYCOMMAND);
    else if (bNoLink)
        ::EnableMenuItem(hMenu, ID_STATE_OBJECT_EDIT_LINK, MF_BYCOMMAND | MF_GRAYED);
    return hMenu;
}

BOOL CObjectListPopup::Create(CWnd* pParent)
{
    const CString windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    // Created hidden and with a placeholder size; PlaceAt gives it its real place and shows it.
    if (!CWnd::Create(windowClass, "", WS_CHILD | WS_CLIPCHILDREN | WS_BORDER, CRect(0, 0, 10, 10),
                      pParent, IDC_STATE_OBJECT_POPUP))
        return FALSE;
    m_icons.Create(16, 16, ILC_COLOR16 | ILC_MASK, 9, 1);
    m_icons.SetBkColor(RGB(255, 255, 255));
    // Keep this order in step with the table in IconIndex.
    for (UINT nID : {IDI_STATE_OBJECT_BUTTON, IDI_STATE_OBJECT_PICTURE, IDI_STATE_OBJECT_SOUND,
                     IDI_STATE_OBJECT_HYPERLINK, IDI_STATE_OBJECT_DOCUMENT, IDI_STATE_OBJECT_VIDEO,
                     IDI_STATE_OBJECT_FLASH, IDI_STATE_OBJECT_NOTE, IDI_STATE_OBJECT_CONNECTION})
        m_icons.Add(ObjectListPopupLoadIcon(nID));
    LOGFONT logFont{};
    // 8 points at 96 dpi come to 11 pixels; the minus sign asks for that character height rather
    // than the cell height.
    logFont.lfHeight = -::MulDiv(8, 96, 72);
    logFont.lfWeight = FW_NORMAL;
    lstrcpyn(logFont.lfFaceName, "Verdana", LF_FACESIZE);
    m_font.CreateFontIndirect(&logFont);
    return TRUE;
}

// The pointers are copied into a list of their own, which is empty when the node is gone. They are
// fetched anew by each caller and not kept.
std::vector<CObjectRes*> CObjectListPopup::Objects()
{
    std::vector<CObjectRes*> objects;
    if (CBaseNode* pNode = GetNode()) {
        for (CObjectRes* pObject : pNode->GetResourceList())
            objects.push_back(pObject);
    }
    return objects;
}

CObjectRes* CObjectListPopup::ObjectAt(int nRow)
{
    const std::vector<CObjectRes*> objects = Objects();
    return nRow >= 0 && nRow < static_cast<int>(objects.size()) ? objects[nRow] : nullptr;
}

// Looking the node up by id means that a deleted node shows up as null instead of leaving a
// dangling pointer.
CBaseNode* CObjectListPopup::GetNode()
{
    if (!m_pOwnerState || m_nodeId == ID_NULL_OBJECT || !m_pDocument)
        return nullptr;
    auto* pNode = dynamic_cast<CBaseNode*>(m_pDocument->GetObjectA(m_nodeId));
    if (!pNode && GetSafeHwnd() && IsWindowVisible()) {
        // The id is cleared before the state is told, so a call that comes back here meanwhile
        // returns at the first check.
        m_nodeId = ID_NULL_OBJECT;
        m_pOwnerState->Activate(false);
    }
    return pNode;
}

// Uses the font OnPaint draws with, so that the names fit. Has to run again whenever the rows
// change, as OnDelete does.
void CObjectListPopup::Measure()
{
    std::vector<int> widths;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_font);
    for (CObjectRes* pObject : Objects())
        widths.push_back(dc.GetTextExtent(pObject->GetText()).cx);
    dc.SelectObject(pOld);
    m_fullSize = MeasureRows(widths);
}

void CObjectListPopup::PlaceAt(int nHeight)
{
    ::SetWindowPos(GetSafeHwnd(), HWND_TOP, m_position.x, m_position.y, m_fullSize.cx, nHeight,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CObjectListPopup::Show(int x, int y, CBaseNode* pNode, bool bAnimate)
{
    if (!GetSafeHwnd())
        return;
    SetTimer(TIMER_HIGHLIGHT, 100, nullptr);
    m_nHighlight = -1;
    // The node must be set before Measure, which reads its objects, and the position before
    // PlaceAt, which uses it.
    m_nodeId = pNode ? pNode->GetObjectId() : ID_NULL_OBJECT;
    m_position = CPoint(x, y);
    Measure();
    m_bShown = true;
    m_bClosedByOutsideClick = false;
    m_nStep = 0;
    ShowWindow(SW_HIDE);
    m_bAnimate = bAnimate;
    if (bAnimate) {
        m_bAnimating = true;
        SetTimer(TIMER_OPEN_STEP, m_nStepInterval, nullptr);
    } else {
        PlaceAt(m_fullSize.cy);
        Invalidate();
    }
}

// When animated, only the closing starts here: the node id stays until the last timer step,
// because the shrinking window still paints its rows. Otherwise the window and the id go at once.
void CObjectListPopup::Hide()
{
    if (!GetSafeHwnd())
        return;
    if (::GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    KillTimer(TIMER_HIGHLIGHT);
    KillTimer(TIMER_OPEN_STEP);
    m_bShown = false;
    if (m_bAnimate && IsWindowVisible()) {
        m_nStep = m_nSteps;
        m_bAnimating = true;
        SetTimer(TIMER_CLOSE_STEP, m_nStepInterval, nullptr);
        return;
    }
    m_bAnimating = false;
    ShowWindow(SW_HIDE);
    m_nodeId = ID_NULL_OBJECT;
}

void CObjectListPopup::SetHighlight(int nRow)
{
    if (nRow == m_nHighlight)
        return;
    InvalidateRow(m_nHighlight);
    m_nHighlight = nRow;
    InvalidateRow(m_nHighlight);
}

void CObjectListPopup::InvalidateRow(int nRow)
{
    if (nRow < 0 || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    InvalidateRect(CRect(0, nRow * kRowPitch, client.right, (nRow + 1) * kRowPitch), FALSE);
}

void CObjectListPopup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_OPEN_STEP) {
        // The height grows in equal parts: a full height of 100 in 4 steps gives 25, 50, 75 and
        // 100, and the fifth tick ends the animation.
        if (++m_nStep <= m_nSteps) {
            PlaceAt(m_fullSize.cy * m_nStep / m_nSteps);
            return;
        }
        KillTimer(TIMER_OPEN_STEP);
        m_bAnimating = false;
        PlaceAt(m_fullSize.cy);
    } else if (nIDEvent == TIMER_CLOSE_STEP) {
        // Counts down from the full height; at step 0 the window is hidden and the node forgotten.
        if (m_nStep > 0) {
            CRect former;
            GetWindowRect(&former);
            if (CWnd* pParent = GetParent()) {
                pParent->ScreenToClient(&former);
                // The parent repaints the area the window had before it shrinks, with a margin of
                // 5 pixels, so that no remains are left on it.
                former.InflateRect(5, 5);
                pParent->InvalidateRect(former, FALSE);
            }
            PlaceAt(m_fullSize.cy * m_nStep / m_nSteps);
            RedrawWindow();
            --m_nStep;
            return;
        }
        KillTimer(TIMER_CLOSE_STEP);
        ShowWindow(SW_HIDE);
        m_bAnimating = false;
        m_bShown = false;
        if (::GetCapture() == GetSafeHwnd())
            ReleaseCapture();
        m_nodeId = ID_NULL_OBJECT;
    } else if (nIDEvent == TIMER_HIGHLIGHT) {
        // Once the cursor has left, the window gets no more mouse moves, so the position is polled
        // to take the highlight away.
        if (m_nHighlight < 0)
            return;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(cursor))
            SetHighlight(-1);
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

BOOL CObjectListPopup::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself; erasing first would only make it flicker.
    return TRUE;
}

void CObjectListPopup::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(kIconColumn, 0, client.Width() - kIconColumn, client.Height(), m_crBackground);
    dc.FillSolidRect(0, 0, kIconColumn, client.Height(), RGB(255, 255, 255));
    CFont* pOldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOldPen = dc.SelectObject(&white);
    int nRow = 0;
    for (CObjectRes* pObject : Objects()) {
        const int top = nRow * kRowPitch;
        m_icons.Draw(&dc, IconIndex(pObject->GetType()), CPoint(2, top + 1), ILD_TRANSPARENT);
        dc.TextOut(kIconColumn, top + 2, pObject->GetText());
        dc.MoveTo(kIconColumn, top + m_nRowHeight);
        dc.LineTo(client.right, top + m_nRowHeight);
        ++nRow;
    }
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldFont);
    // The highlight may lie past the last row, when the cursor is below it or rows have gone. It
    // is drawn last, as black at an opacity of 70 in 255, so the row shows through.
    if (m_nHighlight >= 0 && m_nHighlight < nRow) {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        Gdiplus::SolidBrush shade(Gdiplus::Color(0x46, 0, 0, 0));
        graphics.FillRectangle(&shade, 0, m_nHighlight * kRowPitch, client.Width(), m_nRowHeight);
    }
}

void CObjectListPopup::OnMouseMove(UINT nFlags, CPoint point)
{
    // The rows are still moving into or out of view, so none is highlighted.
    if (m_bAnimating)
        return;
    // The parent gets the move too, in its own coordinates, and can go on following the cursor
    // while the popup covers it.
    if (CWnd* pParent = GetParent()) {
        CPoint parentPoint = point;
        MapWindowPoints(pParent, &parentPoint, 1);
        pParent->SendMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(parentPoint.x, parentPoint.y));
    }
    // No upper limit is applied here; ObjectAt and OnPaint check the row against the objects there
    // are.
    SetHighlight(point.y / kRowPitch);
}

void CObjectListPopup::OnLButtonUp(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A point outside can only arrive while this window has the mouse capture. The click is kept
    // in the parent's coordinates, together with the flag telling that it closed the popup.
    if (!client.PtInRect(point)) {
        m_closingClick = point;
        MapWindowPoints(GetParent(), &m_closingClick, 1);
        m_bClosedByOutsideClick = true;
        Hide();
        return;
    }
    // Fetched before hiding, since Hide can clear the node id and the row could then no longer be
    // resolved. The object runs last, after the popup has been told to close.
    CObjectRes* pObject = ObjectAt(m_nHighlight);
    if (!pObject)
        return;
    Hide();
    if (m_pOwnerState)
        m_pOwnerState->Activate(false);
    pObject->Execute();
}

void CObjectListPopup::OnContextMenu(CWnd*, CPoint point)
{
    // Remembered because the highlight can change while the menu is open, and the chosen command
    // arrives only afterwards.
    m_pCurrent = ObjectAt(m_nHighlight);
    if (!m_pCurrent)
        return;
    HMENU hMenus = nullptr;
    HMENU hMenu = LoadObjectMenu({m_pCurrent}, hMenus);
    if (hMenu)
        ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, GetSafeHwnd(), nullptr);
    if (hMenus)
        ::DestroyMenu(hMenus);
}

void CObjectListPopup::OnExecute()
{
    if (m_pCurrent)
        m_pCurrent->Execute();
}

void CObjectListPopup::OnCopy()
{
    if (!m_pCurrent || !m_pDocument)
        return;
    // The copy command is left to the view, so the object is first made the document's only
    // selection.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->CSelectSet::ToggleSelect(m_pCurrent, false);
    if (CWnd* pView = m_pDocument->GetFirstEnabledView())
        pView->PostMessage(WM_COMMAND, ID_STATE_COPY, 0);
}

void CObjectListPopup::OnDelete()
{
    CObjectRes* pObject = m_pCurrent;
    auto* pOwner = pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr;
    if (!pOwner || !m_pDocument)
        return;
    // The object is about to be deleted; a later command must not find it here.
    m_pCurrent = nullptr;
    CSelectSet& selection = *m_pDocument;
    // A selected object has to leave the selection before it is deleted, or the set would keep a
    // pointer to it. If nothing else is selected, its node takes its place.
    if (selection.IsSelected(pObject)) {
        selection.HoldBackNotices(true);
        selection.Deselect(pObject, false);
        selection.HoldBackNotices(false);
        if (selection.GetCount() == 0)
            selection.ToggleSelect(pOwner, false);
    }
    // The object is detached from its node before it is deleted, and the state is saved only after
    // the dirty objects are updated, so that it covers the finished change.
    pOwner->RemoveResourceObject(pObject);
    pObject->Delete();
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState(m_pDocument->GetAppString(IDS_STATE_DELETE));
    // There is one row fewer now, so a visible popup shrinks to the new size.
    Measure();
    if (IsWindowVisible())
        PlaceAt(m_fullSize.cy);
    Invalidate();
    selection.NotifyWindows(CSelectSet::SELECTION_CHANGED);
}

void CObjectListPopup::OnEditLink()
{
    if (m_pCurrent && m_pDocument && EditObjectLink(m_pDocument, m_pCurrent, GetParent())) {
        // Confirming the dialog without a change saves no state, though the windows are still
        // notified; cancelling does neither.
        if (m_pDocument->HasPendingChanges()) {
            m_pDocument->UpdateDirtyObjects();
            m_pDocument->SaveState(m_pDocument->GetAppString(IDS_STATE_OBJECT_LIST_CHANGED));
        }
        m_pDocument->CSelectSet::NotifyWindows(CSelectSet::SELECTION_CHANGED);
    }
}

// Both pointers must be valid. Returns false, with the object untouched, when its type has no
// editable link or the dialog is cancelled. Saving the document's state is left to the caller, as
// OnEditLink does.
bool CObjectListPopup::EditObjectLink(CMindMapDoc* pDocument, CObjectRes* pObject, CWnd* pParent)
{
    const CString type = pObject->GetType();
    if (!HasEditableLink(type))
        return false;
    const UINT nCaption = type == "CButtonObjectRes" ? IDS_STATE_BUTTON_LINK_CAPTION
                          : type == "CTextObjectRes" ? IDS_STATE_HYPERLINK_CAPTION
                                                     : IDS_STATE_PICTURE_LINK_CAPTION;
    CDialogLink dialog(pDocument, pParent);
    dialog.SetCaption(pDocument->GetAppString(nCaption));
    dialog.SetName(pObject->GetText());
    dialog.SetLinkTarget(ObjectListPopupLinkTarget(pObject), -1);
    if (dialog.DoModal() != IDOK)
        return false;
    pObject->SetObjectLink(dialog.CreateObjectLink());
    pObject->SetText(dialog.GetName());
    return true;
}
