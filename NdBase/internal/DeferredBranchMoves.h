#pragma once

#include <gdiplus.h>

#include <functional>
#include <unordered_map>

class CBaseNode;
class CDocumentNode;

namespace ndbase::internal {

/// While a map root evaluates a branch from the top down, a node that changes size does not
/// carry its sub-branches along at once: each node takes the sum of what the resizes above it
/// moved it by when the walk reaches it. Reshaping a branch n levels deep then moves each node
/// once instead of n times, and every node ends where the moves made at once would have put it.
class CDeferredBranchMoves
{
public:
    /// Moves a node by what it waited for (`bMoved` also when the moves came to nothing: a node
    /// sizes itself again whenever it moves) and hands the same on to those below it.
    using Mover = std::function<void(CBaseNode* pNode, Gdiplus::Point offset, bool bMoved)>;

    /// Opens a walk of `pRoot` on this thread unless one is open; the walk that opened it
    /// catches up every node still waiting when it ends.
    CDeferredBranchMoves(CDocumentNode* pRoot, Mover mover);
    ~CDeferredBranchMoves();
    CDeferredBranchMoves(const CDeferredBranchMoves&) = delete;
    CDeferredBranchMoves& operator=(const CDeferredBranchMoves&) = delete;

    /// Holds the move of the branch of `pNode` for the open walk of `pRoot`; false when there
    /// is none, and the caller moves the branch itself.
    static bool Defer(CDocumentNode* pRoot, CBaseNode* pNode, Gdiplus::Point offset);
    /// Adds to what `pNode` waits for in the open walk, even nothing: it is below a node that
    /// moved. False when no walk is open.
    static bool HandDown(CBaseNode* pNode, Gdiplus::Point offset);
    /// Moves `pNode` by what it waits for in the open walk, if anything.
    static void CatchUp(CBaseNode* pNode);

private:
    struct Pending
    {
        long long dx = 0;
        long long dy = 0;
    };
    void Apply(CBaseNode* pNode, const Pending& pending);

    CDocumentNode* m_pRoot;
    Mover m_mover;
    bool m_bOpened; // false in a nested walk, which leaves the catching up to the outer one
    std::unordered_map<CBaseNode*, Pending> m_pending;
};

} // namespace ndbase::internal
