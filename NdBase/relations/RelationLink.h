#pragma once

#include "ObjectLink.h"

#include <ndbase_export.h>

class CBaseNode;
class CDocumentNode;

/// A straight arrow from one node to another, independent of the tree. The start node is the
/// node that holds the relation's attached object; the target keeps the relation among its
/// linker objects.
class NDBASE_EXPORT CRelationLink : public CObjectLink
{
public:
    CRelationLink();
    ~CRelationLink() override;

    /// Not owned; null without a target.
    CBaseNode* GetLinkTarget() const { return m_pLinkTarget; }
    /// Moves the relation from the old target's linker objects to the new one's.
    void SetLinkTarget(CBaseNode* pNode);
    /// The node holding the relation's attached object; null when either owner is missing.
    CBaseNode* GetLinkParent();
    /// Attaches the relation's attached object to `pNode`, which becomes the start node.
    void SetLinkParent(CBaseNode* pNode);

    void SetStartPoint(Gdiplus::Point point) { m_startPoint = point; }
    void SetEndPoint(Gdiplus::Point point) { m_endPoint = point; }
    Gdiplus::Point GetStartPoint() const { return m_startPoint; }
    Gdiplus::Point GetEndPoint() const { return m_endPoint; }
    /// ARGB.
    DWORD GetLineColor() const { return m_lineColor; }
    DWORD GetHoverColor() const { return m_hoverColor; }
    int GetLineWidth() const { return m_nLineWidth; }
    /// Drawn: it has a target that the view does not filter out.
    bool IsLinkVisible() const { return m_bLinkVisible; }

    /// Registers with the target found at load; false when there is no target. Done at the
    /// first late update, or earlier by whoever deletes loaded objects before that.
    bool RegisterWithTargetIfPending();

    void Execute() override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void SetHoovered(bool bHoovered) override;
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;

    /// The document node at the top of the start node's tree; null when there is none.
    CDocumentNode* GetStartDocumentNode();
    /// False when the document node at the top of the start node's tree hides relations.
    bool RelationsShown();
    /// The colour and dash of the line for the present hover and selection state.
    void MakePen(Gdiplus::Pen& pen, Gdiplus::Color& color, int width);

    CBaseNode* m_pLinkTarget = nullptr;
    Gdiplus::Point m_startPoint;
    Gdiplus::Point m_endPoint;
    bool m_bRegisterWithTarget = false;
    int m_nLineWidth = 1;
    DWORD m_lineColor = 0xFF8F8F8F;
    DWORD m_hoverColor = 0xFF0000FF;
    bool m_bLinkVisible = false;
};
