#include "DrawObjectHolder.h"

#include "DisplayableObject.h"

void CDrawObjectHolder::AddToDrawList(CDisplayableObject* pObject, int nLayer)
{
    if (pObject)
        m_layers[nLayer].push_back(pObject);
}

namespace {

// An object's area is where it can be hit; pens, shadows, end caps and selection handles reach
// a little beyond it.
constexpr Gdiplus::REAL kCullMargin = 16;

} // namespace

void CDrawObjectHolder::SetCullBounds(const Gdiplus::RectF& bounds)
{
    m_cullBounds = bounds;
    m_bCull = true;
}

bool CDrawObjectHolder::IsCulled(CDisplayableObject* pObject) const
{
    Gdiplus::Region* pArea = pObject->GetLocalRegion();
    Gdiplus::RectF bounds;
    if (!pArea || pArea->GetBounds(&bounds, nullptr) != Gdiplus::Ok || bounds.Width <= 0
        || bounds.Height <= 0)
        return false;
    bounds.Inflate(kCullMargin, kCullMargin);
    if (!bounds.IntersectsWith(m_cullBounds))
        return true;
    if (m_cullBounds.Contains(bounds))
        return false;
    // A long slanted outline (a main branch) can span the drawn part without meeting it.
    Gdiplus::RectF reach = m_cullBounds;
    reach.Inflate(kCullMargin, kCullMargin);
    return !pArea->IsVisible(reach);
}

void CDrawObjectHolder::Draw(DrawInfo& info)
{
    info.bSelection = false;
    info.nLayer = 0;
    for (const auto& [nLayer, objects] : m_layers) {
        for (CDisplayableObject* pObject : objects) {
            if (!m_bCull || !IsCulled(pObject))
                pObject->Draw(info);
        }
    }
    m_nFlags = 0;
    m_bCull = false;
}

void CDrawObjectHolder::UpdateList(CDisplayableObject* pRoot, bool bRecursive)
{
    m_layers.clear();
    if (pRoot)
        pRoot->AddToDrawList(this, bRecursive);
}
