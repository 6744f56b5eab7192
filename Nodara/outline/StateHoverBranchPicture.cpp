/*
 * Shows a picture preview beside a grid cell after the mouse has rested on it. A hover message
 * stores the node's id and starts a timer; when it fires, the cell under the mouse is looked up
 * again and Show or Hide follows. While the mouse stays on the cell the timer is started anew, so
 * the same check later notices that it has left. The state is active exactly from a successful
 * Show until Hide, which clears the ids and the cell together.
 */
#include "outline/StateHoverBranchPicture.h"

#include "app/PreviewTemplateWnd.h"
#include "outline/GridCellBranchPicture.h"
#include "res/OutlineRes.h"
#include "states/StateManager.h"

#include <NdBase/ImageView.h>
#include <NdBase/Node.h>
#include <Vault/PersistentObject.h>

#include <GridCtrl.h>
#include <gdiplus.h>

#include <filesystem>

namespace {

// FromHandlePermanent finds only windows that already have a lasting MFC object, so the cast sees
// the real class; any other handle gives null.
CGridCtrl* StateHoverBranchPictureGrid(HWND hWnd)
{
    return dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

CStateHoverBranchPicture::CStateHoverBranchPicture()
    : m_hoveredId(ID_NULL_OBJECT)
    , m_shownId(ID_NULL_OBJECT)
{}

// Defined here because the header only declares CPreviewTemplateWnd, and unique_ptr needs the
// complete type to delete it.
CStateHoverBranchPicture::~CStateHoverBranchPicture() = default;

BOOL CStateHoverBranchPicture::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                    LPARAM lParam, LRESULT& lResult,
                                                    DWORD dwMsgMapID)
{
    if (uMsg != WM_OUTLINE_HOVER_PICTURE)
        return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
    lResult = 0;
    // While another state is active the message is swallowed and no timer starts.
    if (!IsActive() && IsOtherStateActive())
        return TRUE;
    if (const auto* pId = reinterpret_cast<const GUID*>(wParam))
        m_hoveredId = *pId;
    // A running timer is left alone, so further hover messages update the id without putting off
    // the 500 ms check.
    if (CStateManager* pManager = GetStateManager();
        pManager && !pManager->IsTimerRunning(TIMER_HOVER))
        pManager->StartTimer(TIMER_HOVER, this, kHoverDelay);
    return TRUE;
}

// Reads the mouse position at the moment of the call, since the timer fires well after the hover
// message. Without a grid it returns (-1, -1), which the caller rejects.
CCellID CStateHoverBranchPicture::CellUnderMouse() const
{
    HWND hGrid = GetViewWindow();
    CGridCtrl* pGrid = StateHoverBranchPictureGrid(hGrid);
    if (!pGrid)
        return CCellID(-1, -1);
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hGrid, &point);
    return pGrid->GetCellFromPt(point);
}

void CStateHoverBranchPicture::OnStateTimer(UINT nID)
{
    if (nID != TIMER_HOVER)
        return;
    const CCellID cell = CellUnderMouse();
    CGridCtrl* pGrid = StateHoverBranchPictureGrid(GetViewWindow());
    CGridCellBase* pCell =
        pGrid && pGrid->IsValid(cell) ? pGrid->GetCell(cell.row, cell.col) : nullptr;
    // An open preview survives only on its own cell. Moving straight to another picture cell hides
    // it first, and the next hover message starts again.
    if ((!IsActive() || cell == m_shownCell) && dynamic_cast<CGridCellBranchPicture*>(pCell)) {
        Show(cell);
        if (CStateManager* pManager = GetStateManager())
            pManager->StartTimer(TIMER_HOVER, this, kHoverDelay);
        return;
    }
    Hide();
}

// With a 1920 by 1040 work area starting at (0, 0), corner (1850, 1000) moves to (1770, 890). A
// preview that ends exactly on the edge stays put.
CPoint CStateHoverBranchPicture::PlacePreview(CPoint corner, const CRect& workArea)
{
    if (corner.x + kPreviewSide > workArea.Width())
        corner.x = workArea.Width() - kPreviewSide;
    if (corner.y + kPreviewSide > workArea.Height())
        corner.y = workArea.Height() - kPreviewSide;
    return corner;
}

void CStateHoverBranchPicture::Show(const CCellID& cell)
{
    // The timer calls this repeatedly while the mouse rests, so a visible preview is left as it
    // is.
    if (m_pPreview && m_pPreview->GetSafeHwnd() && m_pPreview->IsWindowVisible())
        return;
    HWND hGrid = GetViewWindow();
    CGridCtrl* pGrid = StateHoverBranchPictureGrid(hGrid);
    auto* pCell =
        pGrid ? dynamic_cast<CGridCellBranchPicture*>(pGrid->GetCell(cell.row, cell.col)) : nullptr;
    CNode* pNode = pCell ? pCell->GetNode() : nullptr;
    // The cell's node must match the last hover message; otherwise the rows or the mouse have
    // moved on, and everything is reset.
    if (!pNode || !IsEqualGUID(pNode->GetObjectId(), m_hoveredId)) {
        m_hoveredId = ID_NULL_OBJECT;
        m_shownId = ID_NULL_OBJECT;
        Hide();
        return;
    }
    auto* pView = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"));
    if (!pView)
        return;
    m_pPreview.reset();
    // Held locally until the window is placed, so an early return destroys it and leaves the state
    // inactive.
    auto pPreview = std::make_unique<CPreviewTemplateWnd>();
    if (!pPreview->Create(pGrid))
        return;
    const CString path = pView->GetPath();
    std::error_code error;
    if (!path.IsEmpty() && std::filesystem::exists(path.GetString(), error)) {
        const CStringW wide(path);
        // GDI+ reports a failed load through the status. A bad bitmap is deleted here; a missing
        // or unreadable file still gets a preview window, without a picture.
        auto* pBitmap = new Gdiplus::Bitmap(wide.GetString());
        if (pBitmap->GetLastStatus() == Gdiplus::Ok)
            pPreview->SetImage(pBitmap);
        else
            delete pBitmap;
    }
    CRect rect;
    pGrid->GetCellRect(cell.row, cell.col, &rect);
    CPoint corner(rect.right, rect.top);
    ::ClientToScreen(hGrid, &corner);
    CRect workArea;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    // The window is shown without being activated, so the grid keeps the keyboard focus.
    const CPoint place = PlacePreview(corner, workArea);
    ::SetWindowPos(pPreview->GetSafeHwnd(), HWND_TOPMOST, place.x, place.y, kPreviewSide,
                   kPreviewSide, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pPreview = std::move(pPreview);
    m_shownId = pNode->GetObjectId();
    Activate(true);
    m_shownCell = cell;
}

// Also runs when nothing is shown, to forget the hovered id; a new hover message is then needed
// before Show can succeed.
void CStateHoverBranchPicture::Hide()
{
    if (m_pPreview && m_pPreview->GetSafeHwnd()) {
        m_pPreview->ShowWindow(SW_HIDE);
        m_pPreview->DestroyWindow();
    }
    m_pPreview.reset();
    m_hoveredId = ID_NULL_OBJECT;
    m_shownId = ID_NULL_OBJECT;
    m_shownCell = CCellID(-1, -1);
    Activate(false);
}
