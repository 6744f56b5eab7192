// An edit field on a toolbar.

#include "BCGCBProInc.h"

// Keeps a text and shows it in a real edit window while the button has a parent window.
// OnChangeParentWnd saves the text, destroys the old window and creates the next one with that
// text. GetContentText prefers the live window, and m_strContents serves while there is none. On a
// vertical bar the button is measured and painted like a plain one.
IMPLEMENT_SERIAL(CBCGPToolbarEditBoxButton, CBCGPToolbarButton, 1)

CBCGPToolbarEditBoxButton::CBCGPToolbarEditBoxButton() = default;

CBCGPToolbarEditBoxButton::CBCGPToolbarEditBoxButton(UINT uiID, int iImage, DWORD dwStyle,
                                                     int iWidth)
    : CBCGPToolbarButton(uiID, iImage)
    , m_dwStyle(dwStyle)
    , m_iWidth(iWidth > 0 ? iWidth : 150)
{}

CBCGPToolbarEditBoxButton::~CBCGPToolbarEditBoxButton()
{
    if (m_pWndEdit) {
        if (m_pWndEdit->m_hWnd)
            m_pWndEdit->DestroyWindow();
        delete m_pWndEdit;
    }
}

void CBCGPToolbarEditBoxButton::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarButton::CopyFrom(src);
    if (const auto* pSrc = dynamic_cast<const CBCGPToolbarEditBoxButton*>(&src)) {
        // Reads through GetContentText, so what the user has typed into the source's window is
        // copied as well.
        m_strContents = pSrc->GetContentText();
        m_dwStyle = pSrc->m_dwStyle;
        m_iWidth = pSrc->m_iWidth;
    }
}

SIZE CBCGPToolbarEditBoxButton::OnCalculateSize(CDC*, const CSize& sizeDefault, BOOL bHorz)
{
    return bHorz ? CSize(m_iWidth, sizeDefault.cy) : sizeDefault;
}

void CBCGPToolbarEditBoxButton::OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz, BOOL bHighlight)
{
    // With a live window on a horizontal bar nothing is painted here, since the edit control
    // paints itself.
    if (!m_pWndEdit || !m_pWndEdit->m_hWnd || !bHorz)
        CBCGPToolbarButton::OnDraw(pDC, rect, bHorz, bHighlight);
}

void CBCGPToolbarEditBoxButton::OnChangeParentWnd(CWnd* pWndParent)
{
    CBCGPToolbarButton::OnChangeParentWnd(pWndParent);
    if (m_pWndEdit) {
        if (m_pWndEdit->m_hWnd) {
            // Must come before DestroyWindow, or the typed text would be lost with the window.
            m_pWndEdit->GetWindowText(m_strContents);
            m_pWndEdit->DestroyWindow();
        }
        delete m_pWndEdit;
        m_pWndEdit = nullptr;
    }
    if (!pWndParent || !pWndParent->m_hWnd)
        return;
    m_pWndEdit = new CEdit;
    if (!m_pWndEdit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", m_strContents,
                              m_dwStyle | WS_CHILD | WS_VISIBLE | WS_TABSTOP, m_rect, pWndParent,
                              m_nID)) {
        // Resetting the pointer makes the button fall back to the stored text and to drawing
        // itself as a plain button.
        delete m_pWndEdit;
        m_pWndEdit = nullptr;
        return;
    }
    m_pWndEdit->SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
}

void CBCGPToolbarEditBoxButton::OnMove()
{
    // An empty rectangle means no place has been given yet; shrinking it by 2 would give a
    // negative size.
    if (m_pWndEdit && m_pWndEdit->m_hWnd && !m_rect.IsRectEmpty())
        m_pWndEdit->SetWindowPos(nullptr, m_rect.left + 1, m_rect.top + 1, m_rect.Width() - 2,
                                 m_rect.Height() - 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBCGPToolbarEditBoxButton::OnShow(BOOL bShow)
{
    if (m_pWndEdit && m_pWndEdit->m_hWnd)
        m_pWndEdit->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

BOOL CBCGPToolbarEditBoxButton::IsOwnerOf(HWND hwnd) const
{
    // A null hwnd never matches, because the control's own handle has already been checked as
    // non-null.
    return m_pWndEdit && m_pWndEdit->m_hWnd && hwnd == m_pWndEdit->m_hWnd;
}

CString CBCGPToolbarEditBoxButton::GetContentText() const
{
    if (m_pWndEdit && m_pWndEdit->m_hWnd) {
        CString text;
        m_pWndEdit->GetWindowText(text);
        return text;
    }
    return m_strContents;
}

void CBCGPToolbarEditBoxButton::SetContents(const CString& strContents)
{
    // The stored copy is updated even when a window exists, so both hold the same text after the
    // call.
    m_strContents = strContents;
    if (m_pWndEdit && m_pWndEdit->m_hWnd)
        m_pWndEdit->SetWindowText(strContents);
}
