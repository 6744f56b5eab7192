#include "GridCell.h"

#include "GridCtrl.h"
#include "InPlaceEdit.h"
#include "InPlaceList.h"

IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
IMPLEMENT_DYNAMIC(CGridDefaultCell, CGridCell)

CGridCell::CGridCell() = default;

// An editor still open reports by row and column; the grid ignores a report that no editing
// cell is waiting for, so the cell need not reach its editor here.
CGridCell::~CGridCell() = default;

void CGridCell::SetFont(const LOGFONT* plf)
{
    m_pFont.reset();
    if (plf)
        m_plfFont = std::make_unique<LOGFONT>(*plf);
    else
        m_plfFont.reset();
}

DWORD CGridCell::GetFormat() const
{
    return m_nFormat == static_cast<DWORD>(-1) ? CGridCellBase::GetFormat() : m_nFormat;
}

const LOGFONT* CGridCell::GetFont() const
{
    return m_plfFont ? m_plfFont.get() : CGridCellBase::GetFont();
}

CFont* CGridCell::GetFontObject() const
{
    if (!m_plfFont)
        return CGridCellBase::GetFontObject();
    if (!m_pFont) {
        m_pFont = std::make_unique<CFont>();
        m_pFont->CreateFontIndirect(m_plfFont.get());
    }
    return m_pFont.get();
}

UINT CGridCell::GetMargin() const
{
    return m_nMargin == static_cast<UINT>(-1) ? CGridCellBase::GetMargin() : m_nMargin;
}

void CGridCell::operator=(const CGridCellBase& cell)
{
    CGridCellBase::operator=(cell);
    if (auto* pOther = dynamic_cast<const CGridCell*>(&cell)) {
        m_nFormat = pOther->m_nFormat;
        m_nMargin = pOther->m_nMargin;
    }
}

BOOL CGridCell::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    if (m_bEditing) {
        if (m_pEditWnd && nChar >= 32)
            m_pEditWnd->SendMessage(WM_CHAR, nChar);
        return TRUE;
    }
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return FALSE;
    DWORD dwStyle = ES_LEFT;
    if (GetFormat() & DT_RIGHT)
        dwStyle = ES_RIGHT;
    else if (GetFormat() & DT_CENTER)
        dwStyle = ES_CENTER;
    m_bEditing = TRUE;
    // The editor owns itself from here: it deletes itself when its window goes.
    auto* pEdit = new CInPlaceEdit(pGrid, rect, dwStyle, nID, nRow, nCol, GetText(), nChar);
    if (!pEdit->GetSafeHwnd()) {
        delete pEdit;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pEdit;
    return TRUE;
}

void CGridCell::EndEdit()
{
    if (auto* pEdit = dynamic_cast<CInPlaceEdit*>(m_pEditWnd))
        pEdit->EndEdit();
    else if (auto* pList = dynamic_cast<CInPlaceList*>(m_pEditWnd))
        pList->EndEdit();
}

void CGridCell::OnEndEdit()
{
    m_bEditing = FALSE;
    m_pEditWnd = nullptr;
}

CGridDefaultCell::CGridDefaultCell()
{
    m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_crFgClr = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crBkClr = ::GetSysColor(COLOR_WINDOW);
    m_nMargin = 3;
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    strcpy(lf.lfFaceName, "MS Shell Dlg");
    SetFont(&lf);
}

void CGridDefaultCell::SetFont(const LOGFONT* plf)
{
    if (!plf)
        return;
    m_lfFont = *plf;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&m_lfFont);
    // A row fits the font's line with the margins; a column fits about ten characters.
    const int height = std::abs(static_cast<int>(m_lfFont.lfHeight));
    m_Size = CSize(std::max(8 * height, 40), height + 2 * static_cast<int>(m_nMargin) + 4);
}
