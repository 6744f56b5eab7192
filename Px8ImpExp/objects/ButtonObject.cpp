/*
 * Draws a push button in three states, either as a bevelled face with an optional picture on it
 * (type 0) or from pictures alone, and puts its text on top. The state pictures lie in one list
 * without gaps, and m_picMask tells which states have one, so they are reached through
 * GetStatePicture. Pictures with non-stretch sides are drawn in nine parts. Colours exist twice:
 * the stored ones are saved, and the display ones, mapped for the screen by PrepareForScreen, are
 * what drawing uses. Property setters make their changes between the change brackets, mostly only
 * when the value differs.
 */
#include "ButtonObject.h"

#include "LayoutObjectList.h"
#include "PictureObject.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/TextRender.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cstring>

namespace {

// LineTo leaves out its end point, so b is drawn as the start of the second segment and c stays
// undrawn. Callers give c one pixel beyond the last one they want.
void ButtonLine(HDC hdc, POINT a, POINT b, POINT c)
{
    MoveToEx(hdc, a.x, a.y, nullptr);
    LineTo(hdc, b.x, b.y);
    LineTo(hdc, c.x, c.y);
}

} // namespace

CButtonObject::CButtonObject()
    : m_text("Test")
    , m_faceName("Arial")
{
    // Drawing reads the display colours, so they start as plain copies of the stored ones and are
    // usable before PrepareForScreen has mapped anything.
    m_displayText = m_textColor;
    m_displayNormal = m_normalColor;
    m_displayPressed = m_pressedColor;
    m_displayFocus = m_focusColor;
    m_lightNormal = AdjustBrightness(m_normalColor, 64);
    m_lightPressed = AdjustBrightness(m_pressedColor, 64);
    m_lightFocus = AdjustBrightness(m_focusColor, 64);
}

// Each channel is shifted and held within 0 to 255 on its own: (200, 100, 0) becomes (255, 164,
// 64) with 64 and (136, 36, 0) with -64. The top byte of the input is dropped.
COLORREF CButtonObject::AdjustBrightness(COLORREF color, int delta)
{
    const auto channel = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

void CButtonObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

void CButtonObject::DeleteAllChildren()
{
    CLayoutObject::DeleteAllChildren();
    if (CLayoutObjectList* pList = m_pPictures) {
        // The field is cleared before the list is deleted, so a RemoveChild call arriving during
        // the deletion finds nothing left to forget.
        m_pPictures = nullptr;
        pList->Delete();
    }
}

// The picture list is held in its own field besides what the base class keeps. When it is the
// child being removed, only the pointer is cleared, and nothing is deleted here.
bool CButtonObject::RemoveChild(CChild* pChild)
{
    if (CLayoutObject::RemoveChild(pChild))
        return true;
    if (pChild && pChild == static_cast<CChild*>(m_pPictures)) {
        m_pPictures = nullptr;
        return true;
    }
    return false;
}

// One non-zero side is enough. A bevelled button, type 0, never counts as nine-part, even when
// sides are set.
bool CButtonObject::IsNinePart() const
{
    return m_type != 0
           && (m_nonStretch[0] || m_nonStretch[1] || m_nonStretch[2] || m_nonStretch[3]);
}

// Finds the picture of state 0, 1 or 2, or makes one on request. Null comes back for an index out
// of range, for a state without a picture when none is to be made, and when an object cannot be
// created.
CPictureObject* CButtonObject::GetStatePicture(int index, bool bCreate)
{
    if (index < 0 || index > 2)
        return nullptr;
    // Counts the states below i that have a picture, which is the list position of picture i. With
    // mask 5, states 0 and 2 are present, so state 2 lies at position 1.
    const auto below = [this](int i) {
        int n = 0;
        for (int bit = 0; bit < i; ++bit)
            n += (m_picMask >> bit) & 1;
        return n;
    };
    if (m_picMask & (1 << index))
        return m_pPictures ? dynamic_cast<CPictureObject*>(m_pPictures->GetObjectAt(below(index)))
                           : nullptr;
    if (!bCreate || !GetPOM())
        return nullptr;
    if (!m_pPictures) {
        m_pPictures = GetPOM()->CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
        if (!m_pPictures)
            return nullptr;
        m_pPictures->SetOwner(this);
    }
    auto* pPicture =
        dynamic_cast<CPictureObject*>(GetPOM()->CreateObject("Picture", ID_NULL_OBJECT));
    if (!pPicture)
        return nullptr;
    // A new picture starts with the button's own rectangle; Animate fits it more closely later.
    pPicture->SetRect(GetRect());
    // The new picture goes behind the nearest lower state that has one, which keeps list order
    // equal to bit order. With mask 5 and index 1, it is inserted after the picture of state 0.
    // Position counting relies on this order.
    CLayoutObject* pAfter = nullptr;
    for (int i = index - 1; i >= 0 && !pAfter; --i)
        if (m_picMask & (1 << i))
            pAfter = m_pPictures->GetObjectAt(below(i));
    m_pPictures->Insert(pAfter, pPicture);
    // The bit is set last, so a failed creation above leaves the mask in agreement with the list.
    m_picMask = static_cast<BYTE>(m_picMask | (1 << index));
    return pPicture;
}

// Gives the place for the pictures: the whole rectangle without a bevel, otherwise the largest
// area of the normal picture's proportions that fits inside border and margin. The normal picture
// sets the proportions for the other states too.
RECT CButtonObject::GetPictureRect(CPx8View* pView, const RECT& rect)
{
    if (m_type != 0)
        return rect;
    RECT inner = rect;
    const int inset = m_margin + m_border;
    InflateRect(&inner, -inset, -inset);
    CPictureObject* pPicture = GetStatePicture(PictureNormal, false);
    if (!pPicture)
        return inner;
    // The picture has to be loaded before its size is asked for.
    pPicture->EnsurePicture(pView);
    const LONG w = pPicture->GetPicWidth();
    const LONG h = pPicture->GetPicHeight();
    // An unknown size would lead to a division by zero below, so the whole inner area is used.
    if (w == 0 || h == 0)
        return inner;
    const LONG width = inner.right - inner.left;
    const LONG height = inner.bottom - inner.top;
    // Width the picture would have at full height. In an inner area of 100 by 50, a 40 by 40
    // picture gets 50, leaving 50 free: alignment 1 puts it at the left, 2 at the right, and
    // anything else 25 in.
    const LONG l = w * height / h;
    if (l < width) {
        const LONG free = width - l;
        const int align = m_pictureAlign & 3;
        inner.left += align == 1 ? 0 : (align == 2 ? free : free / 2);
        inner.right = inner.left + l;
        return inner;
    }
    // The picture is too wide for full height, so it takes the full width and its height follows.
    // In 50 by 100, a 40 by 40 picture becomes 50 high, and bits 4 and 8 choose top or bottom,
    // with the middle otherwise.
    const LONG m = h * width / w;
    if (m < height) {
        const LONG free = height - m;
        const int align = m_pictureAlign & 12;
        inner.top += align == 4 ? 0 : (align == 8 ? free : free / 2);
        inner.bottom = inner.top + m;
    }
    return inner;
}

// A pressed button without a pressed picture falls back to the focus picture, and both fall back
// to the normal one. The result is null only when the normal picture is missing as well.
CPictureObject* CButtonObject::ChosenPicture()
{
    CPictureObject* pPicture = nullptr;
    if (m_state == StatePressed)
        pPicture = GetStatePicture(PicturePressed, false);
    if (!pPicture && (m_state == StatePressed || m_state == StateFocus))
        pPicture = GetStatePicture(PictureFocus, false);
    return pPicture ? pPicture : GetStatePicture(PictureNormal, false);
}

COLORREF CButtonObject::FaceColor() const
{
    return m_state == StateFocus ? m_displayFocus
                                 : (m_state == StatePressed ? m_displayPressed : m_displayNormal);
}

COLORREF CButtonObject::LightColor() const
{
    return m_state == StateFocus ? m_lightFocus
                                 : (m_state == StatePressed ? m_lightPressed : m_lightNormal);
}

// Draws b nested frames, light along the left and top and dark along the bottom and right, then
// fills what is left with the face colour.
void CButtonObject::DrawRaised(HDC hdc, const RECT& rect)
{
    const int b = m_border;
    HPEN light = CreatePen(PS_SOLID, 1, LightColor());
    HPEN dark = CreatePen(PS_SOLID, 1, AdjustBrightness(FaceColor(), -64));
    HGDIOBJ old = SelectObject(hdc, light);
    // The light line runs from the bottom left up and then right. Its end point, one beyond the
    // edge, is not drawn, so the last pixel is at right - 1 - i.
    for (int i = 0; i < b; ++i)
        ButtonLine(hdc, {rect.left + i, rect.bottom - 1 - i}, {rect.left + i, rect.top + i},
                   {rect.right - i, rect.top + i});
    SelectObject(hdc, dark);
    // Drawn second, the dark line takes over the bottom left corner pixel, while the top right one
    // stays light because the line ends just before it.
    for (int i = 0; i < b; ++i)
        ButtonLine(hdc, {rect.left + i, rect.bottom - 1 - i},
                   {rect.right - 1 - i, rect.bottom - 1 - i}, {rect.right - 1 - i, rect.top + i});
    // The old pen goes back before the deletes, as GDI objects must not be deleted while selected
    // in a device context.
    SelectObject(hdc, old);
    DeleteObject(light);
    DeleteObject(dark);
    RECT inner = rect;
    InflateRect(&inner, -b, -b);
    HBRUSH face = CreateSolidBrush(FaceColor());
    FillRect(hdc, &inner, face);
    DeleteObject(face);
}

// The face fills the whole rectangle, without a border width, and a single dark line along the
// left and top makes it look sunken. The line starts at bottom - 2, so the lowest pixel on the
// left keeps the face colour.
void CButtonObject::DrawPressed(HDC hdc, const RECT& rect)
{
    HBRUSH face = CreateSolidBrush(m_displayPressed);
    FillRect(hdc, &rect, face);
    DeleteObject(face);
    HPEN dark = CreatePen(PS_SOLID, 1, AdjustBrightness(m_displayPressed, -64));
    HGDIOBJ old = SelectObject(hdc, dark);
    ButtonLine(hdc, {rect.left, rect.bottom - 2}, {rect.left, rect.top}, {rect.right, rect.top});
    SelectObject(hdc, old);
    DeleteObject(dark);
}

// Corners are copied at their own size, edges are stretched in one direction, and the centre is
// stretched in both. With sides of 10, a 30 by 30 picture drawn into 100 by 50 has its 10 by 10
// centre stretched to 80 by 30.
void CButtonObject::DrawNinePart(CPictureObject* pPicture, const RECT& dest, CAdvSurface* pSurface,
                                 const RECT* pClip, CPx8View* pView)
{
    // The picture's object surface needs a shown page; its prepared picture serves otherwise.
    CAdvSurface* pSource = pPicture->GetObjectSurface(pView);
    // Remembers where the surface came from, because only an object surface is handed back at the
    // end; the picture surface stays with the picture.
    const bool bObjectSurface = pSource != nullptr;
    if (!pSource) {
        pPicture->EnsurePicture(pView);
        pSource = pPicture->GetPictureSurface();
    }
    if (!pSource)
        return;
    const int e = pSource->GetWidth();
    const int f = pSource->GetHeight();
    const LONG L = m_nonStretch[0];
    const LONG T = m_nonStretch[1];
    const LONG R = m_nonStretch[2];
    const LONG B = m_nonStretch[3];
    const LONG a = dest.left;
    const LONG b = dest.top;
    const LONG c = dest.right;
    const LONG d = dest.bottom;
    const auto copy = [&](RECT source, LONG x, LONG y) {
        pSurface->Blt(x, y, pSource, &source, pClip);
    };
    const auto stretch = [&](RECT source, RECT to) {
        pSurface->StretchBlt(&to, pSource, &source, pClip);
    };
    // A corner exists only where both of its sides are non-zero.
    if (L && T)
        copy({0, 0, L, T}, a, b);
    // The edge is left out when top and bottom sides together use up the picture's height, as no
    // source rows remain between them.
    if (L && T + B < f)
        stretch({0, T, L, f - B}, {a, b + T, a + L, d - B});
    if (L && B)
        copy({0, f - B, L, f}, a, d - B);
    if (T && L + R < e)
        stretch({L, 0, e - R, T}, {a + L, b, c - R, b + T});
    stretch({L, T, e - R, f - B}, {a + L, b + T, c - R, d - B});
    if (B && L + R < e)
        stretch({L, f - B, e - R, f}, {a + L, d - B, c - R, d});
    if (R) {
        if (T)
            copy({e - R, 0, e, T}, c - R, b);
        if (T + B < f)
            stretch({e - R, T, e, f - B}, {c - R, b + T, c, d - B});
        if (B)
            copy({e - R, f - B, e, f}, c - R, d - B);
    }
    if (bObjectSurface)
        pPicture->ReleaseObjectSurface(pSource, 0);
}

void CButtonObject::DrawButtonText(CAdvSurface* pSurface, int dx, int dy, COLORREF color)
{
    const RECT& object = GetRect();
    RECT rect = {object.left + m_textPadding[0], object.top + m_textPadding[1],
                 object.right - m_textPadding[2], object.bottom - m_textPadding[3]};
    // The paddings are taken from the unmoved object, then the text area follows the drawing
    // offset, and one more pixel right and down while pressed.
    OffsetRect(&rect, dx, dy);
    if (m_state == StatePressed)
        OffsetRect(&rect, 1, 1);
    // A negative height asks GDI for the character height rather than the cell height, which
    // includes internal leading.
    HFONT font = CreateFontA(-m_fontSize, 0, 0, 0, m_weight, m_italic, m_underline, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_faceName.c_str());
    CTextRender render;
    render.SetFont(font, TRUE);
    render.m_color = color;
    render.m_clip = rect;
    // DT_NOPREFIX keeps an ampersand in the text as a character instead of underlining the next
    // one.
    UINT flags = DT_WORDBREAK | DT_NOPREFIX;
    // The low two bits align across and the next two align down. A value of 9 means left and
    // bottom, and 0 centres both ways.
    const int horizontal = m_textAlign & 3;
    const int vertical = m_textAlign & 12;
    if (horizontal == 2)
        flags |= DT_RIGHT;
    else if (horizontal != 1)
        flags |= DT_CENTER;
    if (vertical == 8)
        flags |= DT_BOTTOM;
    else if (vertical != 4)
        flags |= DT_VCENTER;
    render.DrawText(pSurface, m_text.c_str(), rect, flags);
}

void CButtonObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                             CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    const POINT offset = pOffset ? *pOffset : POINT{0, 0};
    // A nine-part button and a surface with an alpha channel skip this step; the others get a
    // colour key and are filled with it before anything is drawn. The two initial values serve
    // when there is no view to ask.
    if (context == DRAW_PLUGSURFACE && !pSurface->GetAlphaChannel() && !IsNinePart()) {
        // Where neither bevel nor picture draws, the page shows through.
        DWORD key = 0xFF00FF;
        DWORD nearKey = 0xFE00FE;
        if (pView)
            pView->GetColorKeys(key, nearKey);
        pSurface->SetColorKey(static_cast<int>(key));
        pSurface->Fill(nullptr, key, nullptr);
    }
    // The rectangle is moved by the offset here for the button's own drawing, whereas pictures
    // receive the offset itself and apply it to their own rectangles.
    RECT rect = GetRect();
    OffsetRect(&rect, offset.x, offset.y);
    if (m_type != 0) {
        if (CPictureObject* pPicture = ChosenPicture()) {
            if (IsNinePart())
                DrawNinePart(pPicture, rect, pSurface, pClip, pView);
            else
                pPicture->Draw(pSurface, pOffset, pClip, pView, context);
        }
    } else {
        CSurfaceDC dc(pSurface, pClip);
        if (HDC hdc = dc.GetHDC()) {
            if (m_state == StatePressed)
                DrawPressed(hdc, rect);
            else
                DrawRaised(hdc, rect);
        }
        // The device context is given back before the picture and the text are drawn into the same
        // surface.
        dc.Release();
        if (CPictureObject* pPicture = GetStatePicture(PictureNormal, false)) {
            // With a bevel, the normal picture serves in each state, and pressing shows by moving
            // it one pixel right and down, just as the text moves.
            const POINT moved = {offset.x + (m_state == StatePressed ? 1 : 0),
                                 offset.y + (m_state == StatePressed ? 1 : 0)};
            pPicture->Draw(pSurface, &moved, pClip, pView, context);
        }
    }
    // Text comes last so that it lies above face and picture, and it is drawn for either type.
    if (!m_text.IsEmpty())
        DrawButtonText(pSurface, offset.x, offset.y, m_displayText);
}

// The normal picture decides the hit only for a button drawn from whole pictures. A bevel, a
// nine-part button or a missing normal picture leaves the decision to the base class, whatever
// state is showing.
BOOL CButtonObject::InsideObj(POINT point)
{
    CPictureObject* pPicture = GetStatePicture(PictureNormal, false);
    if (m_type == 0 || !pPicture || IsNinePart())
        return CLayoutObject::InsideObj(point);
    return pPicture->InsideObj(point);
}

// A bevelled button fills its rectangle and needs no alpha. One made of pictures needs it as soon
// as one of them does, and also when it has no picture at all.
BOOL CButtonObject::NeedAlpha()
{
    if (m_type == 0)
        return FALSE;
    bool bAny = false;
    for (int i = 0; i < 3; ++i)
        if (CPictureObject* pPicture = GetStatePicture(i, false)) {
            bAny = true;
            if (pPicture->NeedAlpha())
                return TRUE;
        }
    return bAny ? FALSE : TRUE;
}

BOOL CButtonObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    // A button that is prepared again starts unpressed and without focus, whatever state it was
    // left in.
    m_state = StateNormal;
    if (m_pPictures) {
        m_pPictures->SetOwner(this);
        m_pPictures->Prepare(pView);
    }
    return 1;
}

BOOL CButtonObject::UnPrepare(CPx8View* pView)
{
    const BOOL result = CLayoutObject::UnPrepare(pView);
    if (m_pPictures)
        m_pPictures->UnPrepare(pView);
    return result;
}

BOOL CButtonObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    const BOOL result = CLayoutObject::PrepareForScreen(pView, pPrimary);
    if (m_pPictures)
        m_pPictures->PrepareForScreen(pView, pPrimary);
    // The order of this array is the order in which the results are taken out below. The light
    // focus colour comes before the light pressed one, so a new entry has to be added in both
    // places.
    const DWORD colours[7] = {m_textColor,
                              m_normalColor,
                              m_pressedColor,
                              m_focusColor,
                              AdjustBrightness(m_normalColor, 64),
                              AdjustBrightness(m_focusColor, 64),
                              AdjustBrightness(m_pressedColor, 64)};
    DWORD mapped[7];
    // The results start as copies of the inputs, so without a view the colours are used unmapped.
    std::copy(std::begin(colours), std::end(colours), mapped);
    if (pView)
        pView->MapColor(mapped, colours, 7, 0);
    m_displayText = mapped[0];
    m_displayNormal = mapped[1];
    m_displayPressed = mapped[2];
    m_displayFocus = mapped[3];
    m_lightNormal = mapped[4];
    m_lightFocus = mapped[5];
    m_lightPressed = mapped[6];
    return result;
}

// Gives the button its new rectangle, then fits the pictures to it. The order matters, because the
// picture area is worked out from the rectangle the base class has taken over.
void CButtonObject::Animate(const RECT& rect, CPx8View* pView)
{
    // The fixed sides must fit: with left and right sides of 10 each, a width of 15 is raised to
    // 20, growing to the right while the left edge stays.
    RECT grown = rect;
    grown.right = std::max(grown.right, grown.left + m_nonStretch[0] + m_nonStretch[2]);
    grown.bottom = std::max(grown.bottom, grown.top + m_nonStretch[1] + m_nonStretch[3]);
    CLayoutObject::Animate(grown, pView);
    // Nine-part pictures are stretched while drawing, so they are not resized here.
    if (IsNinePart())
        return;
    const RECT pictureRect = GetPictureRect(pView, GetRect());
    for (int i = 0; i < 3; ++i)
        if (CPictureObject* pPicture = GetStatePicture(i, false))
            pPicture->Animate(pictureRect, pView);
}

HRESULT CButtonObject::put_Width(LONG value)
{
    // At least one pixel must remain between the fixed sides, so with sides of 10 and 10 the
    // smallest width is 21. Without fixed sides the smallest is 1.
    value = std::max<LONG>(value, m_nonStretch[0] + m_nonStretch[2] + 1);
    const HRESULT hr = CLayoutObject::put_Width(value);
    if (IsNinePart())
        for (int i = 0; i < 3; ++i)
            if (CPictureObject* pPicture = GetStatePicture(i, false)) {
                // Nine-part pictures are skipped by Animate, so they are given the new position
                // and width directly.
                pPicture->put_X(GetRect().left);
                pPicture->put_Y(GetRect().top);
                pPicture->put_Width(value);
            }
    // The window is asked for only when the button is on a page; otherwise Animate gets a null
    // view.
    Animate(GetRect(), GetPage() ? GetWindow() : nullptr);
    return hr;
}

HRESULT CButtonObject::put_Height(LONG value)
{
    // The same rule as for the width, here with the top and bottom sides.
    value = std::max<LONG>(value, m_nonStretch[1] + m_nonStretch[3] + 1);
    const HRESULT hr = CLayoutObject::put_Height(value);
    if (IsNinePart())
        for (int i = 0; i < 3; ++i)
            if (CPictureObject* pPicture = GetStatePicture(i, false)) {
                pPicture->put_X(GetRect().left);
                pPicture->put_Y(GetRect().top);
                pPicture->put_Height(value);
            }
    Animate(GetRect(), GetPage() ? GetWindow() : nullptr);
    return hr;
}

bool CButtonObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Type", m_type);
    pStorage->Save("NormalColor", static_cast<DWORD>(m_normalColor));
    pStorage->Save("PressedColor", static_cast<DWORD>(m_pressedColor));
    pStorage->Save("FocusColor", static_cast<DWORD>(m_focusColor));
    pStorage->Save("PictureAlign", m_pictureAlign);
    pStorage->Save("Border", m_border);
    pStorage->Save("Margin", m_margin);
    pStorage->Save("TextColor", static_cast<DWORD>(m_textColor));
    pStorage->Save("Text", m_text.c_str());
    pStorage->Save("FaceName", m_faceName.c_str());
    pStorage->Save("FontSize", m_fontSize);
    pStorage->Save("Weight", m_weight);
    pStorage->Save("Italic", m_italic);
    pStorage->Save("Underline", m_underline);
    pStorage->Save("TextAlign", m_textAlign);
    // The mask and the list belong together, as the list alone does not tell which state a picture
    // is for.
    pStorage->Save("PicMask", m_picMask);
    pStorage->SaveObjectRef("Pictures", m_pPictures, bDeep);
    // The names stand in the index order of m_nonStretch: left, top, right, bottom. Load repeats
    // both tables and must use the same spelling.
    static const char* const kNonStretch[4] = {"NonStretchLeft", "NonStretchTop", "NonStretchRight",
                                               "NonStretchBottom"};
    static const char* const kPadding[4] = {"TextPaddingLeft", "TextPaddingTop", "TextPaddingRight",
                                            "TextPaddingBottom"};
    for (int i = 0; i < 4; ++i)
        pStorage->Save(kNonStretch[i], m_nonStretch[i]);
    for (int i = 0; i < 4; ++i)
        pStorage->Save(kPadding[i], m_textPadding[i]);
    return true;
}

bool CButtonObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("Type", m_type);
    // Goes through a DWORD, the type Save writes, and leaves the field as it was when the name is
    // not in the storage.
    const auto colour = [pStorage](const char* pszName, COLORREF& field) {
        DWORD value = field;
        if (pStorage->Load(pszName, value))
            field = value;
    };
    colour("NormalColor", m_normalColor);
    colour("PressedColor", m_pressedColor);
    colour("FocusColor", m_focusColor);
    pStorage->Load("PictureAlign", m_pictureAlign);
    pStorage->Load("Border", m_border);
    pStorage->Load("Margin", m_margin);
    colour("TextColor", m_textColor);
    CString text;
    if (pStorage->Load("Text", text))
        m_text = text.GetString();
    if (pStorage->Load("FaceName", text))
        m_faceName = text.GetString();
    pStorage->Load("FontSize", m_fontSize);
    pStorage->Load("Weight", m_weight);
    pStorage->Load("Italic", m_italic);
    pStorage->Load("Underline", m_underline);
    pStorage->Load("TextAlign", m_textAlign);
    pStorage->Load("PicMask", m_picMask);
    m_pPictures = dynamic_cast<CLayoutObjectList*>(pStorage->LoadObjectRef("Pictures"));
    // The list is given its owner again here, as the loaded object has to be tied to this button.
    if (m_pPictures)
        m_pPictures->SetOwner(this);
    static const char* const kNonStretch[4] = {"NonStretchLeft", "NonStretchTop", "NonStretchRight",
                                               "NonStretchBottom"};
    static const char* const kPadding[4] = {"TextPaddingLeft", "TextPaddingTop", "TextPaddingRight",
                                            "TextPaddingBottom"};
    for (int i = 0; i < 4; ++i)
        pStorage->Load(kNonStretch[i], m_nonStretch[i]);
    for (int i = 0; i < 4; ++i)
        pStorage->Load(kPadding[i], m_textPadding[i]);
    // The display colours are set from the loaded ones, so the button can be drawn before
    // PrepareForScreen runs.
    m_displayText = m_textColor;
    m_displayNormal = m_normalColor;
    m_displayPressed = m_pressedColor;
    m_displayFocus = m_focusColor;
    m_lightNormal = AdjustBrightness(m_normalColor, 64);
    m_lightPressed = AdjustBrightness(m_pressedColor, 64);
    m_lightFocus = AdjustBrightness(m_focusColor, 64);
    return true;
}

// Reads the fields in exactly the order SaveM7Plug writes them, since the stream has no names to
// find them by. The result is 1 on success, E_FAIL when the picture list cannot be read, or the
// code carried by the stream's exception.
int CButtonObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        DWORD normal = 0;
        DWORD pressed = 0;
        DWORD focus = 0;
        DWORD textColor = 0;
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3] >> m_type >> normal >> pressed >> focus;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_normalColor = normal;
        // Pressed and focus colours are read in any version to keep the stream in step, but before
        // version 2 the normal colour is used for both.
        m_pressedColor = version < 2 ? normal : pressed;
        m_focusColor = version < 2 ? normal : focus;
        // The alignment is absent from streams before version 2, and reading it there would shift
        // the fields that follow.
        if (version >= 2)
            in >> m_pictureAlign;
        in >> m_border >> m_margin >> textColor >> m_text >> m_faceName >> m_fontSize >> m_weight
            >> m_italic >> m_underline >> m_textAlign >> m_picMask;
        m_textColor = textColor;
        // The picture list follows only when the mask is non-zero, so a button without pictures
        // has nothing more to read. The list object must exist first, because the stream loads
        // into it.
        if (m_picMask) {
            if (!m_pPictures && GetPOM()) {
                m_pPictures = GetPOM()->CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
                if (m_pPictures)
                    m_pPictures->SetOwner(this);
            }
            if (!m_pPictures || pStream->LoadObject(m_pPictures) != 1)
                return E_FAIL;
            for (CLayoutObject* pObject = m_pPictures->GetFirstObject(); pObject;
                 pObject = dynamic_cast<CLayoutObject*>(pObject->GetNextElement()))
                pObject->ClearName();
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    // The stream holds no text paddings, so the margin is used on the four sides.
    for (LONG& inset : m_textPadding)
        inset = m_margin;
    m_displayText = m_textColor;
    m_displayNormal = m_normalColor;
    m_displayPressed = m_pressedColor;
    m_displayFocus = m_focusColor;
    m_lightNormal = AdjustBrightness(m_normalColor, 64);
    m_lightPressed = AdjustBrightness(m_pressedColor, 64);
    m_lightFocus = AdjustBrightness(m_focusColor, 64);
    return 1;
}

int CButtonObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // The rectangle is written as four 16-bit values. The picture alignment is written without
        // a condition, which matches what LoadM7Plug expects from version 2 on.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom) << m_type
            << static_cast<DWORD>(m_normalColor) << static_cast<DWORD>(m_pressedColor)
            << static_cast<DWORD>(m_focusColor) << m_pictureAlign << m_border << m_margin
            << static_cast<DWORD>(m_textColor) << m_text << m_faceName << m_fontSize << m_weight
            << m_italic << m_underline << m_textAlign << m_picMask;
        if (m_picMask && pStream->SaveObject(m_pPictures) != 1)
            return E_FAIL;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Wraps a change of fields in the start and end calls of the base class. Setters compare first and
// come here only for a real difference where a needless change is to be avoided.
template <class F> void CButtonObject::Change(F change)
{
    StartChangeProperties(nullptr);
    change();
    EndChangeProperties(nullptr);
}

// Keeps the low 16 bits as a signed value, then caps it at the limit: with a limit of 79, 90
// becomes 79, and 65537 becomes 1. The comparison uses the capped value, so asking again for too
// much changes nothing.
void CButtonObject::PutLimited(LONG& field, LONG value, LONG limit)
{
    const LONG wanted = std::min<LONG>(static_cast<short>(value), limit);
    if (wanted != field)
        Change([&] { field = wanted; });
}

HRESULT CButtonObject::get_Text(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_text.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CButtonObject::put_Text(BSTR value)
{
    CStringEx text;
    text.SetBSTR(value);
    // The comparison is case-sensitive, so a change of case alone counts as new text.
    if (std::strcmp(text.c_str(), m_text.c_str()) != 0)
        Change([&] { m_text = text; });
    return S_OK;
}

HRESULT CButtonObject::get_NormalColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayNormal;
    return S_OK;
}

HRESULT CButtonObject::put_NormalColor(ULONG value)
{
    Change([&] {
        // The lighter edge is worked out again with the face, or DrawRaised would frame the new
        // colour with the old highlight.
        m_displayNormal = value;
        m_lightNormal = AdjustBrightness(value, 64);
    });
    return S_OK;
}

HRESULT CButtonObject::get_FocusColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayFocus;
    return S_OK;
}

HRESULT CButtonObject::put_FocusColor(ULONG value)
{
    Change([&] {
        m_displayFocus = value;
        m_lightFocus = AdjustBrightness(value, 64);
    });
    return S_OK;
}

HRESULT CButtonObject::get_PressedColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayPressed;
    return S_OK;
}

HRESULT CButtonObject::put_PressedColor(ULONG value)
{
    Change([&] {
        m_displayPressed = value;
        m_lightPressed = AdjustBrightness(value, 64);
    });
    return S_OK;
}

HRESULT CButtonObject::get_FontSize(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_fontSize;
    return S_OK;
}

HRESULT CButtonObject::put_FontSize(LONG value)
{
    if (value == m_fontSize)
        return S_OK;
    Change([&] {
        // Only the low 16 bits count, and they are then held within 1 to 500: 0 gives 1, 600 gives
        // 500 and 65540 gives 4.
        const WORD low = static_cast<WORD>(value);
        m_fontSize = std::clamp<WORD>(low, 1, 500);
    });
    return S_OK;
}

HRESULT CButtonObject::get_TextColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayText;
    return S_OK;
}

HRESULT CButtonObject::put_TextColor(ULONG value)
{
    // Stored and display colour are set together, so the new colour is both drawn and saved.
    Change([&] { m_textColor = m_displayText = value; });
    return S_OK;
}

// Reading never creates a picture. A state without one answers with an empty string and S_OK, so a
// script cannot tell it from a picture with an empty path.
HRESULT CButtonObject::GetPicturePath(int index, bool bAlpha, BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    CPictureObject* pPicture = GetStatePicture(index, false);
    if (!pPicture) {
        *pValue = CString().AllocSysString();
        return S_OK;
    }
    return bAlpha ? pPicture->get_AlphaPath(pValue) : pPicture->get_Path(pValue);
}

HRESULT CButtonObject::PutPicturePath(int index, bool bAlpha, BSTR value)
{
    // The picture is made on the first write, whatever the path is, and from then on its state
    // counts as present in m_picMask. E_FAIL means it could not be made.
    CPictureObject* pPicture = GetStatePicture(index, true);
    if (!pPicture)
        return E_FAIL;
    return bAlpha ? pPicture->put_AlphaPath(value) : pPicture->put_Path(value);
}

HRESULT CButtonObject::get_NormalPath(BSTR* pValue)
{
    return GetPicturePath(PictureNormal, false, pValue);
}

HRESULT CButtonObject::put_NormalPath(BSTR value)
{
    return PutPicturePath(PictureNormal, false, value);
}

HRESULT CButtonObject::get_NormalAlphaPath(BSTR* pValue)
{
    return GetPicturePath(PictureNormal, true, pValue);
}

HRESULT CButtonObject::put_NormalAlphaPath(BSTR value)
{
    return PutPicturePath(PictureNormal, true, value);
}

HRESULT CButtonObject::get_PressedPath(BSTR* pValue)
{
    return GetPicturePath(PicturePressed, false, pValue);
}

HRESULT CButtonObject::put_PressedPath(BSTR value)
{
    return PutPicturePath(PicturePressed, false, value);
}

HRESULT CButtonObject::get_PressedAlphaPath(BSTR* pValue)
{
    return GetPicturePath(PicturePressed, true, pValue);
}

HRESULT CButtonObject::put_PressedAlphaPath(BSTR value)
{
    return PutPicturePath(PicturePressed, true, value);
}

HRESULT CButtonObject::get_FocusPath(BSTR* pValue)
{
    return GetPicturePath(PictureFocus, false, pValue);
}

HRESULT CButtonObject::put_FocusPath(BSTR value)
{
    return PutPicturePath(PictureFocus, false, value);
}

HRESULT CButtonObject::get_FocusAlphaPath(BSTR* pValue)
{
    return GetPicturePath(PictureFocus, true, pValue);
}

HRESULT CButtonObject::put_FocusAlphaPath(BSTR value)
{
    return PutPicturePath(PictureFocus, true, value);
}

// The first picture in the list, that of the lowest state present, answers for the button. Without
// pictures the value has every bit set.
HRESULT CButtonObject::get_TransparentColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    CPictureObject* pFirst =
        m_pPictures ? dynamic_cast<CPictureObject*>(m_pPictures->GetFirstObject()) : nullptr;
    if (!pFirst) {
        *pValue = static_cast<ULONG>(-1);
        return S_OK;
    }
    return pFirst->get_TransparentColor(pValue);
}

HRESULT CButtonObject::put_TransparentColor(ULONG value)
{
    if (!m_pPictures)
        return E_FAIL;
    // The value goes to the pictures that exist and none is created for it. The first failure ends
    // the loop, and pictures already set keep the new value.
    for (int i = 0; i < 3; ++i)
        if (CPictureObject* pPicture = GetStatePicture(i, false))
            if (FAILED(pPicture->put_TransparentColor(value)))
                return E_FAIL;
    return S_OK;
}

// Answers from the first picture, like the transparent colour, and gives 0 when there is none.
HRESULT CButtonObject::get_Transparent(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    CPictureObject* pFirst =
        m_pPictures ? dynamic_cast<CPictureObject*>(m_pPictures->GetFirstObject()) : nullptr;
    if (!pFirst) {
        *pValue = 0;
        return S_OK;
    }
    return pFirst->get_Transparent(pValue);
}

HRESULT CButtonObject::put_Transparent(SHORT value)
{
    // Fails when no picture list has been made yet, as there is nothing to hold the setting.
    if (!m_pPictures)
        return E_FAIL;
    for (int i = 0; i < 3; ++i)
        if (CPictureObject* pPicture = GetStatePicture(i, false))
            if (FAILED(pPicture->put_Transparent(value)))
                return E_FAIL;
    return S_OK;
}

void CButtonObject::PutType(LONG value)
{
    // The low byte alone is compared and stored, so 256 means type 0, the bevelled button.
    if (static_cast<BYTE>(value) != m_type)
        Change([&] { m_type = static_cast<BYTE>(value); });
}

void CButtonObject::PutBorder(LONG value)
{
    // The value is taken as unsigned 16 bits before the cap, so -1 becomes 65535 and ends up as
    // 10.
    const WORD wanted = std::min<WORD>(static_cast<WORD>(value), 10);
    if (wanted != m_border)
        Change([&] { m_border = wanted; });
}

void CButtonObject::PutMargin(LONG value)
{
    // Capped at 50 in the same unsigned way. Together with the border it sets the inset that
    // GetPictureRect uses.
    const WORD wanted = std::min<WORD>(static_cast<WORD>(value), 50);
    if (wanted != m_margin)
        Change([&] { m_margin = wanted; });
}

void CButtonObject::PutFaceName(const char* pszFace)
{
    // Face names are compared without regard to case, so "arial" does not replace "Arial", and a
    // null name is ignored.
    if (pszFace && _stricmp(pszFace, m_faceName.c_str()) != 0)
        Change([&] { m_faceName = pszFace; });
}

void CButtonObject::PutBold(LONG value)
{
    // Bold is kept as a font weight, 700 or 400, which CreateFontA takes directly. Another weight
    // that was loaded is replaced by one of these two.
    const WORD wanted = value ? 700 : 400;
    if (wanted != m_weight)
        Change([&] { m_weight = wanted; });
}

void CButtonObject::PutItalic(LONG value)
{
    if (static_cast<BYTE>(value) != m_italic)
        Change([&] { m_italic = static_cast<BYTE>(value); });
}

void CButtonObject::PutUnderline(LONG value)
{
    if (static_cast<BYTE>(value) != m_underline)
        Change([&] { m_underline = static_cast<BYTE>(value); });
}

void CButtonObject::PutTextAlign(LONG value)
{
    // The bits are stored unchecked; DrawButtonText centres where neither of the two bits it knows
    // for a direction stands alone.
    if (static_cast<WORD>(value) != m_textAlign)
        Change([&] { m_textAlign = static_cast<WORD>(value); });
}

HRESULT CButtonObject::PutReleaseWhenHidden(LONG value)
{
    // The setting is kept by the pictures and not by the button, so the normal picture is created
    // first to make sure there is one to hold it.
    if (!GetStatePicture(PictureNormal, true))
        return E_FAIL;
    Change([&] {
        for (int i = 0; i < 3; ++i)
            if (CPictureObject* pPicture = GetStatePicture(i, false))
                pPicture->PutReleaseWhenHidden(static_cast<short>(value));
    });
    return S_OK;
}

HRESULT CButtonObject::PutLoadOnFirstDraw(LONG value)
{
    // As with the setting above, at least the normal picture must exist. Pictures made for other
    // states later are not reached by this call.
    if (!GetStatePicture(PictureNormal, true))
        return E_FAIL;
    Change([&] {
        for (int i = 0; i < 3; ++i)
            if (CPictureObject* pPicture = GetStatePicture(i, false))
                pPicture->PutLoadOnFirstDraw(static_cast<short>(value));
    });
    return S_OK;
}

void CButtonObject::PutPictureAlign(LONG value)
{
    // Uses the bits GetPictureRect reads: 1 for left, 2 for right, 4 for top and 8 for bottom.
    if (static_cast<WORD>(value) != m_pictureAlign)
        Change([&] { m_pictureAlign = static_cast<WORD>(value); });
}

void CButtonObject::PutNonStretchLeft(LONG value)
{
    const RECT& r = GetRect();
    // The limit leaves one pixel to stretch: at a width of 100 with a right side of 20, the left
    // side can be 79 at most.
    PutLimited(m_nonStretch[0], value, r.right - r.left - m_nonStretch[2] - 1);
}

void CButtonObject::PutNonStretchTop(LONG value)
{
    const RECT& r = GetRect();
    PutLimited(m_nonStretch[1], value, r.bottom - r.top - m_nonStretch[3] - 1);
}

void CButtonObject::PutNonStretchRight(LONG value)
{
    const RECT& r = GetRect();
    PutLimited(m_nonStretch[2], value, r.right - r.left - m_nonStretch[0] - 1);
}

void CButtonObject::PutNonStretchBottom(LONG value)
{
    const RECT& r = GetRect();
    // The limit depends on the current height and the top side, so the order in which opposite
    // sides are set can change the result.
    PutLimited(m_nonStretch[3], value, r.bottom - r.top - m_nonStretch[1] - 1);
}

void CButtonObject::PutTextPaddingLeft(LONG value)
{
    const RECT& r = GetRect();
    // Four pixels are kept free for the text: at a width of 100 with a right padding of 10, the
    // left one can be 86 at most.
    PutLimited(m_textPadding[0], value, r.right - r.left - m_textPadding[2] - 4);
}

void CButtonObject::PutTextPaddingTop(LONG value)
{
    const RECT& r = GetRect();
    PutLimited(m_textPadding[1], value, r.bottom - r.top - m_textPadding[3] - 4);
}

void CButtonObject::PutTextPaddingRight(LONG value)
{
    const RECT& r = GetRect();
    PutLimited(m_textPadding[2], value, r.right - r.left - m_textPadding[0] - 4);
}

void CButtonObject::PutTextPaddingBottom(LONG value)
{
    const RECT& r = GetRect();
    // At a height of 40 with a top padding of 6, the bottom padding is held at 30, which leaves
    // the four rows.
    PutLimited(m_textPadding[3], value, r.bottom - r.top - m_textPadding[1] - 4);
}
