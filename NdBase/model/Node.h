#pragma once

#include "ContainerNode.h"
#include "IBoundaryView.h"
#include "IBranchView.h"
#include "ICollapsedView.h"
#include "IInfoView.h"
#include "INodeView.h"

#include <afx.h>
#include <ndbase_export.h>

class CBoundaryView;
class CBranchView;
class CCollapsedView;
class CInfoView;
class CNodeView;
class CTextNote;

/// A topic of a map: a container node that owns the views drawing it (shape, branch line,
/// boundary, collapse marker, information view) and its text note. Its content views (text,
/// picture) sit in its container items.
class NDBASE_EXPORT CNode : public CContainerNode
{
public:
    CNode();

    /// Changes the node's shape through the map root; false outside a map.
    virtual bool ChangeBaseType(CString type);

    void Update(DirtyType type) override;
    void Move(Gdiplus::Point offset, bool bNotify) override;
    /// Only the top of the moved subtree tells the map root.
    void MoveRecursive(Gdiplus::Point offset, bool bNotify) override;
    void CalculateGlobalRegion() override;
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    using CContainerNode::HitTest;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    bool IsHoovered() override;
    void SetHoovered(bool bHoovered) override;
    void SetSelected(bool bSelected) override;
    void SetFixedPosition(Gdiplus::Point point) override;
    void SetCollapsed(bool bCollapsed) override;
    Gdiplus::Point GetNearestConnectionPoint(Gdiplus::Point point) override;
    Gdiplus::Point GetConnectionPoint(Location location) override;
    void GetGlobalRect(CGDIRect& rect, bool bSkipSelf) override;
    /// Also 0x1000 leaves out the collapse marker, 0x2 the text note, 0x2000 the information
    /// view.
    void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter) override;
    int GetMinNodeWidth() override;
    /// The first line of the name.
    CString GetEvaluatedName() override;
    void ParentNotify(CBaseView* pView) override;
    void UpdateSize(Gdiplus::Rect rect) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Takes the views and the parent as owner without entering the parent's list, and makes
    /// the information view.
    void Create(CBaseNode* pParent, INodeView* pBaseView, IBranchView* pBranchView);
    using CContainerNode::Create;
    /// The old view loses its owner and is not deleted.
    void SetBranchView(IBranchView* pView);
    void SetBaseView(INodeView* pView);
    void SetBoundaryView(IBoundaryView* pView);
    /// The old marker is deleted; null expands a collapsed node first.
    void SetColapsedView(ICollapsedView* pView);
    /// The old note is deleted.
    void SetTextNote(CTextNote* pNote);
    /// True when the node's switch is on and its map document shows information views.
    bool ShowInfoView();
    void ShowInfoView(bool bShow);
    /// The text of the first text view; for a blank text the picture's file name.
    CString GetName();

    CBranchView* GetBranchView() const
    {
        return m_pBranchView ? m_pBranchView->GetBranchView() : nullptr;
    }
    CNodeView* GetBaseView() const { return m_pBaseView ? m_pBaseView->GetNodeView() : nullptr; }
    CBoundaryView* GetBoundaryView() const
    {
        return m_pBoundaryView ? m_pBoundaryView->GetBoundaryView() : nullptr;
    }
    CCollapsedView* GetColapsedView() const
    {
        return m_pCollapsedView ? m_pCollapsedView->GetCollapsedView() : nullptr;
    }
    CTextNote* GetTextNote() const { return m_pTextNote; }
    CInfoView* GetInfoView() const { return m_pInfoView ? m_pInfoView->GetInfoView() : nullptr; }
    /// The views as the node and the map root use them.
    IBranchView* GetBranchRole() const { return m_pBranchView; }
    INodeView* GetBaseRole() const { return m_pBaseView; }
    IBoundaryView* GetBoundaryRole() const { return m_pBoundaryView; }
    ICollapsedView* GetCollapsedRole() const { return m_pCollapsedView; }
    IInfoView* GetInfoRole() const { return m_pInfoView; }
    const CString& GetBoundaryType() const { return m_strBoundaryType; }
    void SetBoundaryType(const CString& type);
    bool IsCollapseMarkerHit() const { return m_bCollapseMarkerHit; }

private:
    /// The branch line between the parent's connection point and the node's.
    void UpdateBranchPoints();
    void MakeInfoView();

    IBranchView* m_pBranchView = nullptr;
    INodeView* m_pBaseView = nullptr;
    IBoundaryView* m_pBoundaryView = nullptr;
    ICollapsedView* m_pCollapsedView = nullptr;
    CString m_strBoundaryType = "None";
    bool m_bCollapseMarkerHit = false;
    CTextNote* m_pTextNote = nullptr;
    IInfoView* m_pInfoView = nullptr;
    bool m_bShowInfoView = true;
};
