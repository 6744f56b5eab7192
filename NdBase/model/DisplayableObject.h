#pragma once

#include "ContainerProvider.h"
#include "DrawInfo.h"
#include "GDIRect.h"
#include "IToolTip.h"
#include "PropertyObject.h"

#include <Vault/Child.h>

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <cstddef>
#include <list>

class CDisplayableObjectList;
class CDrawObjectHolder;
class CGraphicEngine;
class CNdBaseDocument;
class CSelectRect;

/// Everything that is part of a drawn map: a persistent child with float bounds, a drawing
/// layer, visibility, hover and selection, a local hit-test region, the graphic engine that
/// repaints it, an optional selection frame and named property containers.
///
/// Every setter of stored state follows one rule: no change, nothing; else SetDirty (so the
/// undo snapshot holds the old value), the change, then Update with its DirtyType.
class NDBASE_EXPORT CDisplayableObject : public CPropertyObject,
                                         public CContainerProvider,
                                         public CChild,
                                         public IToolTip
{
public:
    CDisplayableObject();
    ~CDisplayableObject() override;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;

    /// Not owned.
    virtual void SetGraphicEngine(CGraphicEngine* pEngine);
    /// The integer bounds; the filter is for nodes.
    virtual void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter);
    virtual bool IsVisible();
    virtual bool IsObjectVisible();
    virtual void SetVisible(bool bVisible);
    /// Tells the graphic engine, which ORs the type into the object's entry.
    virtual void Update(DirtyType type);
    /// Runs in the engine's pass for objects that reported DIRTY_LATE_UPDATE.
    virtual void LateUpdate();
    virtual void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive);
    virtual void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive);
    /// This object when visible and its local region holds the point, else null.
    virtual CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive);
    virtual void HitTest(Gdiplus::Point point, std::list<CDisplayableObject*>& objects,
                         bool bRecursive);
    virtual void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                         bool bRecursive);
    /// Reports DIRTY_APPEARANCE even when the flag does not change.
    virtual void SetHoovered(bool bHoovered);
    virtual bool IsHoovered();
    virtual void SetSelected(bool bSelected);
    virtual bool IsSelected();
    virtual CGDIRect GetBoundingRect();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetFixedPosition(Gdiplus::Point point);
    /// The centre plus the offset.
    virtual Gdiplus::Point GetFixedPosition(Gdiplus::Point offset);
    /// Sets the bounds without SetDirty: for objects being made.
    virtual void Create(Gdiplus::Rect rect);
    virtual Gdiplus::Region* GetLocalRegion();
    virtual void Move(Gdiplus::Point offset, bool bNotify);
    /// A copy of the region is kept; null empties it.
    virtual void SetLocalRegion(Gdiplus::Region* pRegion);
    virtual int GetTotalHeight();
    virtual int GetTotalWidth();
    /// The new edges are the integer centre minus and plus the integer half.
    virtual bool SetWidthMaintainCenter(int nWidth);
    virtual bool SetHeightMaintainCenter(int nHeight);
    virtual bool SetCenterPoint(Gdiplus::Point point);
    virtual bool SetBoundingRect(Gdiplus::Rect rect);
    virtual bool SetWidth(unsigned int nWidth);
    virtual bool SetHeight(unsigned int nHeight);
    virtual void Draw(const DrawInfo& info);
    virtual void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive);
    /// Recomputes the local (and for nodes the global) regions; the engine's pass calls it.
    virtual void UpdateRegion() = 0;
    virtual CString GetEvaluatedName();
    /// The cached preview, made on first use; owned by the object.
    virtual Gdiplus::Bitmap* GetPreview(Gdiplus::Size size);

    void Delete() override;
    void SetDirty() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    CGraphicEngine* GetGraphicEngine() const { return m_pGraphicEngine; }
    void SetDirtyFlag(bool bDirty) { m_bDirtyFlag = bDirty; }
    bool GetDirtyFlag() const { return m_bDirtyFlag; }
    int GetDrawingLayer() const { return m_nDrawingLayer; }
    /// Only 1 to 4.
    void SetDrawingLayer(int nLayer);
    /// The bounds the object had when it was last drawn: an update repaints them with the
    /// new ones, so nothing it drew before a move or a shrink stays on screen. Empty when it
    /// was never drawn.
    const Gdiplus::Rect& GetDrawnBounds() const { return m_drawnBounds; }
    void SetDrawnBounds(const Gdiplus::Rect& bounds) { m_drawnBounds = bounds; }
    CSelectRect* GetSelectRect() const { return m_pSelectRect; }
    /// The old frame is deleted; the object owns the new one. Null removes the frame.
    void SetSelectRect(CSelectRect* pSelectRect);
    /// The object's table as a map document; null in any other table.
    CNdBaseDocument* GetNdBaseDocument() const;
    /// Fits the source into the box keeping its aspect ratio, growing or shrinking.
    static void CalculateBitmapSize(Gdiplus::Size source, Gdiplus::Size& box);

protected:
    void Destroy() override;

    CGDIRect m_boundingRect;
    Gdiplus::Bitmap* m_pPreview = nullptr; // owned
    CGraphicEngine* m_pGraphicEngine = nullptr;
    bool m_bHoovered = false;
    bool m_bSelected = false;
    bool m_bVisible = true;
    Gdiplus::Region m_localRegion;
    bool m_bDirtyFlag = true;
    int m_nDrawingLayer = 0;
    CSelectRect* m_pSelectRect = nullptr; // owned
    Gdiplus::Rect m_drawnBounds;

private:
    friend class CGraphicEngine;
    friend class CDirtyObjectMap;
    /// What the graphic engine last put into its dirty map for this object: the map's stamp
    /// then, the entry's position and types; and the last update pass that late-updated it.
    /// A copy of the object is in no map.
    struct DirtyMark
    {
        DirtyMark() = default;
        DirtyMark(const DirtyMark&) {}
        DirtyMark& operator=(const DirtyMark&) { return *this; }
        unsigned long long nStamp = 0;
        std::size_t nIndex = 0;
        DirtyType type = 0;
        unsigned long long nLatePass = 0;
    };
    DirtyMark m_dirtyMark;
};
