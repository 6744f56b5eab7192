/*
 * Keeps an ordered row of named pictures, paints them in equal slots, and stores only their names
 * and the slot size. Adding and removing mark the view dirty, change the list and then go through
 * IconsChanged, because the row's width follows from the icon count and the owning node has to
 * hear of the new size.
 */
#include "layouts/IconView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DirtyFlags.h>
#include <NdBase/DrawFlags.h>
#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>
#include <Vault/Storage.h>

CIconView::CIconView()
{
    m_nDrawingLayer = 3;
}

Gdiplus::Bitmap* CIconView::FindCachedIcon(const CString& name)
{
    CPixelpackager* pCache = CPixelpackager::GetInstance();
    return pCache ? pCache->GetBitmap(name) : nullptr;
}

void CIconView::IconsChanged()
{
    const int n = static_cast<int>(m_icons.size());
    // Spacing lies only between slots: three icons at the default sizes give 2 * 2 + 3 * 16 = 52
    // pixels. Zero icons need their own case, as the formula would give -2, which turns into a
    // huge unsigned width.
    SetWidth(n == 0 ? 0u : static_cast<unsigned int>((n - 1) * m_spacing + n * m_iconWidth));
    SetHeight(static_cast<unsigned int>(m_iconHeight));
    Update(DIRTY_APPEARANCE);
    if (auto* pNode = dynamic_cast<CBaseNode*>(GetOwner()))
        pNode->ParentNotify(this);
}

bool CIconView::AddIcon(const CString& name, Gdiplus::Bitmap* pBitmap)
{
    // The search comes before SetDirty, so a refused duplicate leaves the view unmodified.
    for (const Icon& icon : m_icons)
        if (icon.name == name)
            return false;
    SetDirty();
    m_icons.push_back({name, pBitmap});
    IconsChanged();
    return true;
}

bool CIconView::RemoveIcon(const CString& name)
{
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        if (m_icons[i].name == name)
            return RemoveIconAt(static_cast<int>(i));
    return false;
}

bool CIconView::RemoveIconAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_icons.size()))
        return false;
    SetDirty();
    m_icons.erase(m_icons.begin() + nIndex);
    IconsChanged();
    return true;
}

void CIconView::RemoveAllIcons()
{
    SetDirty();
    m_icons.clear();
    IconsChanged();
}

void CIconView::Draw(const DrawInfo& info)
{
    CNodeView::Draw(info);
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    if (!pGraphics || (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || !(info.nRenderMode & RENDER_SCREEN))
        return;
    const Gdiplus::Rect bounds = m_boundingRect.GetRect();
    // Each picture overlaps its slot by a pixel all round, as the icon set is drawn with a
    // transparent border.
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        // An icon without a picture leaves its slot blank; the others keep their places because x
        // depends on the index alone.
        if (!m_icons[i].pBitmap)
            continue;
        // At the default sizes slots are 18 pixels apart: in a row at x 100, the icon at index 2
        // is drawn from 100 + 36 - 1 = 135.
        const int x = bounds.X + static_cast<int>(i) * (m_iconWidth + m_spacing) - 1;
        pGraphics->DrawImage(m_icons[i].pBitmap,
                             Gdiplus::Rect(x, bounds.Y - 1, m_iconWidth + 2, m_iconHeight + 2));
    }
}

void CIconView::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    // An empty row has no size and draws nothing; listed, it would leave its topic's drawn
    // area unknown, and every topic of the map would be walked on every small repaint.
    const Gdiplus::Rect bounds = m_boundingRect.GetRect();
    if (m_icons.empty() && !GetSelectRect() && bounds.Width <= 0 && bounds.Height <= 0)
        return;
    CNodeView::AddToDrawList(pHolder, bRecursive);
}

bool CIconView::Save(CStorage* pStorage, bool bDeep)
{
    CString names;
    JoinIconList(m_icons, names);
    pStorage->Save("Icons", names.GetString());
    pStorage->Save("IconSize", SIZE{m_iconWidth, m_iconHeight});
    return CNodeView::Save(pStorage, bDeep);
}

bool CIconView::Load(CStorage* pStorage)
{
    CString names;
    pStorage->Load("Icons", names);
    ParseIconList(m_icons, names);
    SIZE size{m_iconWidth, m_iconHeight};
    // The present size goes in as the starting value and the fields change only when the load
    // reports success.
    if (pStorage->Load("IconSize", size)) {
        m_iconWidth = size.cx;
        m_iconHeight = size.cy;
    }
    return CNodeView::Load(pStorage);
}
