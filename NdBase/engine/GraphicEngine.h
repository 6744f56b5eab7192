#pragma once

#include "DirtyObjectMap.h"
#include "DrawInfo.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

class CDisplayableObject;

/// The dirty map: each reported object with the union of its dirty types, in the order the
/// objects were first reported.
using DirtyObjectMap = CDirtyObjectMap;

/// The value in base 10.
NDBASE_EXPORT CString UnsignedToText(unsigned int nValue);

/// What displayable objects hold of their map document: the objects that changed since the last
/// paint, brought up to date in one pass, and the area to repaint.
class NDBASE_EXPORT CGraphicEngine
{
public:
    CGraphicEngine() = default;
    CGraphicEngine(const CGraphicEngine& other) = default;
    CGraphicEngine& operator=(const CGraphicEngine& other) = default;
    virtual ~CGraphicEngine();

    /// False when unchanged.
    virtual bool SetDrawNode(CDisplayableObject* pNode);
    virtual void SetDocumentNode(CDisplayableObject* pNode);
    /// True when the draw node is not the document node.
    virtual bool IsViewFiltered();
    virtual void AddToClippingRegion(CDisplayableObject* pObject) = 0;
    virtual void MakeDirty(CDisplayableObject* pObject, DirtyType type);
    /// True when the object was in the dirty map.
    virtual bool RemoveDirtyObject(CDisplayableObject* pObject);
    /// One pass over the dirty map: Update(DIRTY_APPEARANCE) when asked for once, LateUpdate for
    /// DIRTY_LATE_UPDATE, the regions, the clip; then the map is empty. Nothing while a pass runs
    /// anywhere.
    virtual void UpdateDirtyObjects();
    /// Opening files and linked topics belongs to the program; nothing here.
    virtual void ShellExecuteA(CString file, CString parameters);
    /// The map itself, to change through this call, not through a reference kept from an
    /// earlier one: objects remember their entries until the map is handed out.
    virtual DirtyObjectMap& GetDirtyList();
    virtual bool DoUpdateOnce();
    /// Asks the next pass for Update(DIRTY_APPEARANCE) on every object; the argument is not read.
    virtual void DoUpdateOnce(bool bUpdate);
    /// With 31 or more dirty objects the whole view repaints; otherwise each one's bounds.
    virtual void UpdateClip();
    virtual Gdiplus::Graphics* GetMemoryGraphics() = 0;
    virtual HWND GetMainWindowHandle() = 0;
    virtual Gdiplus::Graphics* GetStdGraphics() = 0;
    /// The rectangle or region is not taken over.
    virtual void SetClippingRegion(Gdiplus::Rect* pRect, Gdiplus::CombineMode mode) = 0;
    virtual void SetClippingRegion(Gdiplus::Region* pRegion, Gdiplus::CombineMode mode) = 0;
    /// The next paint covers the whole view.
    virtual void ResetClippingRegion() = 0;

    /// The node the views draw as their root: the document node when none was set.
    CDisplayableObject* GetDrawNode() const;
    CDisplayableObject* GetDocumentNode() const { return m_pDocumentNode; }

protected:
    /// Marks the dirty map as changed other than by MakeDirty: what objects remember of their
    /// entries no longer holds. Whoever rewrites m_dirtyObjects other than through its own
    /// calls says so.
    void DirtyListChanged() { m_dirtyObjects.ForgetMarks(); }

    DirtyObjectMap m_dirtyObjects;
    bool m_bUpdateOnce = false;
    bool m_bDirtyListChanged = false;
    CDisplayableObject* m_pDrawNode = nullptr;
    CDisplayableObject* m_pDocumentNode = nullptr;
};
