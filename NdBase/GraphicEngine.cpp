#include "GraphicEngine.h"

#include "DisplayableObject.h"
#include "DrawObjectHolder.h"

#include <functional>
#include <set>

namespace {

// One pass at a time in the process: an object's update may report further objects, which
// wait for the pass that is running.
bool s_bUpdating = false;

// While the late-update step runs: the objects added to the dirty map or given new bits since
// the step began, so that a restart finds what it has not seen without walking the whole map.
std::set<CDisplayableObject*>* s_pReported = nullptr;

/// The late-update step of a pass over `dirty`; `bChanged` is raised by every insertion into and
/// removal from it.
void LateUpdateObjects(DirtyObjectMap& dirty, bool& bChanged)
{
    // Objects are asked in the map's order, once each; after a step that adds to or removes
    // from the map, the walk starts again from the front. Below the farthest entry walked only
    // what was reported since can be new, so a restart visits those instead of every entry:
    // the order stays the same and a pass that reports as it goes stays linear.
    std::set<CDisplayableObject*> done;
    std::set<CDisplayableObject*> reported;
    struct CWatch
    {
        explicit CWatch(std::set<CDisplayableObject*>* pSet) { s_pReported = pSet; }
        ~CWatch() { s_pReported = nullptr; }
    } watch(&reported);
    CDisplayableObject* pFarthest = nullptr; // every entry up to it has been walked
    CDisplayableObject* pLast = nullptr;     // where this walk is; none right after a restart
    auto lateUpdate = [&](CDisplayableObject* pObject) {
        auto it = dirty.find(pObject);
        if (it == dirty.end() || !(it->second & 4) || !done.insert(pObject).second)
            return;
        bChanged = false;
        pObject->LateUpdate();
        if (bChanged)
            pLast = nullptr;
    };
    for (;;) {
        // Reported entries between where the walk is and the farthest, in order.
        auto next = pLast ? reported.upper_bound(pLast) : reported.begin();
        if (next != reported.end() && pFarthest && !std::less<>()(pFarthest, *next)) {
            CDisplayableObject* pObject = *next;
            reported.erase(next);
            pLast = pObject;
            lateUpdate(pObject);
            continue;
        }
        auto ahead = pFarthest ? dirty.upper_bound(pFarthest) : dirty.begin();
        if (ahead == dirty.end())
            return;
        pFarthest = ahead->first;
        pLast = pFarthest;
        reported.erase(pFarthest);
        lateUpdate(pFarthest);
    }
}

} // namespace

CString UnsignedToText(unsigned int nValue)
{
    CString text;
    text.Format("%u", nValue);
    return text;
}

CGraphicEngine::~CGraphicEngine() = default;

bool CGraphicEngine::SetDrawNode(CDisplayableObject* pNode)
{
    if (pNode == m_pDrawNode)
        return false;
    m_pDrawNode = pNode;
    return true;
}

void CGraphicEngine::SetDocumentNode(CDisplayableObject* pNode)
{
    m_pDocumentNode = pNode;
}

bool CGraphicEngine::IsViewFiltered()
{
    return GetDrawNode() != m_pDocumentNode;
}

CDisplayableObject* CGraphicEngine::GetDrawNode() const
{
    return m_pDrawNode ? m_pDrawNode : m_pDocumentNode;
}

void CGraphicEngine::MakeDirty(CDisplayableObject* pObject, DirtyType type)
{
    if (!pObject)
        return;
    CDrawObjectHolder::ForgetDrawnArea(pObject);
    auto [it, bInserted] = m_dirtyObjects.try_emplace(pObject, type);
    if (bInserted)
        m_bDirtyListChanged = true;
    else
        it->second |= type;
    if (s_pReported)
        s_pReported->insert(pObject);
}

bool CGraphicEngine::RemoveDirtyObject(CDisplayableObject* pObject)
{
    if (m_dirtyObjects.erase(pObject) == 0)
        return false;
    m_bDirtyListChanged = true;
    return true;
}

void CGraphicEngine::UpdateDirtyObjects()
{
    if (m_dirtyObjects.empty() || s_bUpdating)
        return;
    s_bUpdating = true;
    // An object that reports or removes others (or deletes itself) meanwhile may leave the
    // iterator dangling: after such a step the next entry is found by key. Every insertion and
    // removal raises the changed flag, which the late-update loop below resets before it reads.
    auto forEach = [this](auto&& action) {
        for (auto it = m_dirtyObjects.begin(); it != m_dirtyObjects.end();) {
            CDisplayableObject* pObject = it->first;
            m_bDirtyListChanged = false;
            action(pObject, it->second);
            if (m_bDirtyListChanged)
                it = m_dirtyObjects.upper_bound(pObject);
            else
                ++it;
        }
    };
    try {
        if (m_bUpdateOnce) {
            forEach([](CDisplayableObject* pObject, DirtyType) { pObject->Update(2); });
            m_bUpdateOnce = false;
        }
        LateUpdateObjects(m_dirtyObjects, m_bDirtyListChanged);
        forEach([](CDisplayableObject* pObject, DirtyType) { pObject->UpdateRegion(); });
        UpdateClip();
        forEach([](CDisplayableObject* pObject, DirtyType) { pObject->SetDirtyFlag(false); });
        m_dirtyObjects.clear();
    } catch (...) {
        m_dirtyObjects.clear();
    }
    s_bUpdating = false;
}

void CGraphicEngine::ShellExecuteA(CString, CString) {}

DirtyObjectMap& CGraphicEngine::GetDirtyList()
{
    return m_dirtyObjects;
}

bool CGraphicEngine::DoUpdateOnce()
{
    return m_bUpdateOnce;
}

void CGraphicEngine::DoUpdateOnce(bool)
{
    m_bUpdateOnce = true;
}

void CGraphicEngine::UpdateClip()
{
    if (m_dirtyObjects.size() >= 31) {
        ResetClippingRegion();
        return;
    }
    for (const auto& entry : m_dirtyObjects) {
        Gdiplus::Rect bounds = entry.first->GetBoundingRect().GetRect();
        SetClippingRegion(&bounds, Gdiplus::CombineModeUnion);
        // Where it was drawn before: what a shrink or a move uncovers is painted over too.
        Gdiplus::Rect drawn = entry.first->GetDrawnBounds();
        if (drawn.Width > 0 && drawn.Height > 0)
            SetClippingRegion(&drawn, Gdiplus::CombineModeUnion);
    }
}
