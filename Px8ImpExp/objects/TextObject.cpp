/*
 * Draws, scrolls, stores and scripts a box of text on a page. The lines live in m_pText;
 * m_pFirstVisible with m_lineOffset holds the scroll position that drawing, link placement and the
 * scripting properties share. A list in m_pSubObjects is filled from the text's hyperlinks and
 * dropped before the text is replaced. Changes that move text raise m_layoutPending, and the next
 * draw places the links again before painting. The same visible lines can be split into rectangles
 * per line, word or character, and the box is read and written both by named values and as a
 * versioned stream.
 */
#include "TextObject.h"

#include "LayoutObjectList.h"
#include "Px8ScrollBar.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/FontElement.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElement.h>
#include <Px8ImpExp/TextRender.h>
#include <Px8ImpExp/TextTabElement.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <afxrichedit.h>
#include <richedit.h>

#include <algorithm>
#include <string>

namespace {

// Milliseconds that TimerEvent waits for the view's display mutex before it gives up on the tick.
constexpr DWORD kTextObjectLockWait = 5000;

/// The display's information context for measuring, deleted with the object.
class TextObjectDisplayIC
{
public:
    TextObjectDisplayIC()
        : m_hdc(CreateICA("DISPLAY", nullptr, nullptr, nullptr))
    {}
    // A copy would hold the same handle, and the second destructor would delete a context that is
    // already gone.
    TextObjectDisplayIC(const TextObjectDisplayIC&) = delete;
    TextObjectDisplayIC& operator=(const TextObjectDisplayIC&) = delete;
    ~TextObjectDisplayIC()
    {
        if (m_hdc)
            DeleteDC(m_hdc);
    }
    // Null when CreateICA failed. TextObjectMeasure answers 0 for a null context, so callers can
    // pass the result on untested.
    HDC Get() const { return m_hdc; }

private:
    HDC m_hdc;
};

// Width in pixels of length bytes of pszText in the element's own font. An element without a font
// element is measured in whatever font the context holds; a null context or a length of 0 or less
// gives 0.
int TextObjectMeasure(HDC hdc, const CTextElement& element, const char* pszText, int length)
{
    if (!hdc || length <= 0)
        return 0;
    HGDIOBJ old = nullptr;
    if (CFontElement* pFont = element.GetFontElement())
        old = SelectObject(hdc, pFont->GetFont()->GetHandle());
    SIZE size{};
    GetTextExtentPoint32A(hdc, pszText, length, &size);
    // One context serves many elements, and a font must not stay selected where its owner may want
    // to delete it, so the previous one goes back in.
    if (old)
        SelectObject(hdc, old);
    return size.cx;
}

/// The line's text for counting words: runs joined, anything else one blank.
std::string TextObjectLineWords(const CTextLine* pLine)
{
    std::string text;
    for (CTextBaseElement* p = pLine->GetFirst(); p; p = p->m_pNext) {
        // Neighbouring runs join without a gap, because a word may change font halfway: "ab" and
        // "cd" give the one word "abcd", while a tab between them gives "ab cd", which counts as
        // two.
        if (auto* pRun = dynamic_cast<CTextElement*>(p))
            text += pRun->GetText().c_str();
        else
            text += ' ';
    }
    return text;
}

} // namespace

CTextObject::CTextObject() = default;

CTextObject::~CTextObject() = default;

// Runs the base class teardown first, then drops the link list before the text its entries were
// ordered from, and the scroll bar last. m_pText and m_pFirstVisible are cleared ahead of Delete,
// so nothing called back meanwhile can reach a dying text through them.
void CTextObject::FinalRelease()
{
    CLayoutObject::Destroy();
    DeleteSubObjectList();
    if (CText* pText = m_pText) {
        m_pText = nullptr;
        m_pFirstVisible = nullptr;
        pText->Delete();
    }
    DeleteScrollBar();
}

// Created on first use and owned by this object. Returns null when the object has no POM or the
// POM cannot create the list, so callers test the result.
CLayoutObjectList* CTextObject::GetSubObjectList()
{
    if (!m_pSubObjects && GetPOM()) {
        m_pSubObjects = GetPOM()->CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
        if (m_pSubObjects)
            m_pSubObjects->SetOwner(this);
    }
    return m_pSubObjects;
}

// Same order as in FinalRelease, links before text, but the scroll bar stays, as it is held by a
// unique_ptr and not as a child.
void CTextObject::DeleteAllChildren()
{
    CLayoutObject::DeleteAllChildren();
    DeleteSubObjectList();
    if (CText* pText = m_pText) {
        m_pText = nullptr;
        m_pFirstVisible = nullptr;
        pText->Delete();
    }
}

// Forgets a child without deleting it. The base class gets the first try; then the text and the
// link list are matched by address. m_pFirstVisible points into the text, so it has to go together
// with m_pText.
bool CTextObject::RemoveChild(CChild* pChild)
{
    if (CLayoutObject::RemoveChild(pChild))
        return true;
    // Without this test a null child would compare equal to an empty m_pText and be reported as
    // removed.
    if (!pChild)
        return false;
    if (pChild == static_cast<CChild*>(m_pText)) {
        m_pText = nullptr;
        m_pFirstVisible = nullptr;
        return true;
    }
    if (pChild == static_cast<CChild*>(m_pSubObjects)) {
        m_pSubObjects = nullptr;
        return true;
    }
    return false;
}

void CTextObject::DeleteSubObjectList()
{
    CLayoutObjectList* pList = m_pSubObjects;
    if (!pList)
        return;
    // The member is cleared first, so a RemoveChild that arrives during Delete no longer matches
    // the list. The entries are unlinked before the list itself is deleted.
    m_pSubObjects = nullptr;
    pList->UnLinkAll();
    pList->Delete();
}

// Returns the present text or creates an empty one owned by this object. Null means that there is
// no POM or that it could not create the text; LoadM7Plug and ReadFromRichEdit then stop with 0.
CText* CTextObject::MakeText()
{
    if (m_pText)
        return m_pText;
    CPOM* pPOM = GetPOM();
    CText* pText = pPOM ? pPOM->CreateTypedObject<CText>("CText") : nullptr;
    if (!pText)
        return nullptr;
    pText->SetOwner(this);
    m_pText = pText;
    m_pFirstVisible = pText->GetFirst();
    return pText;
}

// Replaces the text, deleting the old one, and scrolls back to the top. Null is allowed and leaves
// the object without a text. Passing the present text must do nothing, since going on would delete
// the very text that is being set.
void CTextObject::SetText(CText* pText)
{
    if (pText == m_pText)
        return;
    // The list was filled from the old text's links, so it goes before that text does. It is not
    // rebuilt here; Prepare and ReadFromRichEdit do that.
    DeleteSubObjectList();
    if (CText* pOld = m_pText) {
        m_pText = nullptr;
        pOld->Delete();
    }
    m_pText = pText;
    if (pText && pText->GetOwner() != this)
        pText->SetOwner(this);
    m_pFirstVisible = pText ? pText->GetFirst() : nullptr;
    m_lineOffset = 0;
    m_layoutPending = 1;
}

// Creates the bar on first use and does not touch kScrollBarShown; callers that want the bar shown
// set that flag themselves. The drawing code goes by the pointer, whereas GetTextRect goes by the
// flag, so the two have to be changed together.
CPx8ScrollBar* CTextObject::MakeScrollBar()
{
    if (!m_pScrollBar) {
        m_pScrollBar = std::make_unique<CPx8ScrollBar>(TRUE);
        m_pScrollBar->SetFrameColor(m_frameColor);
    }
    return m_pScrollBar.get();
}

void CTextObject::DeleteScrollBar()
{
    m_pScrollBar.reset();
}

// Null while the object is on no page, which lets ScrollTo update its state without repainting.
CPx8View* CTextObject::ShownViewOfText()
{
    return GetPage() ? GetWindow() : nullptr;
}

// Brackets a property change between StartChangeProperties and EndChangeProperties and answers
// S_OK. The setters return early for an unchanged value before they come here, where they check
// for that at all.
template <class F> HRESULT CTextObject::Change(F change)
{
    StartChangeProperties(nullptr);
    change();
    EndChangeProperties(nullptr);
    return S_OK;
}

// Geometry

RECT CTextObject::GetTextRect() const
{
    // Shrinks the object's rectangle by the one-pixel frame, if there is one, then by the margin,
    // then takes the scroll bar off the right. For example 0,0,200,100 with a frame, margin 4 and
    // a bar of 16 becomes 5,5,179,95.
    RECT rect = GetRect();
    if (!IsTransparent())
        InflateRect(&rect, -1, -1);
    InflateRect(&rect, -static_cast<int>(m_margin), -static_cast<int>(m_margin));
    if (IsScrollBarShown())
        rect.right -= m_scrollBarSize;
    return rect;
}

int CTextObject::SumOfLineHeights() const
{
    int sum = 0;
    if (m_pText)
        for (CTextLine* p = m_pText->GetFirst(); p; p = p->m_pNext)
            sum += p->GetHeight();
    return sum;
}

// Bottom edge of the last line, or -1 without lines, so that GetTextOrigin can tell "no lines"
// from a text of height 0.
int CTextObject::TextHeight() const
{
    CTextLine* pLast = m_pText ? m_pText->GetLast() : nullptr;
    if (!pLast)
        return -1;
    return pLast->GetYOffset(nullptr) + pLast->GetHeight();
}

POINT CTextObject::GetTextOrigin() const
{
    const RECT rect = GetTextRect();
    POINT origin = {rect.left, rect.top};
    const int height = TextHeight();
    const int h = rect.bottom - rect.top;
    // Alignment applies only while the text fits. A taller text starts at the top, because
    // otherwise its first lines would lie above the box. In a box from 10 to 110 a text 40 high
    // starts at 70 when aligned to the bottom and at 40 when centred.
    if (height >= 0 && height <= h) {
        const DWORD align = m_flags & kAlignMask;
        if (align == kAlignBottom)
            origin.y = rect.bottom - height;
        else if (align == kAlignCenter)
            origin.y = rect.top + (h - height) / 2;
    }
    return origin;
}

void CTextObject::AdjustHeight()
{
    // Reverses the insets of GetTextRect: the frame's two pixels plus the margin above and below.
    // Lines adding up to 60 with a frame and margin 4 give 70.
    int height = SumOfLineHeights() + (IsTransparent() ? 0 : 2) + 2 * m_margin;
    // On a page the height stops at the document's window height. The top edge stays put and only
    // the bottom moves.
    if (CPx8Document* pDocument = GetPage() ? GetDocument() : nullptr)
        height = std::min(height, static_cast<int>(pDocument->GetWindowHeight()));
    RECT rect = GetRect();
    rect.bottom = rect.top + height;
    SetRect(rect);
}

// Scrolling

void CTextObject::UpdateScrollRange()
{
    if (!m_pText || !m_pText->GetFirst())
        return;
    const RECT text = GetTextRect();
    // The last line's height is added on top, so the end of the text can scroll up by one line
    // more than needed. Ten lines of 20 in a box of 100 give 200 + 20 - 100 = 120.
    m_scrollRange = SumOfLineHeights() + m_pText->GetLast()->GetHeight() - (text.bottom - text.top);
    if (!IsScrollBarShown())
        return;
    CPx8ScrollBar* pBar = MakeScrollBar();
    pBar->SetRange(m_scrollRange);
    // The bar goes back to 0 with each new range; Prepare sets m_pFirstVisible to the first line
    // just before it calls this.
    pBar->SetPosition(0);
    pBar->SetPage(text.bottom - text.top);
}

int CTextObject::GetScrollPosition()
{
    // Pixels from the top of the text: where the first visible line starts plus the part of it
    // already scrolled away.
    return (m_pFirstVisible ? m_pFirstVisible->GetYOffset(nullptr) : 0) + m_lineOffset;
}

// Turns a pixel position into a first visible line and an offset into it, and returns the position
// after limiting it to the range. With lines of 20, position 50 leaves the third line first and an
// offset of 10. The scroll bar is not told; callers that need it in step pass on the returned
// value.
int CTextObject::ScrollTo(int position)
{
    if (position < 0)
        position = 0;
    if (position > m_scrollRange)
        position = m_scrollRange;
    int rest = position;
    CTextLine* pLine = m_pText ? m_pText->GetFirst() : nullptr;
    while (pLine && rest >= pLine->GetHeight()) {
        rest -= pLine->GetHeight();
        if (!pLine->m_pNext)
            break;
        pLine = pLine->m_pNext;
    }
    m_pFirstVisible = pLine;
    m_lineOffset = rest;
    // Links are placed relative to the first visible line, so they have to be laid out again
    // before the next draw.
    m_layoutPending = 1;
    if (CPx8View* pView = ShownViewOfText()) {
        InvalidateObjectSurface(15);
        RECT rect = GetRect();
        pView->InvalidateAnimationBuffer(&rect);
        pView->InvalidateObject(this, 1);
    }
    return position;
}

// Carries out what the scroll bar reported. Arrow steps move by the height of a line, the previous
// one going back and the present first one going forward, so lines of mixed height still step one
// at a time. Other actions carry a position of their own, which is used as it is.
void CTextObject::OnScrollBar(const ScrollBarResult& result, CPx8View*)
{
    int position = 0;
    switch (result.action) {
    case ScrollBarResult::kNone:
        return;
    case ScrollBarResult::kStepBack:
        if (!m_pFirstVisible || !m_pFirstVisible->m_pPrev)
            return;
        position = ScrollTo(GetScrollPosition() - m_pFirstVisible->m_pPrev->GetHeight());
        break;
    case ScrollBarResult::kStepForward:
        if (!m_pFirstVisible)
            return;
        position = ScrollTo(GetScrollPosition() + m_pFirstVisible->GetHeight());
        break;
    default:
        ScrollTo(result.position);
        return;
    }
    // Arrow steps show the first line whole, so the part of a line that ScrollTo left over is
    // dropped. A position reported by the bar skips this and may start in the middle of a line.
    m_lineOffset = 0;
    if (m_pScrollBar)
        m_pScrollBar->SetPosition(position);
}

// Repeats a scroll step while an arrow is held. The bar is drawn and the scroll state changed
// under the view's display mutex; if that cannot be had in time, the tick is dropped and no new
// timer is made. A view without a window still scrolls, with a null DC passed to the bar.
void CTextObject::TimerEvent(CPx8View* pView)
{
    if (!m_pScrollBar || !pView)
        return;
    HANDLE hLock = pView->GetDisplayMutex();
    if (hLock && WaitForSingleObject(hLock, kTextObjectLockWait) != WAIT_OBJECT_0)
        return;
    HWND hWnd = pView->GetWindowHandle();
    HDC hdc = hWnd ? GetDC(hWnd) : nullptr;
    ScrollBarResult result;
    m_pScrollBar->OnRepeatTimer(result, hdc);
    if (hdc)
        ReleaseDC(hWnd, hdc);
    OnScrollBar(result, pView);
    // Only a held arrow repeats: once it is let go the timer is not made again.
    if (m_pScrollBar->GetPressed() & (CPx8ScrollBar::kFirstHeld | CPx8ScrollBar::kSecondPressed))
        pView->CreateTimer(this, 100, 0);
    if (hLock)
        ReleaseMutex(hLock);
}

// Hyperlinks

void CTextObject::LayoutHyperText(HDC)
{
    if (!m_pText)
        return;
    // The same origin and line offset as in DrawPlug and DrawOwnSurface, which keeps the links on
    // top of the words they belong to. A change to one of these places has to be made in the
    // others too.
    const POINT origin = GetTextOrigin();
    const RECT& rect = GetRect();
    m_pText->PlaceHyperTextObjects(0, origin.x, origin.y - m_lineOffset, m_pFirstVisible,
                                   rect.bottom - rect.top);
}

void CTextObject::OrderHyperTextObjects()
{
    if (m_pText)
        m_pText->OrderHyperTextObjects(GetSubObjectList());
}

// Life cycle

BOOL CTextObject::Prepare(CPx8View* pView)
{
    // Scrolls to the first line, works out the range and rebuilds the link list from the text
    // before preparing it. The old list is deleted first, so links are not ordered into a list
    // that already holds them. Without a text there is nothing more to prepare and the answer is
    // TRUE.
    CLayoutObject::Prepare(pView);
    m_layoutPending = 1;
    if (!m_pText)
        return TRUE;
    m_pFirstVisible = m_pText->GetFirst();
    UpdateScrollRange();
    DeleteSubObjectList();
    OrderHyperTextObjects();
    CLayoutObjectList* pList = GetSubObjectList();
    return pList ? pList->Prepare(pView) : TRUE;
}

BOOL CTextObject::UnPrepare(CPx8View* pView)
{
    BOOL result = CLayoutObject::UnPrepare(pView);
    // With a link list present, its answer replaces that of the base class.
    if (m_pSubObjects)
        result = m_pSubObjects->UnPrepare(pView);
    return result;
}

BOOL CTextObject::PrepareForScreen(CPx8View* pView, CAdvSurface*)
{
    if (m_pText)
        m_pText->MapColors(pView);
    if (m_pScrollBar)
        m_pScrollBar->MapColors(pView);
    // The stored colours are mapped into the display ones and are themselves left alone, so Save
    // keeps writing the unmapped values. If MapColor does not answer S_OK, the display colours
    // stay as they were.
    DWORD stored[2] = {m_frameColor, m_bkColor};
    DWORD shown[2] = {m_frameColor, m_bkColor};
    if (pView && pView->MapColor(shown, stored, 2, 0) == S_OK) {
        m_displayFrameColor = shown[0];
        m_displayBkColor = shown[1];
    }
    return TRUE;
}

void CTextObject::Show(CPx8View* pView)
{
    CLayoutObject::Show(pView);
    if (m_pSubObjects)
        m_pSubObjects->Show(pView);
}

void CTextObject::Hide(CPx8View* pView)
{
    CLayoutObject::Hide(pView);
    if (m_pSubObjects)
        m_pSubObjects->Hide(pView);
}

void CTextObject::PostShow(CPx8View* pView)
{
    if (m_pSubObjects)
        m_pSubObjects->PostShow(pView);
}

// Moves the object to the left and top of rect and ignores its size. The links have to follow,
// hence the pending layout.
void CTextObject::Animate(const RECT& rect, CPx8View*)
{
    RECT moved = GetRect();
    OffsetRect(&moved, rect.left - moved.left, rect.top - moved.top);
    SetRect(moved);
    m_layoutPending = 1;
}

// Drawing

void CTextObject::PrepareRenderer(CTextRender& render, const RECT& clip) const
{
    // Shared by both drawing paths that use the glyph renderer. The negative height asks GDI for a
    // character height of 50 rather than a cell height. The caller still has to set the start
    // point with MoveToEx on the renderer's DC.
    render.m_clip = clip;
    render.SetFont(CreateFontA(-50, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                               "Arial"),
                   TRUE);
    render.Prepare("8", 1);
}

// Draws the bar at the moved rectangle and then puts its own rectangle back to the page position,
// because the offset holds for this one drawing only. Callers make sure that m_pScrollBar exists.
void CTextObject::DrawScrollBarStrip(HDC hdc, const RECT& moved)
{
    const RECT& page = GetRect();
    m_pScrollBar->SetBarRect({moved.right - m_scrollBarSize, moved.top, moved.right, moved.bottom});
    m_pScrollBar->DrawBar(hdc);
    m_pScrollBar->SetBarRect({page.right - m_scrollBarSize, page.top, page.right, page.bottom});
}

// Paints from back to front: frame and background, links, text, scroll bar. pOffset shifts the
// whole object and may be null for no shift; a null pClip means no clipping. Without a text
// nothing is drawn, not even the frame. DRAW_PLUGSURFACE is handed to DrawOwnSurface instead.
void CTextObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                           CPx8View* pView, DRAWCONTEXT context)
{
    if (!m_pText || !pSurface)
        return;
    const POINT offset = pOffset ? *pOffset : POINT{0, 0};
    if (context == DRAW_PLUGSURFACE) {
        DrawOwnSurface(pSurface, offset, pView);
        return;
    }
    RECT rect = GetRect();
    OffsetRect(&rect, offset.x, offset.y);
    // Placed here and not where the change happens, so several changes between two draws cost one
    // layout. It comes before the links are drawn below.
    if (m_layoutPending) {
        LayoutHyperText(nullptr);
        m_layoutPending = 0;
    }
    if (!IsTransparent()) {
        CSurfaceDC dc(pSurface, pClip);
        if (HDC hdc = dc.GetHDC()) {
            HPEN pen = CreatePen(PS_SOLID, 1, m_displayFrameColor);
            HBRUSH brush = CreateSolidBrush(m_displayBkColor);
            HGDIOBJ oldPen = SelectObject(hdc, pen);
            HGDIOBJ oldBrush = SelectObject(hdc, brush);
            Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
            // GDI objects must not be deleted while they are selected, so the old pen and brush go
            // back in first.
            SelectObject(hdc, oldBrush);
            SelectObject(hdc, oldPen);
            DeleteObject(brush);
            DeleteObject(pen);
        }
    }
    if (m_pSubObjects)
        m_pSubObjects->Draw(pSurface, pOffset, pClip, pView, context);

    // Antialiasing comes with the renderer's own glyph masks, so no system-wide smoothing
    // setting is touched while drawing.
    RECT text = GetTextRect();
    OffsetRect(&text, offset.x, offset.y);
    POINT origin = GetTextOrigin();
    origin.x += offset.x;
    origin.y += offset.y;
    // Over an unknown background the glyph renderer blends the text into the surface. With a
    // filled background plain GDI text output is enough.
    if (IsTransparent()) {
        RECT clip = text;
        if (pClip)
            IntersectRect(&clip, &text, pClip);
        // The renderer and its font are set up only if some of the text area lies inside the clip.
        if (!IsRectEmpty(&clip)) {
            CTextRender render;
            PrepareRenderer(render, clip);
            // The start point is handed over as the DC's current position. Subtracting
            // m_lineOffset lifts the first visible line, and the clip cuts off the part already
            // scrolled away.
            MoveToEx(render.GetDC(), origin.x, origin.y - m_lineOffset, nullptr);
            m_pText->Render(pSurface, render, m_pFirstVisible, text.bottom);
        }
    } else {
        CSurfaceDC dc(pSurface, pClip);
        if (HDC hdc = dc.GetHDC()) {
            IntersectClipRect(hdc, text.left, text.top, text.right, text.bottom);
            // Keeps GDI from painting a box behind the characters over the background just drawn.
            SetBkMode(hdc, TRANSPARENT);
            MoveToEx(hdc, origin.x, origin.y - m_lineOffset, nullptr);
            m_pText->Draw(hdc, m_pFirstVisible, text.bottom);
        }
    }
    if (m_pScrollBar) {
        CSurfaceDC dc(pSurface, pClip);
        if (HDC hdc = dc.GetHDC())
            DrawScrollBarStrip(hdc, rect);
    }
}

// Draws the object onto a surface of its own, either with an alpha channel or, where there is
// none, with a colour key.
void CTextObject::DrawOwnSurface(CAdvSurface* pSurface, const POINT& offset, CPx8View* pView)
{
    pSurface->Fill(nullptr, 0xFF00FF, nullptr);
    CAlphaChannel* pAlpha = pSurface->GetAlphaChannel();
    if (!pAlpha) {
        // The fill above is the key colour, so pixels that nothing paints over stay see-through.
        // Calling DrawPlug with DRAW_BACKBUFFER takes the ordinary path and so does not come back
        // here.
        pSurface->SetColorKey(0xFF00FF);
        DrawPlug(pSurface, &offset, nullptr, pView, DRAW_BACKBUFFER);
        return;
    }
    pSurface->Fill(nullptr, 0, nullptr);
    if (m_layoutPending) {
        LayoutHyperText(nullptr);
        m_layoutPending = 0;
    }
    // Starts fully transparent; what is drawn afterwards has to bring its own alpha.
    pAlpha->Fill(nullptr, 0);
    if (m_pSubObjects)
        m_pSubObjects->Draw(pSurface, &offset, nullptr, pView, DRAW_PLUGSURFACE);
    RECT text = GetTextRect();
    OffsetRect(&text, offset.x, offset.y);
    POINT origin = GetTextOrigin();
    CTextRender render;
    PrepareRenderer(render, text);
    MoveToEx(render.GetDC(), origin.x + offset.x, origin.y + offset.y - m_lineOffset, nullptr);
    m_pText->Render(pSurface, render, m_pFirstVisible, text.bottom);
    if (m_pScrollBar) {
        RECT rect = GetRect();
        OffsetRect(&rect, offset.x, offset.y);
        CSurfaceDC dc(pSurface, nullptr);
        if (HDC hdc = dc.GetHDC())
            DrawScrollBarStrip(hdc, rect);
        dc.Release();
        const RECT strip = {rect.right - m_scrollBarSize, rect.top, rect.right, rect.bottom};
        // GDI drew the bar without knowing of the separate alpha channel, so its strip is made
        // opaque here. Otherwise it would keep the 0 from the fill above and not be seen.
        pAlpha->Fill(&strip, 255);
    }
}

// Bricks

int CTextObject::BrickCount(BrickType kind)
{
    // Counts pieces for SplitText: kind 0 is lines, 1 is words, 2 is characters other than blanks.
    // An unknown kind counts as one piece, while SplitText leaves the bricks untouched for it.
    switch (kind) {
    case 0:
        return BrickCount_Line();
    case 1:
        return BrickCount_Word();
    case 2:
        return BrickCount_Char();
    default:
        return 1;
    }
}

void CTextObject::SplitText(SplitTextBricks* pBricks, BrickType kind)
{
    // pBricks->count is the room the array has, and the makers never write past it. Rectangles are
    // relative to the object's top left corner, not to the page.
    if (!pBricks || kind < 0 || kind > 2)
        return;
    // Bricks no line reaches stay empty.
    for (LONG i = 0; i < pBricks->count; ++i)
        SetRectEmpty(&pBricks->bricks[i]);
    if (kind == 0)
        MakeBricks_Line(pBricks);
    else if (kind == 1)
        MakeBricks_Word(pBricks);
    else
        MakeBricks_Char(pBricks);
}

namespace {

/// Calls count(line) for the non-blank lines that start within the object's height.
template <class F> int TextObjectCountVisible(CTextLine* pFirst, int height, F count)
{
    int total = 0;
    int budget = height;
    // A line counts if its top is inside, even when its bottom is cut off. Height 100 with lines
    // of 40 leaves budgets of 100, 60 and 20, so three lines are visited. Blank lines use up
    // height but add nothing.
    for (CTextLine* p = pFirst; p && budget > 0; p = p->m_pNext) {
        if (!p->IsBlank())
            total += count(p);
        budget -= p->GetHeight();
    }
    // Never 0, so a text without visible characters still makes one piece.
    return total ? total : 1;
}

} // namespace

int CTextObject::BrickCount_Line()
{
    const RECT& rect = GetRect();
    return TextObjectCountVisible(m_pFirstVisible, rect.bottom - rect.top,
                                  [](CTextLine*) { return 1; });
}

int CTextObject::BrickCount_Word()
{
    const RECT& rect = GetRect();
    return TextObjectCountVisible(m_pFirstVisible, rect.bottom - rect.top, [](CTextLine* p) {
        const std::string text = TextObjectLineWords(p);
        int words = 0;
        // A word starts at a character that is not a blank and has a blank or the line's start
        // before it, so several blanks in a row do not add words.
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != ' ' && (i == 0 || text[i - 1] == ' '))
                ++words;
        return words;
    });
}

int CTextObject::BrickCount_Char()
{
    const RECT& rect = GetRect();
    return TextObjectCountVisible(m_pFirstVisible, rect.bottom - rect.top, [](CTextLine* p) {
        int chars = 0;
        for (CTextBaseElement* e = p->GetFirst(); e; e = e->m_pNext)
            if (auto* pRun = dynamic_cast<CTextElement*>(e))
                chars += static_cast<int>(std::count_if(
                    pRun->GetText().c_str(), pRun->GetText().c_str() + pRun->GetText().GetLength(),
                    [](char c) { return c != ' '; }));
        return chars;
    });
}

namespace {

/// The bands of the lines the makers walk, and the bricks of the last non-blank line.
struct TextObjectBrickWalk
{
    // Shared by the three makers. width and height are those of the whole object, and made is both
    // the number of bricks written and the index of the next one.
    SplitTextBricks* pBricks;
    int width;
    int height;
    LONG made = 0;
    LONG lastLineStart = -1; // the first brick of the last non-blank line
    LONG lastLineEnd = -1;

    bool Full() const { return made >= pBricks->count; }
    void Add(const RECT& brick)
    {
        // Further bricks are dropped quietly once the array is full.
        if (!Full())
            pBricks->bricks[made++] = brick;
    }
    /// The bricks of the last non-blank line reach down to bottom.
    void ExtendLastLine(int bottom)
    {
        // The start index is -1 until a line with characters was walked, so leading blank lines
        // stretch nothing.
        for (LONG i = lastLineStart; i >= 0 && i < lastLineEnd; ++i)
            pBricks->bricks[i].bottom = bottom;
    }
    // Stretches the last brick made to the object's right edge, so the space after a line's end
    // belongs to a brick too.
    void WidenLast()
    {
        if (made > 0)
            pBricks->bricks[made - 1].right = width;
    }
};

} // namespace

// Calls each(run, character, x, width) from left to right, with x counted from the object's left
// edge. A tab is passed with a null run and character 0, so the callback can skip it while x still
// moves on. Other elements take no width. Characters are measured one at a time.
template <class F> void CTextObject::WalkLineCharacters(HDC hdc, CTextLine* pLine, F each)
{
    int x = pLine->GetXOffset() + m_margin;
    for (CTextBaseElement* e = pLine->GetFirst(); e; e = e->m_pNext) {
        if (auto* pTab = dynamic_cast<CTextTabElement*>(e)) {
            each(nullptr, 0, x, pTab->GetWidth());
            x += pTab->GetWidth();
            continue;
        }
        auto* pRun = dynamic_cast<CTextElement*>(e);
        if (!pRun)
            continue;
        const char* pszText = pRun->GetText().c_str();
        for (int i = 0; i < pRun->GetText().GetLength(); ++i) {
            const int w = TextObjectMeasure(hdc, *pRun, pszText + i, 1);
            each(pRun, pszText[i], x, w);
            x += w;
        }
    }
}

// One brick across the full width for each visible line that is not blank. The bricks leave no
// gaps: the first line's band starts at 0 and takes in the top margin, and a blank line is added
// to the brick above it.
void CTextObject::MakeBricks_Line(SplitTextBricks* pBricks)
{
    const RECT& rect = GetRect();
    TextObjectBrickWalk walk{pBricks, rect.right - rect.left, rect.bottom - rect.top};
    int y = m_margin;
    int bandTop = 0;
    for (CTextLine* p = m_pFirstVisible; p && y < walk.height && !walk.Full(); p = p->m_pNext) {
        const int bandBottom = y + p->GetHeight();
        if (!p->IsBlank())
            walk.Add({0, bandTop, walk.width, bandBottom});
        else if (walk.made > 0)
            pBricks->bricks[walk.made - 1].bottom = bandBottom;
        bandTop = bandBottom;
        y = bandBottom;
    }
    // The last brick is set to end at the object's bottom, which takes in the space below the text
    // and cuts off a line that runs past it.
    if (walk.made > 0)
        pBricks->bricks[walk.made - 1].bottom = walk.height;
}

void CTextObject::MakeBricks_Char(SplitTextBricks* pBricks)
{
    const RECT& rect = GetRect();
    TextObjectBrickWalk walk{pBricks, rect.right - rect.left, rect.bottom - rect.top};
    TextObjectDisplayIC ic;
    int y = m_margin;
    int bandTop = 0;
    for (CTextLine* p = m_pFirstVisible; p && y < walk.height && !walk.Full(); p = p->m_pNext) {
        const int bandBottom = y + p->GetHeight();
        if (p->IsBlank()) {
            walk.ExtendLastLine(bandBottom);
        } else {
            const LONG lineStart = walk.made;
            WalkLineCharacters(ic.Get(), p, [&](CTextElement* pRun, char c, int x, int w) {
                if (!pRun || c == ' ')
                    return;
                // Each brick starts where the previous one on the line ended, so blanks and tabs
                // go to the character after them. With a start of 4 and "a b" measuring 10, 5 and
                // 10, the bricks run 0 to 14 and 14 to 29; WidenLast then takes the second to the
                // right edge.
                const int left = walk.made > lineStart ? pBricks->bricks[walk.made - 1].right : 0;
                walk.Add({left, bandTop, x + w, bandBottom});
            });
            walk.WidenLast();
            walk.lastLineStart = lineStart;
            walk.lastLineEnd = walk.made;
        }
        bandTop = bandBottom;
        y = bandBottom;
    }
    // Applies to all bricks of the last line with characters, since they stand side by side and
    // share one bottom edge.
    walk.ExtendLastLine(walk.height);
}

// Like MakeBricks_Char, but with one brick for each word. A word is measured as a whole string and
// may run over several elements; bOpen and measured carry it from one element to the next.
void CTextObject::MakeBricks_Word(SplitTextBricks* pBricks)
{
    const RECT& rect = GetRect();
    TextObjectBrickWalk walk{pBricks, rect.right - rect.left, rect.bottom - rect.top};
    TextObjectDisplayIC ic;
    int y = m_margin;
    int bandTop = 0;
    for (CTextLine* p = m_pFirstVisible; p && y < walk.height && !walk.Full(); p = p->m_pNext) {
        const int bandBottom = y + p->GetHeight();
        if (p->IsBlank()) {
            walk.ExtendLastLine(bandBottom);
            bandTop = bandBottom;
            y = bandBottom;
            continue;
        }
        const LONG lineStart = walk.made;
        const int startX = p->GetXOffset() + m_margin;
        int measured = 0; // widths measured so far on the line
        bool bOpen = false;
        // Closes the open word at right. Its left edge is the end of the previous brick on the
        // line, or 0 for the first, so the blanks before a word belong to that word's brick.
        const auto endWord = [&](int right) {
            const int left = walk.made > lineStart ? pBricks->bricks[walk.made - 1].right : 0;
            walk.Add({left, bandTop, right, bandBottom});
            bOpen = false;
        };
        for (CTextBaseElement* e = p->GetFirst(); e; e = e->m_pNext) {
            if (auto* pTab = dynamic_cast<CTextTabElement*>(e)) {
                // A tab ends a word just as a blank does, and its own width then falls to the
                // following word.
                if (bOpen)
                    endWord(startX + measured);
                measured += pTab->GetWidth();
                continue;
            }
            auto* pRun = dynamic_cast<CTextElement*>(e);
            if (!pRun)
                continue;
            const char* pszText = pRun->GetText().c_str();
            const int length = pRun->GetText().GetLength();
            int from = 0; // where the last brick ended in this element
            for (int i = 0; i < length; ++i) {
                if (pszText[i] != ' ') {
                    bOpen = true;
                } else if (bOpen) {
                    // Only the part since the last measurement is added. With a start of 4 and "ab
                    // cd", where each letter is 10 wide, "ab" gives 20 and a brick from 0 to 24; "
                    // cd" is measured at the end of the element and its brick runs on to the right
                    // edge.
                    measured += TextObjectMeasure(ic.Get(), *pRun, pszText + from, i - from);
                    from = i;
                    endWord(startX + measured);
                }
            }
            // A word that runs on into the next element keeps its width; so do the blanks
            // before the next word.
            measured += TextObjectMeasure(ic.Get(), *pRun, pszText + from, length - from);
        }
        // The line's last word reaches the right edge in either case: directly if it is still
        // open, or by widening if blanks or a tab had already closed it.
        if (bOpen)
            endWord(walk.width);
        else
            walk.WidenLast();
        walk.lastLineStart = lineStart;
        walk.lastLineEnd = walk.made;
        bandTop = bandBottom;
        y = bandBottom;
    }
    walk.ExtendLastLine(walk.height);
}

// Rich-edit exchange

int CTextObject::ReadFromRichEdit(CRichEditCtrl* pEdit)
{
    // Takes the text over from pEdit, or from the clipboard if pEdit is null, by pasting into an
    // invisible rich edit window made for the purpose. Returns 0 if there is no text and none can
    // be made, otherwise 1.
    if (!MakeText())
        return 0;
    const RECT text = GetTextRect();
    const int width = text.right - text.left;
    if (pEdit) {
        m_pText->ReadFromRichEdit(*pEdit, width);
    } else {
        DWORD style = WS_CHILD | ES_SAVESEL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
        // The temporary window gets a scroll bar when the object has one, which keeps its layout
        // closer to that of the box.
        if (IsScrollBarShown())
            style |= WS_VSCROLL | ES_DISABLENOSCROLL;
        HWND hWnd = CreateWindowExA(0, "RICHEDIT20A", "", style, text.left - 1, text.top, width + 2,
                                    text.bottom - text.top, GetDesktopWindow(),
                                    reinterpret_cast<HMENU>(100), nullptr, nullptr);
        if (hWnd) {
            CRichEditCtrl edit;
            edit.Attach(hWnd);
            SendMessageA(hWnd, WM_PASTE, 0, 0);
            m_pText->ReadFromRichEdit(edit, width);
            // The wrapper must let go of the window before it is destroyed by hand, or its
            // destructor would still regard the window as its own.
            edit.Detach();
            DestroyWindow(hWnd);
        }
    }
    // Reading may have replaced the lines, so the first visible line is fetched afresh and the
    // links are collected again from the new text.
    m_pFirstVisible = m_pText->GetFirst();
    m_lineOffset = 0;
    DeleteSubObjectList();
    OrderHyperTextObjects();
    CPx8View* pView = GetWindow();
    if (CLayoutObjectList* pList = GetSubObjectList())
        pList->Prepare(pView);
    m_layoutPending = 1;
    m_pText->MapColors(pView);
    return 1;
}

void CTextObject::WriteToRichEdit(CRichEditCtrl* pEdit)
{
    if (!m_pText || !pEdit)
        return;
    HCURSOR hOld = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    m_pText->WriteToRichEdit(*pEdit);
    SetCursor(hOld);
}

// Stored forms

bool CTextObject::Save(CStorage* pStorage, bool bDeep)
{
    // Writes the stored colours, not the display ones that PrepareForScreen and the scripting
    // properties change. The casts fix the type under which each value is stored, and Load reads
    // it back into a variable of the same type. The bar's colours are written only while the bar
    // is shown.
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("BkColor", static_cast<DWORD>(m_bkColor));
    pStorage->Save("FrameColor", static_cast<DWORD>(m_frameColor));
    pStorage->Save("ScrollBarSize", static_cast<SHORT>(m_scrollBarSize));
    pStorage->Save("UseFlashDeviceFonts", static_cast<LONG>(m_useFlashDeviceFonts));
    pStorage->Save("Margin", static_cast<WORD>(m_margin));
    pStorage->Save("AutoAdjustHeight", static_cast<LONG>(m_autoAdjustHeight));
    pStorage->Save("Flags", static_cast<DWORD>(m_flags));
    pStorage->SaveObjectRef("Text", m_pText, bDeep);
    if (IsScrollBarShown()) {
        CPx8ScrollBar* pBar = MakeScrollBar();
        pStorage->Save("ScrollbarButtonColor", static_cast<DWORD>(pBar->GetButtonColor()));
        pStorage->Save("ScrollbarPaperColor", static_cast<DWORD>(pBar->GetPaperColor()));
        pStorage->Save("ScrollbarBarColor", static_cast<DWORD>(pBar->GetBarColor()));
    }
    return true;
}

bool CTextObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    // Each local starts with the present value, so a name for which Load writes nothing leaves the
    // member as it is.
    DWORD bk = m_bkColor;
    DWORD frame = m_frameColor;
    SHORT barSize = m_scrollBarSize;
    LONG flashFonts = m_useFlashDeviceFonts;
    WORD margin = m_margin;
    LONG autoHeight = m_autoAdjustHeight;
    DWORD flags = m_flags;
    pStorage->Load("BkColor", bk);
    pStorage->Load("FrameColor", frame);
    pStorage->Load("ScrollBarSize", barSize);
    pStorage->Load("UseFlashDeviceFonts", flashFonts);
    pStorage->Load("Margin", margin);
    pStorage->Load("AutoAdjustHeight", autoHeight);
    pStorage->Load("Flags", flags);
    m_bkColor = m_displayBkColor = bk;
    m_frameColor = m_displayFrameColor = frame;
    m_scrollBarSize = barSize;
    m_useFlashDeviceFonts = flashFonts;
    m_margin = margin;
    m_autoAdjustHeight = autoHeight;
    m_flags = flags;
    // Anything that is not a CText becomes null here, and SetText then leaves the object without a
    // text. The flags have to be set before the next test, which reads them.
    SetText(dynamic_cast<CText*>(pStorage->LoadObjectRef("Text")));
    if (IsScrollBarShown()) {
        CPx8ScrollBar* pBar = MakeScrollBar();
        // A colour missing from the storage keeps the bar's own.
        DWORD colour = 0;
        if (pStorage->Load("ScrollbarButtonColor", colour))
            pBar->SetButtonColor(colour);
        if (pStorage->Load("ScrollbarPaperColor", colour))
            pBar->SetPaperColor(colour);
        if (pStorage->Load("ScrollbarBarColor", colour))
            pBar->SetBarColor(colour);
        pBar->SetFrameColor(m_frameColor);
    }
    return true;
}

// Reads the object from a stream, field by field in the order SaveM7Plug writes. Returns 1 on
// success, 0 without a text to load into, and the exception's HRESULT if reading fails.
int CTextObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    if (!MakeText())
        return 0;
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        DWORD flags = 0;
        DWORD bk = 0;
        DWORD frame = 0;
        WORD margin = 0;
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3] >> flags >> bk >> frame >> margin;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_flags = flags;
        m_bkColor = m_displayBkColor = bk;
        m_frameColor = m_displayFrameColor = frame;
        m_margin = margin;
        // The bar's fields are in the stream only if the flags just read say so. Testing before
        // m_flags is set would put the rest of the reading out of step.
        if (IsScrollBarShown()) {
            short barSize = 0;
            DWORD colours[3] = {};
            in >> barSize >> colours[0] >> colours[1] >> colours[2];
            m_scrollBarSize = barSize;
            CPx8ScrollBar* pBar = MakeScrollBar();
            pBar->SetButtonColor(colours[0]);
            pBar->SetPaperColor(colours[1]);
            pBar->SetBarColor(colours[2]);
            pBar->SetFrameColor(m_frameColor);
        }
        DeleteSubObjectList();
        m_pText->DeleteLine(nullptr);
        // The text reads from the same stream the wrapper uses, so the calls have to stay in this
        // order.
        m_pText->LoadM7(pStream, version);
        m_pFirstVisible = m_pText->GetFirst();
        m_lineOffset = 0;
        // Versions 2 and 3 carry three more shorts here. They are read only to get past them.
        if (version == 2 || version == 3) {
            short skipped[3] = {};
            in >> skipped[0] >> skipped[1] >> skipped[2];
        }
        BYTE value = 0;
        // One trailing byte came with each of three versions: 5 has the first, 6 the first two,
        // and 7 and later have all three. Members whose byte is absent keep their present value.
        if (version > 4) {
            in >> value;
            m_autoAdjustHeight = value;
        }
        if (version > 5) {
            in >> value;
            // Kept only so that SaveM7Plug can write it back.
            m_reserved = value;
        }
        if (version > 6) {
            in >> value;
            m_useFlashDeviceFonts = value;
        }
    } catch (const CHResultExcept& e) {
        // Part of the text may have been loaded or dropped, so the first visible line is taken
        // from what is there now instead of pointing at an old line.
        m_pFirstVisible = m_pText ? m_pText->GetFirst() : nullptr;
        return e.m_hr;
    }
    m_layoutPending = 1;
    return 1;
}

int CTextObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // The coordinates are stored as 16-bit values. This order of fields is the one LoadM7Plug
        // expects.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom)
            << static_cast<DWORD>(m_flags) << static_cast<DWORD>(m_bkColor)
            << static_cast<DWORD>(m_frameColor) << static_cast<WORD>(m_margin);
        if (IsScrollBarShown()) {
            CPx8ScrollBar* pBar = MakeScrollBar();
            out << static_cast<short>(m_scrollBarSize) << static_cast<DWORD>(pBar->GetButtonColor())
                << static_cast<DWORD>(pBar->GetPaperColor())
                << static_cast<DWORD>(pBar->GetBarColor());
        }
        if (m_pText) {
            m_pText->SaveM7(pStream);
        } else {
            // An object without a text stores an empty one, which reads back as no lines.
            CText empty;
            empty.SaveM7(pStream);
        }
        // Writes all three trailing bytes, so the result has the form that LoadM7Plug reads for
        // version 7 and later.
        out << static_cast<BYTE>(m_autoAdjustHeight) << static_cast<BYTE>(m_reserved)
            << static_cast<BYTE>(m_useFlashDeviceFonts);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Scripting

HRESULT CTextObject::get_BkColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayBkColor;
    return S_OK;
}

// Changes the display colour alone. The stored one stays, so a colour set by a script is not
// saved, and the next successful mapping in PrepareForScreen replaces it.
HRESULT CTextObject::put_BkColor(ULONG value)
{
    if (value == m_displayBkColor)
        return S_OK;
    return Change([&] {
        m_displayBkColor = value;
        InvalidateObjectSurface(12);
    });
}

HRESULT CTextObject::get_FrameColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayFrameColor;
    return S_OK;
}

HRESULT CTextObject::put_FrameColor(ULONG value)
{
    if (value == m_displayFrameColor)
        return S_OK;
    return Change([&] {
        m_displayFrameColor = value;
        // The bar keeps its own copy of the frame colour and has to be told.
        if (m_pScrollBar)
            m_pScrollBar->SetFrameColor(value);
        InvalidateObjectSurface(12);
    });
}

// Without a bar this answers light grey and does not create one just for the question.
HRESULT CTextObject::get_ScrollbarButtonColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pScrollBar ? m_pScrollBar->GetButtonColor() : 0xC0C0C0;
    return S_OK;
}

// Setting the colour also creates the bar and shows it. The flag goes with the bar so that
// GetTextRect leaves room for it.
HRESULT CTextObject::put_ScrollbarButtonColor(ULONG value)
{
    return Change([&] {
        MakeScrollBar()->SetButtonColor(value);
        m_flags |= kScrollBarShown;
        InvalidateObjectSurface(12);
    });
}

HRESULT CTextObject::get_ScrollbarBarColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pScrollBar ? m_pScrollBar->GetBarColor() : 0xFF8080;
    return S_OK;
}

HRESULT CTextObject::put_ScrollbarBarColor(ULONG value)
{
    return Change([&] {
        MakeScrollBar()->SetBarColor(value);
        m_flags |= kScrollBarShown;
        InvalidateObjectSurface(12);
    });
}

HRESULT CTextObject::get_Transparent(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = IsTransparent() ? 1 : 0;
    return S_OK;
}

HRESULT CTextObject::put_Transparent(SHORT value)
{
    return Change([&] {
        if (value)
            m_flags |= kTransparent;
        else
            m_flags &= ~kTransparent;
        // The frame's two pixels count towards the height, so an automatically sized box has to be
        // measured again when the frame comes or goes.
        if (m_autoAdjustHeight)
            AdjustHeight();
        DestroyObjectSurface();
    });
}

HRESULT CTextObject::get_ScrollPosition(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetScrollPosition();
    return S_OK;
}

HRESULT CTextObject::put_ScrollPosition(LONG value)
{
    return Change([&] {
        const int position = ScrollTo(value);
        // Gets the position as ScrollTo limited it, so the bar agrees with what is shown.
        if (m_pScrollBar)
            m_pScrollBar->SetPosition(position);
        InvalidateObjectSurface(12);
    });
}

HRESULT CTextObject::get_ScrollRange(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_scrollRange;
    return S_OK;
}

HRESULT CTextObject::get_Line(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    // Number of lines above the first visible one, so the first line is 0. It is also 0 when there
    // is no text.
    LONG index = 0;
    if (m_pText && m_pFirstVisible)
        for (CTextLine* p = m_pText->GetFirst(); p && p != m_pFirstVisible; p = p->m_pNext)
            ++index;
    *pValue = index;
    return S_OK;
}

HRESULT CTextObject::put_Line(LONG value)
{
    CTextLine* pLine = m_pText ? m_pText->GetFirst() : nullptr;
    if (!pLine)
        return E_FAIL;
    // Stops at the last line if value is too high, and a negative value gives the first line. The
    // scroll range may then hold the position back further, so get_Line need not return the number
    // set here.
    for (LONG i = 0; i < value && pLine->m_pNext; ++i)
        pLine = pLine->m_pNext;
    return put_ScrollPosition(pLine->GetYOffset(nullptr));
}

HRESULT CTextObject::get_VerticalAlign(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_flags & kAlignMask);
    return S_OK;
}

HRESULT CTextObject::put_VerticalAlign(LONG value)
{
    return Change([&] {
        // Only the alignment bits are taken from value, so other flags cannot be changed through
        // this property.
        m_flags = (m_flags & ~kAlignMask) | (static_cast<DWORD>(value) & kAlignMask);
        m_layoutPending = 1;
        InvalidateObjectSurface(12);
    });
}

HRESULT CTextObject::get_AutoAdjustHeight(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_autoAdjustHeight;
    return S_OK;
}

HRESULT CTextObject::put_AutoAdjustHeight(LONG value)
{
    return Change([&] {
        m_autoAdjustHeight = value;
        // A box that grows with its text gives up its scroll bar. Switching the adjustment off
        // leaves the present height alone and does not bring the bar back.
        if (value) {
            DeleteScrollBar();
            m_flags &= ~kScrollBarShown;
            AdjustHeight();
        }
    });
}

HRESULT CTextObject::get_Scrollbar(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = IsScrollBarShown() ? 1 : 0;
    return S_OK;
}

HRESULT CTextObject::put_Scrollbar(SHORT value)
{
    // Only exactly 1 and 0 count as unchanged here. Another value that is not zero, such as -1 for
    // VARIANT_TRUE, goes through the change even when the bar is already shown.
    if ((value == 1 && IsScrollBarShown()) || (value == 0 && !IsScrollBarShown()))
        return S_OK;
    return Change([&] {
        if (value) {
            MakeScrollBar();
            m_flags |= kScrollBarShown;
            // The counterpart of put_AutoAdjustHeight: showing the bar here ends the automatic
            // height, which would leave nothing to scroll while the text fits the window.
            put_AutoAdjustHeight(0);
        } else {
            DeleteScrollBar();
            m_flags &= ~kScrollBarShown;
        }
        InvalidateObjectSurface(15);
    });
}
