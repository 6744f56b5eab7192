/*
 * Fills, measures and paints a one-box text display tied to a node. UpdateState fetches the text
 * from the document's time type, measures it and stores rectangle and visibility; Draw later
 * paints from that stored state without measuring again. Both use one shared string format, so
 * measured and drawn layout agree. Settings come in through the setters, a property map or
 * storage, and the setters mark the view dirty only on a real change. The font must be reached
 * through Font(), which fills in the default on first use.
 */
#include "InfoView.h"

#include "BaseNode.h"
#include "DisplayableObjectList.h"
#include "DrawingEngine.h"
#include "NdBaseDocument.h"
#include "Node.h"
#include "NodeView.h"
#include "PropertyMap.h"
#include "TimeType.h"
#include "internal/IntClamp.h"
#include "internal/TypeCast.h"

#include <Vault/Storage.h>

#include <algorithm>

using ndbase::internal::ClampToInt;

namespace {

// Every information view lays its text out alike; a map makes thousands of views, and each
// built a format of its own.
const Gdiplus::StringFormat* InfoFormat()
{
    // Built once, on first use, and never deleted, so no destructor calls into GDI+ while the
    // process is ending.
    static const Gdiplus::StringFormat* const pFormat = [] {
        auto* p = new Gdiplus::StringFormat;
        p->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        p->SetLineAlignment(Gdiplus::StringAlignmentCenter);
        // Text too wide for its box is cut with an ellipsis instead of flowing on to a second
        // line.
        p->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        p->SetAlignment(Gdiplus::StringAlignmentNear);
        return p;
    }();
    return pFormat;
}

} // namespace

CInfoView::CInfoView()
{
    m_nDrawingLayer = 3;
}

CInfoView::~CInfoView() = default;

// The flag is cleared as soon as the default is made, so a font put into m_font afterwards is not
// overwritten by the next call.
CFontInfo& CInfoView::Font()
{
    if (m_bDefaultFont) {
        m_font.SetFontInfo(CString("Arial"), 8, 0);
        m_bDefaultFont = false;
    }
    return m_font;
}

// Setting the present value returns before SetDirty, as in the setters below;
// InitializeFromPropertyMap relies on this when it tests IsDirty.
void CInfoView::SetFontColor(DWORD argb)
{
    if (argb == m_fontColor.GetValue())
        return;
    SetDirty();
    m_fontColor.SetValue(argb);
}

void CInfoView::SetBorderColor(DWORD argb)
{
    if (argb == m_borderColor.GetValue())
        return;
    SetDirty();
    m_borderColor.SetValue(argb);
}

void CInfoView::SetFillColor(DWORD argb)
{
    if (argb == m_fillColor.GetValue())
        return;
    SetDirty();
    m_fillColor.SetValue(argb);
}

void CInfoView::SetBorderWidth(float fWidth)
{
    if (fWidth == m_fBorderWidth)
        return;
    SetDirty();
    m_fBorderWidth = fWidth;
}

// Comparing through Font() also settles the default first, which makes the direct write to m_font
// below final.
void CInfoView::SetFontInfo(CFontInfo* pFont)
{
    if (!pFont || Font().IsEqual(pFont))
        return;
    SetDirty();
    m_font.SetFontInfo(pFont);
}

void CInfoView::LimitWidthToNodeWidth(bool bLimit)
{
    if (bLimit == m_bLimitWidthToNodeWidth)
        return;
    SetDirty();
    m_bLimitWidthToNodeWidth = bLimit;
}

// Colours, font and border width keep their values when the map lacks the key. The shadow colour
// and the maximum width are assigned in either case, starting from 0 and 200.
void CInfoView::InitializeFromPropertyMap(CPropertyMap* pMap)
{
    if (!pMap)
        return;
    unsigned long color = 0;
    if (pMap->GetProperty("FontColor", color))
        SetFontColor(static_cast<DWORD>(color));
    CString text;
    if (pMap->GetProperty("Font", text)) {
        CFontInfo font(text);
        SetFontInfo(&font);
    }
    if (pMap->GetProperty("BorderColor", color))
        SetBorderColor(static_cast<DWORD>(color));
    if (pMap->GetProperty("FillColor", color))
        SetFillColor(static_cast<DWORD>(color));
    float width = 0;
    if (pMap->GetProperty("BorderWidth", width))
        SetBorderWidth(width);
    color = 0;
    pMap->GetProperty("DropShadowColor", color);
    m_dropShadowColor.SetValue(static_cast<DWORD>(color));
    int maxWidth = 200;
    pMap->GetProperty("MinWidth", maxWidth);
    m_nMaxWidth = maxWidth;
    int limit = 0;
    if (pMap->GetProperty("LimitWidthToNodeWidth", limit))
        LimitWidthToNodeWidth(limit != 0);
    // The setters only mark the view dirty, so one Update serves all the changes made above.
    if (IsDirty())
        Update(DIRTY_APPEARANCE);
}

// Without a node or document the view keeps its last text, place and visibility. A node that hides
// its information view only makes the box invisible; text and rectangle stay.
void CInfoView::UpdateState()
{
    // Runs for every move of a node: the cast is remembered per type, in a cache of its own
    // that owners of other kinds, cast elsewhere, cannot fill up.
    static constinit ndbase::internal::CTypeCast<CNode, COwner> s_toNode;
    auto* pNode = s_toNode(GetOwner());
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    if (!pNode || !pDocument)
        return;
    if (!pNode->ShowInfoView()) {
        SetVisible(false);
        return;
    }
    // Kept for the comparison at the end, where both texts are already trimmed.
    const CString oldText = m_strText;
    m_strText =
        pDocument->GetTimeType() ? pDocument->GetTimeType()->GetInfoGroupText(pNode) : CString();
    m_strText.Trim();

    // These stay 0 without graphics, font or text; the box then shrinks to its padding, 4 wide and
    // 7 high, unless its width follows the node.
    int textWidth = 0;
    int textHeight = 0;
    auto* pEngine = dynamic_cast<CDrawingEngine*>(GetGraphicEngine());
    Gdiplus::Graphics* pGraphics = pEngine ? pEngine->GetStdGraphics() : nullptr;
    Gdiplus::Font* pFont = Font().GetFont();
    if (pGraphics && pFont && !m_strText.IsEmpty()) {
        // GDI+ takes UTF-16, so the length must be that of the converted string.
        const CStringW text(m_strText);
        Gdiplus::RectF box;
        // Only an origin is given, not a layout width, so this is the full width of the text; the
        // limit is applied further down.
        pGraphics->MeasureString(text.GetString(), text.GetLength(), pFont, Gdiplus::PointF(0, 0),
                                 InfoFormat(), &box);
        textWidth = ClampToInt(box.Width);
        textHeight = ClampToInt(box.Height);
    }
    // A damaged map's node may lie anywhere in int: the box's place and size saturate.
    m_nBoxHeight = ClampToInt(textHeight + 7.0);
    const CGDIRect node = pNode->GetBoundingRect();
    // The 2.0 makes the sum a double, which cannot overflow before it is clamped. A node with left
    // 100 and bottom 50 puts the box at (102, 52).
    Gdiplus::Point position(ClampToInt(ClampToInt(node.left) + 2.0),
                            ClampToInt(ClampToInt(node.bottom) + 2.0));
    if (CNodeView* pView = pNode->GetBaseView())
        position = pView->GetInfoViewPos();
    // Text 120 wide gives 124; text 300 wide gives 304, cut to a maximum of 200. When the width
    // follows the node, a node 150 wide gives 146 and neither text nor maximum counts.
    const int width = m_bLimitWidthToNodeWidth ? ClampToInt(node.GetWidth() - 4.0)
                                               : std::min(ClampToInt(textWidth + 4.0), m_nMaxWidth);
    SetBoundingRect(Gdiplus::Rect(position.X, position.Y, width, m_nBoxHeight));
    SetVisible(true);
    // A move that leaves the text unchanged does not notify the node.
    if (m_strText != oldText)
        pNode->ParentNotify(nullptr);
}

// Left and top edges belong to the box, right and bottom do not: a box at 10 with width 20 is hit
// from 10 to 29.
void CInfoView::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool)
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    if (r.X <= point.X && point.X < r.X + r.Width && r.Y <= point.Y && point.Y < r.Y + r.Height)
        list.AddObject(this);
}

void CInfoView::UpdateRegion()
{
    // Union only adds, so without emptying first the region would keep the box's former places.
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
}

// Keys and value types must match those in Load. Going through Font() makes an untouched view
// store the real default font.
bool CInfoView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("FontColor", static_cast<DWORD>(m_fontColor.GetValue()));
    pStorage->Save("Font", Font().ConvertDataToString());
    pStorage->Save("BorderColor", static_cast<DWORD>(m_borderColor.GetValue()));
    pStorage->Save("FillColor", static_cast<DWORD>(m_fillColor.GetValue()));
    pStorage->Save("BorderWidth", m_fBorderWidth);
    pStorage->Save("LimitWidthToNodeWidth", m_bLimitWidthToNodeWidth);
    pStorage->Save("DropShadowColor", static_cast<DWORD>(m_dropShadowColor.GetValue()));
    return CDisplayableObject::Save(pStorage, bDeep);
}

// Members are set directly, not through the setters and their SetDirty; a missing key leaves the
// present value.
bool CInfoView::Load(CStorage* pStorage)
{
    DWORD color = 0;
    if (pStorage->Load("FontColor", color))
        m_fontColor.SetValue(color);
    CString font;
    if (pStorage->Load("Font", font)) {
        // A stored font replaces face, size and style, so the default need not be made; an
        // empty text only drops the GDI+ font and keeps what the view had.
        if (font.IsEmpty())
            Font();
        m_font.SetFontInfo(font);
        // Otherwise the next Font() call would replace the loaded font with the default.
        m_bDefaultFont = false;
    }
    if (pStorage->Load("BorderColor", color))
        m_borderColor.SetValue(color);
    if (pStorage->Load("FillColor", color))
        m_fillColor.SetValue(color);
    pStorage->Load("BorderWidth", m_fBorderWidth);
    pStorage->Load("LimitWidthToNodeWidth", m_bLimitWidthToNodeWidth);
    if (pStorage->Load("DropShadowColor", color))
        m_dropShadowColor.SetValue(color);
    const bool bResult = CDisplayableObject::Load(pStorage);
    // Comes after the base class's Load, so layer 3 holds whatever that call has set.
    SetDrawingLayer(3);
    return bResult;
}

void CInfoView::Draw(const DrawInfo& info)
{
    Gdiplus::Graphics* g = info.pGraphics;
    if (!g || !IsVisible() || m_strText.IsEmpty())
        return;
    Gdiplus::RectF box(m_boundingRect.left, m_boundingRect.top,
                       m_boundingRect.right - m_boundingRect.left,
                       m_boundingRect.bottom - m_boundingRect.top);
    if (m_fBorderWidth > 1) {
        // The border stays inside the view.
        const Gdiplus::REAL inset = (m_fBorderWidth - 1) / 2;
        // A pen centres its stroke on the outline: width 3 moves each edge in by 1. Fill and text
        // use the smaller box too.
        box.Inflate(-inset, -inset);
    }
    Gdiplus::SolidBrush fill(m_fillColor);
    g->FillRectangle(&fill, box);
    Gdiplus::Pen border(m_borderColor, m_fBorderWidth);
    g->DrawRectangle(&border, box);
    const int x = static_cast<int>(box.X);
    const int right = static_cast<int>(box.X + box.Width);
    const int y = static_cast<int>(box.Y + box.Height) + 1;
    // The default colour has alpha 0, so the line shows only once a style sets one. It runs one
    // unit below the box and one short at each end: for x 10 to 60 it goes from 11 to 59.
    Gdiplus::Pen shadow(m_dropShadowColor, 1.0f);
    g->DrawLine(&shadow, x + 1, y, right - 1, y);
    if (Gdiplus::Font* pFont = Font().GetFont()) {
        const CStringW wide(m_strText);
        Gdiplus::SolidBrush text(m_fontColor);
        g->DrawString(wide.GetString(), wide.GetLength(), pFont, box, InfoFormat(), &text);
    }
    CDisplayableObject::Draw(info);
}
