/*
 * Shows a short text in a small child window that widens to fit it. SetText stores the string, has
 * MeasureText size it once the window exists and requests a repaint; OnPaint then draws everything
 * from the stored string.
 */
#include "gantt/GanttViewToolTip.h"

#include <gdiplus.h>

#include <cmath>

IMPLEMENT_DYNAMIC(CGanttViewToolTip, CWnd)

BEGIN_MESSAGE_MAP(CGanttViewToolTip, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CGanttViewToolTip::Create(CWnd* pParent)
{
    // The class has no background brush, so Windows erases nothing and OnPaint must fill the whole
    // client area.
    const CString windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, "", WS_CHILD, CRect(0, 0, kWidth, kHeight), pParent, 0);
}

void CGanttViewToolTip::SetText(const CString& text)
{
    m_strText = text;
    if (!GetSafeHwnd())
        return;
    // A date with its time of day is longer than the label: it grows to the right rather
    // than cut the time off.
    CRect client;
    GetClientRect(&client);
    const int needed = MeasureText() + 24; // the frame, its shadow and some air each side
    // The width only grows: 96 pixels of text need 120 and fit the initial label, 97 need 121 and
    // widen it. A shorter text later leaves it wide.
    if (needed > client.Width())
        SetWindowPos(nullptr, 0, 0, needed, client.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

// Needs an existing window for its device context. The font must stay the same as in OnPaint, or
// the measured width no longer suits the drawn text.
int CGanttViewToolTip::MeasureText()
{
    CClientDC dc(this);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const Gdiplus::Font font(u"arial", 9.0f);
    const CStringW text(m_strText);
    Gdiplus::RectF bounds;
    graphics.MeasureString(text.GetString(), text.GetLength(), &font, Gdiplus::PointF(0, 0),
                           &bounds);
    return static_cast<int>(std::ceil(bounds.Width));
}

void CGanttViewToolTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.Clear(Gdiplus::Color(0xFFFFFFE1));
    const Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    // At 120 by 20 the frame spans 1 to 118 across and 1 to 18 down, leaving column 119 and row 19
    // to the shadow.
    graphics.DrawRectangle(&black, client.left + 1, client.top + 1, client.Width() - 3,
                           client.Height() - 3);
    // A shadow along the bottom and the right side.
    graphics.DrawLine(&black, client.left + 2, client.bottom - 1, client.right - 1,
                      client.bottom - 1);
    graphics.DrawLine(&black, client.right - 1, client.top + 2, client.right - 1,
                      client.bottom - 1);
    const Gdiplus::Font font(u"arial", 9.0f);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const CStringW text(m_strText);
    const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    graphics.DrawString(text.GetString(), text.GetLength(), &font,
                        Gdiplus::RectF(static_cast<Gdiplus::REAL>(client.left),
                                       static_cast<Gdiplus::REAL>(client.top),
                                       static_cast<Gdiplus::REAL>(client.Width()),
                                       static_cast<Gdiplus::REAL>(client.Height())),
                        &format, &ink);
}
