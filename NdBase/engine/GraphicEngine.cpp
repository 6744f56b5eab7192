#include "GraphicEngine.h"

#include "DisplayableObject.h"
#include "DrawObjectHolder.h"

#include <Vault/POM.h>

#include <platform/Failure.h>

#include <atomic>

namespace {

// One pass at a time in the process: an object's update may report further objects, which
// wait for the pass that is running.
bool s_bUpdating = false;

// Never 0, the pass of an object that was never late-updated.
std::atomic<unsigned long long> s_nLastPass{0};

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
    // A load reports every object of the map, all made before the first is read: room for
    // them at once spares the map a dozen rehashes on its way up.
    if (m_dirtyObjects.empty())
        if (CPOM* pPOM = pObject->GetPOM())
            m_dirtyObjects.reserve(static_cast<std::size_t>(pPOM->Size()));
    if (m_dirtyObjects.Mark(pObject, type))
        m_bDirtyListChanged = true;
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
    // An object may report or remove others (or delete itself) meanwhile: the walk goes by
    // position, which stays put while the map is held; what is reported is appended and
    // walked in the same step.
    m_dirtyObjects.Hold();
    auto forEach = [this](auto&& action) {
        for (std::size_t nIndex = 0; nIndex < m_dirtyObjects.GetEntryCount(); ++nIndex) {
            CDisplayableObject* pObject = m_dirtyObjects.GetEntry(nIndex).first;
            if (pObject)
                action(pObject);
        }
    };
    try {
        if (m_bUpdateOnce) {
            forEach([](CDisplayableObject* pObject) { pObject->Update(DIRTY_APPEARANCE); });
            m_bUpdateOnce = false;
        }
        // A late update may ask for another on an object walked already: walk again until a
        // walk changes nothing. Objects done in this pass are not asked twice.
        const unsigned long long nPass = ++s_nLastPass;
        bool bAgain = true;
        while (bAgain) {
            m_bDirtyListChanged = false;
            for (std::size_t nIndex = 0; nIndex < m_dirtyObjects.GetEntryCount(); ++nIndex) {
                const auto [pObject, type] = m_dirtyObjects.GetEntry(nIndex);
                if (!pObject || !(type & DIRTY_LATE_UPDATE)
                    || pObject->m_dirtyMark.nLatePass == nPass)
                    continue;
                pObject->m_dirtyMark.nLatePass = nPass;
                pObject->LateUpdate();
            }
            bAgain = m_bDirtyListChanged;
        }
        forEach([](CDisplayableObject* pObject) { pObject->UpdateRegion(); });
        UpdateClip();
        forEach([](CDisplayableObject* pObject) { pObject->SetDirtyFlag(false); });
    } catch (...) {
        // The pass ends here; the list is emptied all the same, so the next one starts clean.
        platform::ReportFailure("CGraphicEngine::UpdateDirtyObjects");
    }
    m_dirtyObjects.Release();
    m_dirtyObjects.clear();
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
