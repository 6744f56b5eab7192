/*
 * Gives anything that can be drawn its rectangle, hit region, visibility, hover and selection
 * state, drawing layer, cached preview and optional select rect. A setter for stored state
 * typically returns early when nothing changes, then calls SetDirty, changes the member and calls
 * Update. The two calls differ: SetDirty marks the object as changed and drops the preview, while
 * Update asks the graphic engine for a repaint. Hit tests use the local region, not the rectangle,
 * so moving the rectangle does not by itself move the area that can be hit.
 */
#include "DisplayableObject.h"

#include "DisplayableObjectList.h"
#include "DrawObjectHolder.h"
#include "GraphicEngine.h"
#include "NdBaseDocument.h"
#include "SelectRect.h"
#include "internal/IntClamp.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <memory>

CDisplayableObject::CDisplayableObject()
{
    // A new GDI+ region is infinite, so without this the object would be hit at every point until
    // a region is set.
    m_localRegion.MakeEmpty();
}

CDisplayableObject::~CDisplayableObject()
{
    delete m_pPreview;
}

bool CDisplayableObject::GetProperties(CString&)
{
    return true;
}

CString CDisplayableObject::GetProperty(const CString&)
{
    return CString();
}

bool CDisplayableObject::UpdateProperty(const CString&, const CString&)
{
    return true;
}

void CDisplayableObject::SetGraphicEngine(CGraphicEngine* pEngine)
{
    m_pGraphicEngine = pEngine;
}

void CDisplayableObject::GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long)
{
    // The filter is ignored, and the total is replaced rather than widened, so a caller that joins
    // several objects must do the union itself.
    total = m_boundingRect.GetRect();
}

bool CDisplayableObject::IsVisible()
{
    return m_bVisible;
}

bool CDisplayableObject::IsObjectVisible()
{
    return IsVisible();
}

void CDisplayableObject::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    SetDirty();
    m_bVisible = bVisible;
    Update(DIRTY_APPEARANCE);
}

void CDisplayableObject::Update(DirtyType type)
{
    // The select rect is asked for a late update, whatever the type of this one. The flag below is
    // set even without an engine, so the change is not lost on an object that has none yet.
    if (m_pSelectRect)
        m_pSelectRect->Update(DIRTY_LATE_UPDATE);
    if (m_pGraphicEngine)
        m_pGraphicEngine->MakeDirty(this, type);
    m_bDirtyFlag = true;
}

void CDisplayableObject::LateUpdate() {}

void CDisplayableObject::GetDisplayableObjects(std::list<CDisplayableObject*>& objects,
                                               bool bRecursive)
{
    // The object goes in before its select rect.
    objects.push_back(this);
    if (m_pSelectRect)
        m_pSelectRect->GetDisplayableObjects(objects, bRecursive);
}

void CDisplayableObject::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list,
                                   bool bRecursive)
{
    if (IsObjectVisible() && m_localRegion.IsVisible(point))
        list.AddObject(this);
    if (m_pSelectRect)
        m_pSelectRect->HitTestEx(point, list, bRecursive);
}

CDisplayableObject* CDisplayableObject::HitTest(Gdiplus::Point point, bool)
{
    if (IsObjectVisible() && m_localRegion.IsVisible(point))
        return this;
    return nullptr;
}

void CDisplayableObject::HitTest(Gdiplus::Point, std::list<CDisplayableObject*>&, bool) {}

void CDisplayableObject::HitTest(Gdiplus::Rect, std::list<CDisplayableObject*>&, bool) {}

void CDisplayableObject::SetHoovered(bool bHoovered)
{
    // Hovering is passing state and is not saved, so SetDirty is not called.
    m_bHoovered = bHoovered;
    Update(DIRTY_APPEARANCE);
}

bool CDisplayableObject::IsHoovered()
{
    return m_bHoovered;
}

void CDisplayableObject::SetSelected(bool bSelected)
{
    if (bSelected != m_bSelected) {
        m_bSelected = bSelected;
        Update(DIRTY_APPEARANCE);
    }
    // Passed on even when the flag did not change, so a select rect attached after the object was
    // selected can still catch up.
    if (m_pSelectRect)
        m_pSelectRect->SetSelected(bSelected);
}

bool CDisplayableObject::IsSelected()
{
    return m_bSelected;
}

CGDIRect CDisplayableObject::GetBoundingRect()
{
    return m_boundingRect;
}

int CDisplayableObject::GetWidth()
{
    return m_boundingRect.GetWidth();
}

int CDisplayableObject::GetHeight()
{
    return m_boundingRect.GetHeight();
}

void CDisplayableObject::SetFixedPosition(Gdiplus::Point point)
{
    if (point.Equals(m_boundingRect.GetCenter()))
        return;
    SetDirty();
    SetCenterPoint(point);
    Update(DIRTY_APPEARANCE);
}

Gdiplus::Point CDisplayableObject::GetFixedPosition(Gdiplus::Point offset)
{
    const Gdiplus::Point center = m_boundingRect.GetCenter();
    // Added as double because the int sum could overflow near the edge: a centre at 2147483647
    // moved by 1 stays at 2147483647.
    return Gdiplus::Point(ndbase::internal::ClampToInt(static_cast<double>(center.X) + offset.X),
                          ndbase::internal::ClampToInt(static_cast<double>(center.Y) + offset.Y));
}

void CDisplayableObject::Create(Gdiplus::Rect rect)
{
    // Sets the rectangle without the comparison and the SetDirty that SetBoundingRect has.
    m_boundingRect.Set(rect);
    Update(DIRTY_APPEARANCE);
}

Gdiplus::Region* CDisplayableObject::GetLocalRegion()
{
    return &m_localRegion;
}

void CDisplayableObject::Move(Gdiplus::Point offset, bool)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    const Gdiplus::Point center = m_boundingRect.GetCenter();
    // A new centre sets the object dirty first thing; one the clamp at the edge of int keeps
    // where it was does not, and a move still does.
    if (!SetCenterPoint(
            Gdiplus::Point(ndbase::internal::ClampToInt(static_cast<double>(center.X) + offset.X),
                           ndbase::internal::ClampToInt(static_cast<double>(center.Y) + offset.Y))))
        SetDirty();
}

void CDisplayableObject::SetLocalRegion(Gdiplus::Region* pRegion)
{
    // The region is copied, so the caller keeps its own. Null leaves the object with an empty
    // region, which no point hits. Do not pass the object's own region: it is emptied before the
    // union.
    m_localRegion.MakeEmpty();
    if (pRegion)
        m_localRegion.Union(pRegion);
}

int CDisplayableObject::GetTotalHeight()
{
    return GetHeight();
}

int CDisplayableObject::GetTotalWidth()
{
    return GetWidth();
}

bool CDisplayableObject::SetWidthMaintainCenter(int nWidth)
{
    if (m_boundingRect.GetWidth() == nWidth)
        return false;
    SetDirty();
    const int nCenter = m_boundingRect.GetCenter().X;
    // Half the width goes to each side: centre 100 and width 40 give 80 and 120. The sum is done
    // in long long, as a centre near the edge of int would overflow.
    m_boundingRect.left = static_cast<float>(static_cast<long long>(nCenter) - nWidth / 2);
    m_boundingRect.right = static_cast<float>(static_cast<long long>(nCenter) + nWidth / 2);
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CDisplayableObject::SetHeightMaintainCenter(int nHeight)
{
    if (m_boundingRect.GetHeight() == nHeight)
        return false;
    SetDirty();
    const int nCenter = m_boundingRect.GetCenter().Y;
    m_boundingRect.top = static_cast<float>(static_cast<long long>(nCenter) - nHeight / 2);
    m_boundingRect.bottom = static_cast<float>(static_cast<long long>(nCenter) + nHeight / 2);
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CDisplayableObject::SetCenterPoint(Gdiplus::Point point)
{
    // The result tells whether the centre changed; Move relies on false to know that it must set
    // the object dirty itself.
    if (point.Equals(m_boundingRect.GetCenter()))
        return false;
    SetDirty();
    m_boundingRect.SetCenter(point);
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CDisplayableObject::SetBoundingRect(Gdiplus::Rect rect)
{
    if (m_boundingRect == rect)
        return false;
    SetDirty();
    m_boundingRect.Set(rect);
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CDisplayableObject::SetWidth(unsigned int nWidth)
{
    if (static_cast<unsigned int>(m_boundingRect.GetWidth()) == nWidth)
        return false;
    SetDirty();
    // The left edge stays and the right one moves: left 10 and width 40 give right 50. SetHeight
    // keeps the top in the same way.
    m_boundingRect.right = m_boundingRect.left + static_cast<float>(nWidth);
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CDisplayableObject::SetHeight(unsigned int nHeight)
{
    if (static_cast<unsigned int>(m_boundingRect.GetHeight()) == nHeight)
        return false;
    SetDirty();
    m_boundingRect.bottom = m_boundingRect.top + static_cast<float>(nHeight);
    Update(DIRTY_APPEARANCE);
    return true;
}

void CDisplayableObject::Draw(const DrawInfo& info)
{
    // The object has no picture of its own at this level; a derived class draws it.
    if (info.bSelection && m_pSelectRect)
        m_pSelectRect->Draw(info);
}

void CDisplayableObject::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    if (!pHolder)
        return;
    // The layer is read when the object is entered, so a later SetDrawingLayer shows once the list
    // is built again.
    pHolder->AddToDrawList(this, m_nDrawingLayer);
    if (m_pSelectRect)
        m_pSelectRect->AddToDrawList(pHolder, bRecursive);
}

CString CDisplayableObject::GetEvaluatedName()
{
    return CString();
}

Gdiplus::Bitmap* CDisplayableObject::GetPreview(Gdiplus::Size size)
{
    // The cached picture is returned whatever size is asked for, until SetDirty drops it. It stays
    // the object's property: callers must not delete it or hold on to it across a change.
    if (m_pPreview)
        return m_pPreview;
    auto pBitmap =
        std::make_unique<Gdiplus::Bitmap>(size.Width, size.Height, Gdiplus::PixelFormat32bppARGB);
    // A failed bitmap is freed and not cached, so the next call tries again.
    if (pBitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    {
        // The block ends the drawing on the bitmap before the pointer is handed out.
        Gdiplus::Graphics graphics(pBitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFAEBD7));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen pen(Gdiplus::Color(0xFFFF0000), 2);
        graphics.DrawLine(&pen, size.Width, 0, 0, size.Height);
    }
    m_pPreview = pBitmap.release();
    return m_pPreview;
}

void CDisplayableObject::Delete()
{
    // The engine holds a bare pointer from MakeDirty and has to drop it before the object goes.
    if (m_pGraphicEngine)
        m_pGraphicEngine->RemoveDirtyObject(this);
    CPersistentObject::Delete();
}

void CDisplayableObject::SetDirty()
{
    // A clearing table deletes every object it holds, with its preview; forgetting the drawn
    // areas of the nodes above, on every deletion, walked up a deep map for nothing.
    if (CPOM* pPOM = GetPOM(); !pPOM || !pPOM->IsClearing()) {
        delete m_pPreview;
        m_pPreview = nullptr;
        CDrawObjectHolder::ForgetDrawnArea(this);
    }
    // Tested before the base call, which marks the object dirty: just the first change since it
    // was last unmarked resets the clipping.
    if (!IsDirty() && m_pGraphicEngine)
        m_pGraphicEngine->ResetClippingRegion();
    CPersistentObject::SetDirty();
}

bool CDisplayableObject::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Visible", m_bVisible);
    RECT bounds;
    // The edges are float and are stored as whole numbers. The clamp is needed because converting
    // a float outside the range of int is undefined.
    bounds.left = ndbase::internal::ClampToInt(m_boundingRect.left);
    bounds.top = ndbase::internal::ClampToInt(m_boundingRect.top);
    bounds.right = ndbase::internal::ClampToInt(m_boundingRect.right);
    bounds.bottom = ndbase::internal::ClampToInt(m_boundingRect.bottom);
    pStorage->Save("BoundingRect", bounds);
    pStorage->Save("DrawingLayer", static_cast<LONG>(m_nDrawingLayer));
    if (m_pSelectRect)
        pStorage->SaveObjectRef("SelectRect", m_pSelectRect, bDeep);
    CContainerProvider::Save(pStorage, bDeep);
    // Both bases store their part, but the result is that of CChild alone.
    return CChild::Save(pStorage, bDeep);
}

bool CDisplayableObject::Load(CStorage* pStorage)
{
    pStorage->Load("Visible", m_bVisible);
    RECT bounds;
    // Without a stored rectangle the present one stays.
    if (pStorage->Load("BoundingRect", bounds)) {
        m_boundingRect.left = static_cast<float>(bounds.left);
        m_boundingRect.top = static_cast<float>(bounds.top);
        m_boundingRect.right = static_cast<float>(bounds.right);
        m_boundingRect.bottom = static_cast<float>(bounds.bottom);
    }
    // Not read from the member: that read would wait for the line fetched above.
    LONG nLayer = 0;
    if (pStorage->Load("DrawingLayer", nLayer))
        m_nDrawingLayer = nLayer;
    // DeleteAllChildren deletes whatever this pointer holds, hence the check against this object
    // as owner.
    m_pSelectRect = ndbase::internal::OwnChildOrNull(
        pStorage, ndbase::internal::FastCast<CSelectRect>(pStorage->LoadObjectRef("SelectRect")),
        static_cast<CPersistentObject*>(this));
    CContainerProvider::Load(pStorage);
    // Zero is outside the range 1 to 4 that SetDrawingLayer accepts, so it becomes 3.
    if (m_nDrawingLayer == 0)
        m_nDrawingLayer = 3;
    CChild::Load(pStorage);
    // Loading asks for a repaint but does not call SetDirty, since reading an object is not a
    // change to it.
    if (m_pSelectRect)
        m_pSelectRect->Update(DIRTY_LATE_UPDATE);
    if (m_pGraphicEngine)
        m_pGraphicEngine->MakeDirty(this, DIRTY_APPEARANCE);
    m_bDirtyFlag = true;
    return true;
}

void CDisplayableObject::DeleteAllChildren()
{
    if (CSelectRect* pSelectRect = m_pSelectRect) {
        // The pointer is cleared and the tie to the owner cut before the deletion, so a call back
        // into this object finds no select rect to remove.
        m_pSelectRect = nullptr;
        pSelectRect->ClearOwner();
        pSelectRect->Delete();
    }
    CContainerProvider::DeleteAllChildren();
}

bool CDisplayableObject::RemoveChild(CChild* pChild)
{
    if (pChild && m_pSelectRect && pChild == static_cast<CChild*>(m_pSelectRect)) {
        // Forgets the select rect without deleting it.
        m_pSelectRect = nullptr;
        return true;
    }
    return CContainerProvider::RemoveChild(pChild);
}

void CDisplayableObject::SetDrawingLayer(int nLayer)
{
    // A layer outside 1 to 4 is ignored without notice.
    if (nLayer < 1 || nLayer > 4 || nLayer == m_nDrawingLayer)
        return;
    SetDirty();
    m_nDrawingLayer = nLayer;
}

void CDisplayableObject::SetSelectRect(CSelectRect* pSelectRect)
{
    // This test is more than a shortcut: without it, setting the same select rect again would
    // delete it below and then keep the dead pointer.
    if (pSelectRect == m_pSelectRect)
        return;
    SetDirty();
    if (CSelectRect* pOld = m_pSelectRect) {
        m_pSelectRect = nullptr;
        pOld->ClearOwner();
        pOld->Delete();
    }
    // The object now owns the select rect; null just removes the old one.
    m_pSelectRect = pSelectRect;
    if (m_pSelectRect)
        m_pSelectRect->SetOwner(this);
}

CNdBaseDocument* CDisplayableObject::GetNdBaseDocument() const
{
    // Asked at every date change of a plan.
    return ndbase::internal::FastCast<CNdBaseDocument>(GetPOM());
}

void CDisplayableObject::CalculateBitmapSize(Gdiplus::Size source, Gdiplus::Size& box)
{
    if (source.Width <= 0 || source.Height <= 0 || box.Width <= 0 || box.Height <= 0)
        return;
    const double fHeightRatio = static_cast<double>(source.Height) / box.Height;
    const double fWidthRatio = static_cast<double>(source.Width) / box.Width;
    // The larger ratio decides which side fills the box. A 400 x 200 source in a 100 x 100 box has
    // ratios 4 for width and 2 for height, so the width fills and the height is 200 * 100 / 400 =
    // 50. Smaller sources are enlarged too: 10 x 5 also gives 100 x 50. Fractions are cut, so a
    // very thin source can end with a side of 0.
    if (fHeightRatio >= fWidthRatio)
        box = Gdiplus::Size(
            static_cast<int>(static_cast<double>(source.Width) * box.Height / source.Height),
            box.Height);
    else
        box = Gdiplus::Size(box.Width, static_cast<int>(static_cast<double>(source.Height)
                                                        * box.Width / source.Width));
}

void CDisplayableObject::Destroy()
{
    // Both bases bring a Destroy of their own, so each is called by name, the owner part first.
    COwner::Destroy();
    CChild::Destroy();
}
