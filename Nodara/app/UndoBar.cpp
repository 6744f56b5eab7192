/*
 * Fills an undo or redo drop-down with a list of steps and a status line. OnCreate measures the
 * status line, creates the list box and copies the steps from the button that owns the menu, so
 * the button's list must be filled before this window is created. OnSize divides the area, and
 * OnFillBackground paints everything around the list, including the text set by SetStatusCount.
 */
#include "app/UndoBar.h"

#include "app/UndoButton.h"
#include "res/resource.h"

IMPLEMENT_SERIAL(CUndoBar, CBCGPPopupMenuBar, 1)

BEGIN_MESSAGE_MAP(CUndoBar, CBCGPPopupMenuBar)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

CFont* MenuFont()
{
    // A stock font belongs to the system, so nobody has to delete it.
    return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

} // namespace

CUndoButton* CUndoBar::GetOwnerButton() const
{
    auto* pMenu = dynamic_cast<CBCGPPopupMenu*>(GetParent());
    return pMenu ? dynamic_cast<CUndoButton*>(pMenu->GetParentButton()) : nullptr;
}

int CUndoBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPPopupMenuBar::OnCreate(lpcs) == -1)
        return -1;
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(MenuFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        // The 2 extra pixels are the frame of 1 above and below the text that OnFillBackground
        // leaves.
        m_nStatusHeight = tm.tmHeight + 2;
    }
    m_wndList.m_pBar = this;
    if (!m_wndList.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", 0x50200109, CRect(0, 0, 10, 10), this,
                            1))
        return -1;
    m_wndList.SetFont(MenuFont());
    if (CUndoButton* pButton = GetOwnerButton()) {
        m_bIsUndo = pButton->m_nID == ID_EDIT_UNDO_STEP ? 1 : 0;
        // The strings keep the order of m_lstActions, so a row's index matches the step's position
        // there.
        for (POSITION pos = pButton->m_lstActions.GetHeadPosition(); pos;)
            m_wndList.AddString(pButton->m_lstActions.GetNext(pos));
    }
    return 0;
}

CSize CUndoBar::CalcSize(BOOL)
{
    return CSize(160, 115);
}

void CUndoBar::OnSize(UINT nType, int cx, int cy)
{
    CBCGPPopupMenuBar::OnSize(nType, cx, cy);
    CRect client(0, 0, cx, cy);
    client.DeflateRect(5, 5);
    // At 160 by 115 with a status height of 15, the status line spans 95 to 110 and the list 5 to
    // 90, with 5 pixels between them.
    m_rectStatus = CRect(client.left, client.bottom - m_nStatusHeight, client.right, client.bottom);
    if (m_wndList.GetSafeHwnd())
        m_wndList.MoveWindow(client.left, client.top, client.Width(),
                             m_rectStatus.top - 5 - client.top);
}

void CUndoBar::OnFillBackground(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(m_rectStatus, ::GetSysColor(COLOR_BTNSHADOW),
                    ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CFont* pOld = pDC->SelectObject(MenuFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect text(m_rectStatus);
    text.DeflateRect(1, 1);
    pDC->DrawText(m_strStatus, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOld);
}

void CUndoBar::SetStatusCount(int nCount)
{
    CString format;
    format.LoadString(m_bIsUndo ? IDS_UNDO_N_ACTIONS : IDS_REDO_ACTIONS);
    m_strStatus.Format(format, nCount);
    InvalidateRect(m_rectStatus);
    // Paints at once instead of waiting for the message queue to run empty.
    UpdateWindow();
}
