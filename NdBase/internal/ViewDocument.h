#pragma once

#include "BaseNode.h"
#include "ColorStruct.h"
#include "DocumentNode.h"
#include "internal/TypeCast.h"

#include <cstdlib>

namespace ndbase::internal {

/// The owner of a view when it is a node. Asked by every view drawn, through its colours.
inline CBaseNode* OwnerNode(CChild* pView)
{
    return pView ? FastCast<CBaseNode>(pView->GetOwner()) : nullptr;
}

/// The map root above a view's node; null outside a map.
inline CDocumentNode* ViewDocumentNode(CChild* pView)
{
    CBaseNode* pNode = OwnerNode(pView);
    return pNode ? pNode->GetDocumentNode() : nullptr;
}

/// Whether the view belongs to the map root itself.
inline bool IsOnMapRoot(CChild* pView)
{
    CBaseNode* pNode = OwnerNode(pView);
    return pNode && static_cast<CBaseNode*>(pNode->GetDocumentNode()) == pNode;
}

/// Resolves a colour kept by id through the map's colour list; false outside a map.
inline bool ResolveColor(CChild* pView, ColorStruct& color)
{
    CDocumentNode* pDocument = ViewDocumentNode(pView);
    if (!pDocument)
        return false;
    if (!color.pColor) {
        color.bUseID = true;
        color.pColor = pDocument->GetColorFromStyleID(color.nColorID);
    }
    return true;
}

} // namespace ndbase::internal

namespace ndbase::internal {

/// False when nothing of the rectangle, grown by `margin`, can reach the target through its
/// clip: a view then skips the work of drawing what would be clipped away.
inline bool MayShow(Gdiplus::Graphics* pGraphics, const Gdiplus::Rect& rect, int margin = 3)
{
    return pGraphics
           && pGraphics->IsVisible(
               Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.X - margin),
                              static_cast<Gdiplus::REAL>(rect.Y - margin),
                              static_cast<Gdiplus::REAL>(rect.Width + 2 * margin),
                              static_cast<Gdiplus::REAL>(rect.Height + 2 * margin)));
}

/// The opaque colour that `argb` shows over white paper.
inline DWORD SolidOverWhite(DWORD argb)
{
    const DWORD alpha = argb >> 24;
    auto blend = [alpha](DWORD channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
    return 0xFF000000 | (blend((argb >> 16) & 0xFF) << 16) | (blend((argb >> 8) & 0xFF) << 8)
           | blend(argb & 0xFF);
}

/// A colour from the property list's text: unsigned decimal ARGB, also accepted as a signed
/// 32-bit number; all 32 bits are kept.
inline DWORD ColorFromText(const CString& text)
{
    return static_cast<DWORD>(std::strtoll(text.GetString(), nullptr, 10));
}

} // namespace ndbase::internal
