/*
 * Lets the standard combo box do its work and adds completion, value posting and a flat look on
 * top. Choosing an entry or pressing Enter sends the text's leading number through PostValue, and
 * Escape sends 0. For completion, PreTranslateMessage first notes in the edit part whether the key
 * deletes text, then OnEditChange posts WM_COMPLETE and OnComplete fills in the match. OnPaint
 * draws over the control's default painting.
 */
#include "ComboBoxExt.h"

#include <Tools/Color.h>

#include <gdiplus.h>

#include <cstdlib>

BEGIN_MESSAGE_MAP(CComboBoxExt, CComboBox)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_MESSAGE(WM_COMPLETE, OnComplete)
ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
END_MESSAGE_MAP()

CComboBoxExt::CComboBoxExt() = default;

CComboBoxExt::~CComboBoxExt()
{
    // Detach the edit part while its window still exists; DestroyWindow takes the child with it.
    if (m_edit.GetSafeHwnd())
        m_edit.UnsubclassWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CComboBoxExt::Create(DWORD style, const RECT& rect, CWnd* pParent, UINT id, CWnd* pTarget,
                          UINT message)
{
    m_pTarget = pTarget;
    m_nMessage = message;
    if (!CComboBox::Create(style, rect, pParent, id))
        return false;
    SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    m_mouse.Init(GetSafeHwnd(), CMouseMgr::eRepaint);
    // PreSubclassWindow also runs during creation, before the edit child exists, so the attempt
    // made there finds nothing.
    AttachEditPart();
    return true;
}

void CComboBoxExt::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    m_mouse.Init(GetSafeHwnd(), CMouseMgr::eRepaint);
    AttachEditPart();
    CRect window;
    GetWindowRect(&window);
    // A combo box's window height includes its drop-down list, so this sets the list's room and
    // keeps the width.
    SetWindowPos(nullptr, 0, 0, window.Width(), 100, SWP_NOMOVE | SWP_NOZORDER);
}

void CComboBoxExt::AttachEditPart()
{
    // Both Create and PreSubclassWindow come here, and an attached CWnd must not be subclassed
    // again.
    if (m_edit.GetSafeHwnd())
        return;
    if (HWND edit = ::GetWindow(GetSafeHwnd(), GW_CHILD))
        m_edit.SubclassWindow(edit);
}

int CComboBoxExt::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The height is the drop-down list's.
    MoveWindow(0, 0, lpCreateStruct->cx, 300);
    return 0;
}

void CComboBoxExt::PostValue(int value)
{
    if (m_pTarget && m_pTarget->GetSafeHwnd())
        m_pTarget->PostMessage(m_nMessage, static_cast<WPARAM>(value), 0);
    else
        ::PostThreadMessage(GetCurrentThreadId(), m_nMessage, static_cast<WPARAM>(value), 0);
}

BOOL CComboBoxExt::OnSelChange()
{
    const int selected = GetCurSel();
    if (selected >= 0) {
        CString text;
        // Read from the list, because the edit part still shows the old text during CBN_SELCHANGE.
        // atoi turns "25 rows" into 25 and text without a leading number into 0.
        GetLBText(selected, text);
        PostValue(atoi(text));
    }
    // FALSE lets the parent receive the notification too.
    return FALSE;
}

BOOL CComboBoxExt::OnEditChange()
{
    // The edit part may still be taking the key in: complete once it is done with it.
    if (!m_edit.m_bCompletionOff)
        PostMessage(WM_COMPLETE);
    return FALSE;
}

LRESULT CComboBoxExt::OnComplete(WPARAM, LPARAM)
{
    // Checked again, since Delete or Backspace may have been pressed after the message was posted.
    if (m_edit.m_bCompletionOff)
        return 0;
    CString typed;
    GetWindowText(typed);
    if (typed.IsEmpty())
        return 0;
    // Matches a prefix, ignoring case, from the first entry on. Typing "1" with "100" in the list
    // shows "100" with the two zeros selected.
    const int found = FindString(-1, typed);
    if (found < 0)
        return 0;
    CString entry;
    GetLBText(found, entry);
    SetWindowText(entry);
    // Typing on replaces the completed part.
    SetEditSel(typed.GetLength(), -1);
    return 0;
}

BOOL CComboBoxExt::PreTranslateMessage(MSG* pMsg)
{
    // Keys meant for the edit child pass through here first, so the flag is set before the text
    // changes.
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_RETURN: {
            CString text;
            GetWindowText(text);
            PostValue(atoi(text));
            return TRUE;
        }
        case VK_ESCAPE:
            PostValue(0);
            break;
        case VK_DELETE:
        case VK_BACK:
            m_edit.m_bCompletionOff = true;
            break;
        default:
            m_edit.m_bCompletionOff = false;
            break;
        }
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void CComboBoxExt::OnMouseMove(UINT nFlags, CPoint point)
{
    m_mouse.OnMouseMove(nullptr);
    CComboBox::OnMouseMove(nFlags, point);
}

LRESULT CComboBoxExt::OnMouseLeave(WPARAM, LPARAM)
{
    m_mouse.OnMouseOut(nullptr);
    return Default();
}

void CComboBoxExt::OnPaint()
{
    // The default painting also validates the window, so the drawing below uses a client DC and
    // not a paint DC.
    Default();
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int l = client.left;
    const int t = client.top;
    const int r = client.right;
    const int b = client.bottom;
    const int thumb = GetSystemMetrics(SM_CXHTHUMB);
    const int mid = (t + b - 1) / 2;
    const bool enabled = IsWindowEnabled() != FALSE;
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const bool hot = enabled && client.PtInRect(cursor);

    Gdiplus::Graphics g(dc.GetSafeHdc());
    // GDI+ outlines include the pixel at x + width, hence the - 1 that keeps the frame inside the
    // client area.
    const Gdiplus::Rect button(r - thumb, t, thumb - 1, b - t - 1);
    const Gdiplus::Rect whole(l, t, r - l - 1, b - t - 1);
    const Gdiplus::Color shadow = CColor::GetShadowColor();
    if (!enabled) {
        Gdiplus::SolidBrush face(CColor::Get3DFaceColor());
        g.FillRectangle(&face, l, t, r - l, b - t);
    } else if (hot) {
        Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(0, t), Gdiplus::Point(0, t + 20),
                                              CColor::GetHighLightBGColor(),
                                              CColor::GetHighLightColor());
        g.FillRectangle(&gradient, button);
    } else {
        Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(0, t), Gdiplus::Point(0, t + 40),
                                              CColor::Get3DFaceColor(),
                                              Gdiplus::Color(255, 0, 0, 0));
        g.FillRectangle(&gradient, button);
    }
    Gdiplus::Pen frame(hot ? CColor::GetHighLightColor() : shadow);
    g.DrawRectangle(&frame, whole);
    g.DrawRectangle(&frame, button);
    Gdiplus::Pen arrow(enabled ? Gdiplus::Color(255, 0, 0, 0) : shadow);
    // Rows of 7, 5 and 3 pixels narrow to a point: with r = 100 they span 88-94, 89-93 and 90-92,
    // ending at 91.
    g.DrawLine(&arrow, r - 12, mid - 2, r - 6, mid - 2);
    g.DrawLine(&arrow, r - 11, mid - 1, r - 7, mid - 1);
    g.DrawLine(&arrow, r - 10, mid, r - 8, mid);
    g.DrawLine(&arrow, r - 9, mid, r - 9, mid + 1);
}
