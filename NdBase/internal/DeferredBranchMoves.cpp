#include "DeferredBranchMoves.h"

#include "IntClamp.h"

#include <platform/Failure.h>

#include <utility>

namespace ndbase::internal {

namespace {

thread_local CDeferredBranchMoves* t_pOpenBranchWalk = nullptr;

} // namespace

CDeferredBranchMoves::CDeferredBranchMoves(CDocumentNode* pRoot, Mover mover)
    : m_pRoot(pRoot)
    , m_mover(std::move(mover))
    , m_bOpened(t_pOpenBranchWalk == nullptr && pRoot != nullptr && m_mover)
{
    if (m_bOpened)
        t_pOpenBranchWalk = this;
}

CDeferredBranchMoves::~CDeferredBranchMoves()
{
    if (!m_bOpened)
        return;
    try {
        // What the walk never reached (a node sized again after its turn) moves now; moving
        // one may hand more on to those below it.
        while (!m_pending.empty()) {
            const auto it = m_pending.begin();
            CBaseNode* pNode = it->first;
            const Pending pending = it->second;
            m_pending.erase(it);
            Apply(pNode, pending);
        }
    } catch (...) {
        platform::ReportFailure("the deferred branch moves");
    }
    t_pOpenBranchWalk = nullptr;
}

bool CDeferredBranchMoves::Defer(CDocumentNode* pRoot, CBaseNode* pNode, Gdiplus::Point offset)
{
    CDeferredBranchMoves* pWalk = t_pOpenBranchWalk;
    if (!pWalk || !pRoot || pWalk->m_pRoot != pRoot || !pNode)
        return false;
    if (offset.X == 0 && offset.Y == 0)
        return true; // moving by nothing is no move at all
    // Present means moved, though the moves may add up to nothing.
    Pending& pending = pWalk->m_pending[pNode];
    pending.dx += offset.X;
    pending.dy += offset.Y;
    return true;
}

bool CDeferredBranchMoves::HandDown(CBaseNode* pNode, Gdiplus::Point offset)
{
    CDeferredBranchMoves* pWalk = t_pOpenBranchWalk;
    if (!pWalk || !pNode)
        return false;
    Pending& pending = pWalk->m_pending[pNode];
    pending.dx += offset.X;
    pending.dy += offset.Y;
    return true;
}

void CDeferredBranchMoves::CatchUp(CBaseNode* pNode)
{
    CDeferredBranchMoves* pWalk = t_pOpenBranchWalk;
    if (!pWalk || !pNode)
        return;
    const auto it = pWalk->m_pending.find(pNode);
    if (it == pWalk->m_pending.end())
        return;
    const Pending pending = it->second;
    pWalk->m_pending.erase(it);
    pWalk->Apply(pNode, pending);
}

void CDeferredBranchMoves::Apply(CBaseNode* pNode, const Pending& pending)
{
    m_mover(pNode,
            Gdiplus::Point(ClampToInt(static_cast<double>(pending.dx)),
                           ClampToInt(static_cast<double>(pending.dy))),
            true);
}

} // namespace ndbase::internal
