/*
 * Runs the modal drop-down of a choice row. The caller fills the public members, then calls
 * DoModal; OnInitDialog builds, measures and places the list, and OnPaint draws the closed box
 * above it. The list posts a message to this dialog when an entry is taken or a press falls
 * outside it, and those handlers end the dialog. After IDOK, m_strText holds the chosen text. The
 * choices and the font info are only borrowed and must outlive DoModal.
 */
#include "InspectorComboDlg.h"

#include "internal/Resources.h"
#include "resource.h"

#include <Tools/FontInfo.h>

#include <gdiplus.h>

#include <algorithm>

namespace {
constexpr int RowHeight = 14;
constexpr int HeaderHeight = 14;
constexpr int HeightCap = 100;
constexpr int ScrollBarAllowance = 20;
} // namespace

BEGIN_MESSAGE_MAP(CInspectorComboDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(CInspectorComboList::WM_CHOICETAKEN, OnChoiceTaken)
ON_MESSAGE(CInspectorComboList::WM_CLICKEDOUTSIDE, OnClickedOutside)
END_MESSAGE_MAP()

CInspectorComboDlg::CInspectorComboDlg(CWnd* pParent)
{
    m_pParentWnd = pParent;
    // The base class is built with its default constructor, so the parent and the template that
    // DoModal needs are set by hand.
    m_lpDialogTemplate = inspector::internal::FindDialogTemplate(IDD_INSPECTOR_COMBO);
}

CInspectorComboDlg::~CInspectorComboDlg()
{
    // The list goes before the font it draws with.
    if (m_pList && m_pList->GetSafeHwnd())
        m_pList->DestroyWindow();
    m_font.DeleteObject();
}

ComboDropLayout CInspectorComboDlg::Layout(int choiceCount, int displayWidth, int rowHeight)
{
    ComboDropLayout layout;
    const int listHeight = choiceCount * std::max(1, rowHeight) + 2;
    const int fullHeight = listHeight + HeaderHeight + 1;
    // With 14-pixel rows, 5 choices need 72 + 14 + 1 = 87 pixels and fit; 6 need 101, so the popup
    // stops at 99 and the list scrolls.
    layout.scrolling = fullHeight > HeightCap;
    const int popupHeight = std::min(fullHeight, HeightCap) - 1;
    const int width = displayWidth + (layout.scrolling ? ScrollBarAllowance : 0);
    layout.header = CRect(0, 0, width + 18, HeaderHeight);
    layout.popup = CSize(width + 19, popupHeight);
    layout.list = CRect(0, HeaderHeight, layout.popup.cx,
                        layout.scrolling ? popupHeight : HeaderHeight + listHeight);
    return layout;
}

BOOL CInspectorComboDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int count = m_pChoices ? static_cast<int>(m_pChoices->GetSize()) : 0;
    ComboDropLayout layout = Layout(count, m_nDisplayWidth);

    const CString face = m_pFontInfo ? m_pFontInfo->GetFontName() : CString("MS Shell Dlg");
    m_font.CreatePointFont(84, face);
    SetFont(&m_font, FALSE);

    m_pList = std::make_unique<CInspectorComboList>();
    m_pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER
                        | LVS_SINGLESEL,
                    layout.list, this, IDC_INSPECTOR_COMBOLIST);
    m_pList->SetFont(&m_font);
    m_pList->InsertColumn(0, "", LVCFMT_LEFT, layout.popup.cx);
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < count; ++i)
        m_pList->InsertItem(i, m_pChoices->GetAt(i));
    // Rows follow the list's font; sizes made for 14-pixel rows would hide the last ones.
    CRect row;
    if (count > 0 && m_pList->GetItemRect(0, &row, LVIR_BOUNDS) && row.Height() != RowHeight)
        layout = Layout(count, m_nDisplayWidth, row.Height());
    m_rcHeader = layout.header;
    // The offsets of 5 and 1 pixels put the header exactly over the closed box that the property
    // list paints in the cell.
    MoveWindow(m_rcCell.left + 5, m_rcCell.top + 1, layout.popup.cx, layout.popup.cy);
    m_pList->MoveWindow(&layout.list);
    CRect client;
    m_pList->GetClientRect(&client);
    m_pList->SetColumnWidth(0, client.Width());
    m_pList->SetFocus();
    // With the capture the list also sees presses outside its window and can cancel the popup.
    m_pList->SetCapture();
    // FALSE keeps the dialog manager from moving the focus set above.
    return FALSE;
}

void CInspectorComboDlg::OnPaint()
{
    CPaintDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    const int x = m_rcHeader.left;
    const int y = m_rcHeader.top;
    const int w = m_rcHeader.Width();
    const int h = m_rcHeader.Height();
    {
        // The block ends the GDI+ object before GDI writes the text to the same DC.
        Gdiplus::Graphics g(dc.GetSafeHdc());
        Gdiplus::SolidBrush white(Gdiplus::Color(0xffffffff));
        Gdiplus::Pen black(Gdiplus::Color(0xff000000));
        Gdiplus::Pen whitePen(Gdiplus::Color(0xffffffff));
        g.FillRectangle(&white, x, y, w, h);
        g.DrawRectangle(&black, x, y, w - 1, h - 1);
        Gdiplus::SolidBrush blue(Gdiplus::Color(0xff316ac5));
        g.FillRectangle(&blue, w - 15, 1, 15, 13);
        g.DrawLine(&black, w - 15, 1, w - 15, 14);
        g.DrawLine(&whitePen, w - 14, 1, w - 14, 13);
        g.DrawLine(&whitePen, w - 14, 1, w - 1, 1);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.DrawLine(&black, w - 10, 5, w - 5, 5);
        g.DrawLine(&black, w - 9, 6, w - 6, 6);
        g.DrawLine(&black, w - 8, 7, w - 7, 7);
    }
    CRect textRect(x + 2, y, x + w, y + h);
    dc.DrawText(m_strText, &textRect, DT_LEFT | DT_TOP);
    dc.SelectObject(oldFont);
}

void CInspectorComboDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // While the list holds the capture, a header press reaches it instead and comes back as
    // OnClickedOutside, with the same result.
    if (m_rcHeader.PtInRect(point)) {
        EndDialog(IDCANCEL);
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

LRESULT CInspectorComboDlg::OnChoiceTaken(WPARAM, LPARAM)
{
    OnOK();
    return 0;
}

LRESULT CInspectorComboDlg::OnClickedOutside(WPARAM, LPARAM)
{
    EndDialog(IDCANCEL);
    return 0;
}

void CInspectorComboDlg::OnOK()
{
    if (m_pList && m_pList->GetSafeHwnd()) {
        // With nothing selected, m_strText keeps the text it came with and the result is still
        // IDOK.
        const int selected = m_pList->GetNextItem(-1, LVNI_SELECTED);
        if (selected >= 0)
            m_strText = m_pList->GetItemText(selected, 0);
    }
    EndDialog(IDOK);
}
