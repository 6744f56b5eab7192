#include "StaticEx.h"

IMPLEMENT_DYNAMIC(CStaticEx, CStatic)

BEGIN_MESSAGE_MAP(CStaticEx, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HBRUSH CStaticEx::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CStaticEx::SetText(CString text)
{
    if (!GetSafeHwnd())
        return;
    m_bPaint = false;
    CRect rect;
    GetWindowRect(&rect);
    CWnd* parent = GetParent();
    if (parent)
        parent->ScreenToClient(&rect);
    SetWindowText(text);
    m_bPaint = true;
    if (parent)
        parent->InvalidateRect(&rect, TRUE);
}

void CStaticEx::OnPaint()
{
    if (m_bPaint) {
        Default();
        return;
    }
    CPaintDC dc(this); // validates; the parent's repaint brings the text
}

BOOL CStaticEx::OnEraseBkgnd(CDC* pDC)
{
    return m_bPaint ? CStatic::OnEraseBkgnd(pDC) : TRUE;
}
