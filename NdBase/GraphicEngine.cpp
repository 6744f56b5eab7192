#include "GraphicEngine.h"

#include "DisplayableObject.h"
#include "DrawObjectHolder.h"

#include <atomic>
#include <set>

namespace {

// One pass at a time in the process: an object's update may report further objects, which
// wait for the pass that is running.
bool s_bUpdating = false;

// Never 0, the stamp of an object that was never marked.
std::atomic<unsigned long long> s_nLastStamp{0};

} // namespace

CString UnsignedToText(unsigned int nValue)
{
    CString text;
    text.Format("%u", nValue);
    return text;
}

unsigned long long CGraphicEngine::Stamp::Next()
{
    return ++s_nLastStamp;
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
    // A plan marks the same links and tasks over and over; once an object's entry holds the
    // type, the map need not be searched again.
    CDisplayableObject::DirtyMark& mark = pObject->m_dirtyMark;
    if (mark.nStamp == m_stamp.nValue && (mark.type & type) == type && !m_dirtyObjects.empty())
        return;
    auto [it, bInserted] = m_dirtyObjects.try_emplace(pObject, type);
    if (bInserted)
        m_bDirtyListChanged = true;
    else
        it->second |= type;
    mark.nStamp = m_stamp.nValue;
    mark.type = it->second;
}

bool CGraphicEngine::RemoveDirtyObject(CDisplayableObject* pObject)
{
    if (m_dirtyObjects.erase(pObject) == 0)
        return false;
    DirtyListChanged();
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
        std::set<CDisplayableObject*> lateUpdated;
        bool bRestart = true;
        while (bRestart) {
            bRestart = false;
            m_bDirtyListChanged = false;
            for (auto it = m_dirtyObjects.begin(); it != m_dirtyObjects.end(); ++it) {
                if (!(it->second & 4) || !lateUpdated.insert(it->first).second)
                    continue;
                it->first->LateUpdate();
                if (m_bDirtyListChanged) {
                    bRestart = true; // objects done already are not asked twice
                    break;
                }
            }
        }
        forEach([](CDisplayableObject* pObject, DirtyType) { pObject->UpdateRegion(); });
        UpdateClip();
        forEach([](CDisplayableObject* pObject, DirtyType) { pObject->SetDirtyFlag(false); });
        m_dirtyObjects.clear();
        DirtyListChanged();
    } catch (...) {
        m_dirtyObjects.clear();
        DirtyListChanged();
    }
    s_bUpdating = false;
}

void CGraphicEngine::ShellExecuteA(CString, CString) {}

DirtyObjectMap& CGraphicEngine::GetDirtyList()
{
    DirtyListChanged(); // the caller may change it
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
