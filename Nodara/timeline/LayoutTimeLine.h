#pragma once

#include <NdBase/Layout.h>

class CTimeLineDocumentNode;

/// The layout of every node of a time-line map. Positions follow from the nodes' times, so it
/// places nothing (the time-line document node does); it keeps the rules that still hold: no
/// moves by drag and drop, new nodes appended, the arrow keys walking through time.
class CLayoutTimeLine : public CLayout
{
public:
    CLayoutTimeLine() = default;
    ~CLayoutTimeLine() override = default;

    void NodeAdded(CBaseNode* pNode, Location location) override;
    void InsertNode(CBaseNode* pNode, Location location) override;
    /// The document node lays the line out; the pending flag stays up so that further
    /// changes do not queue the owner again.
    void UpdateLayout() override {}
    bool IsValidMove(CBaseNode*, CBaseNode*, Location) override { return false; }
    /// Later in time; from the last node the first one with `bWrap`.
    CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap) override;
    /// Earlier in time; from the first node the last one with `bWrap`.
    CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap) override;
    CBaseNode* GetLeftNode(CBaseNode* pNode, bool bWrap) override
    {
        return GetTopNode(pNode, bWrap);
    }
    CBaseNode* GetRightNode(CBaseNode* pNode, bool bWrap) override
    {
        return GetBottomNode(pNode, bWrap);
    }

private:
    CTimeLineDocumentNode* GetTimeLineOwner() const;
    CBaseNode* Step(CBaseNode* pNode, bool bWrap, bool bForward) const;
};
