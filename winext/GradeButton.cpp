#include "GradeButton.h"

#include "WinextModule.h"
#include "resource.h"

#include <cmath>
#include <memory>

BEGIN_MESSAGE_MAP(CGradeButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGradeButton::CGradeButton()
{
    SetNormalColors(m_normal1, m_normal2);
}

void CGradeButton::SetNormalColors(Gdiplus::Color first, Gdiplus::Color second)
{
    m_normal1 = m_grey1 = first;
    m_normal2 = m_grey2 = second;
    MakeColorGray(m_grey1);
    MakeColorGray(m_grey2);
}

void CGradeButton::SetActiveColors(Gdiplus::Color first, Gdiplus::Color second)
{
    m_active1 = first;
    m_active2 = second;
}

void CGradeButton::MakeColorGray(Gdiplus::Color& colour)
{
    const double luminance = 0.3 * colour.GetR() + 0.59 * colour.GetG() + 0.11 * colour.GetB();
    const auto g = static_cast<BYTE>(128 + static_cast<int>(std::floor(luminance / 2)));
    colour = Gdiplus::Color(colour.GetA(), g, g, g);
}

void CGradeButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRect client;
    GetClientRect(&client);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const bool over = client.PtInRect(cursor) != FALSE;
    const bool enabled = IsWindowEnabled() != FALSE;
    const bool pressed = (SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;

    Gdiplus::Color first = m_normal1;
    Gdiplus::Color second = m_normal2;
    if (!enabled) {
        first = m_grey1;
        second = m_grey2;
    } else if (pressed) {
        first = m_active2;
        second = m_active1;
    } else if (over) {
        first = m_active1;
        second = m_active2;
    }

    Gdiplus::Graphics graphics(lpDrawItemStruct->hDC);
    const Gdiplus::Point from(client.left, client.top);
    const Gdiplus::Point to = m_bVertical ? Gdiplus::Point(client.left, client.bottom)
                                          : Gdiplus::Point(client.right, client.top);
    Gdiplus::LinearGradientBrush gradient(from, to, first, second);
    graphics.FillRectangle(&gradient, client.left, client.top, client.Width(), client.Height());

    if (m_bBorder) {
        Gdiplus::Color border = m_border;
        if (!enabled)
            MakeColorGray(border);
        Gdiplus::Pen pen(border, 1);
        graphics.DrawRectangle(&pen, client.left, client.top, client.Width() - 1,
                               client.Height() - 1);
    }

    CString caption;
    GetWindowText(caption);
    Gdiplus::Color textColour = m_text;
    if (!enabled)
        MakeColorGray(textColour);
    std::unique_ptr<Gdiplus::FontFamily> family(new Gdiplus::FontFamily(u"MS Shell Dlg"));
    if (family->GetLastStatus() != Gdiplus::Ok)
        family.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
    Gdiplus::Font font(family.get(), 8, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::RectF area(
        static_cast<Gdiplus::REAL>(client.left + 5), static_cast<Gdiplus::REAL>(client.top),
        static_cast<Gdiplus::REAL>(client.Width()), static_cast<Gdiplus::REAL>(client.Height()));
    if (pressed)
        area.Offset(1, 1);
    const CStringW wide(caption);
    Gdiplus::SolidBrush brush(textColour);
    graphics.DrawString(wide, wide.GetLength(), &font, area, &format, &brush);
}

void CGradeButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // The capture is how the button notices that the pointer left.
    if (GetCapture() != this) {
        SetCapture();
        Invalidate(TRUE);
    } else {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point)) {
            ReleaseCapture();
            Invalidate(TRUE);
        }
    }
    ::SetCursor(::LoadCursorA(winext::internal::WinextModule(), MAKEINTRESOURCEA(IDC_WINEXT_HAND)));
    CButton::OnMouseMove(nFlags, point);
}

BOOL CGradeButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
