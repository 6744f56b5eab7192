#include "VideoNotifyWnd.h"

#include "LayoutObject.h"

#include <algorithm>

namespace {

void VideoNotifyRelease(CLayoutObject* pObject)
{
    static_cast<IScriptLayoutObject*>(pObject)->Release();
}

} // namespace

CVideoNotifyWnd::~CVideoNotifyWnd()
{
    if (m_hWnd)
        DestroyWindow();
    ReleasePending();
}

HWND CVideoNotifyWnd::Create()
{
    if (m_hWnd)
        return m_hWnd;
    RECT empty = {0, 0, 0, 0};
    return CWindowImpl::Create(nullptr, empty, "Px8VideoNotify", WS_POPUP, 0);
}

BOOL CVideoNotifyWnd::PostStart(CLayoutObject* pObject, CPx8View* pView)
{
    if (!pObject)
        return FALSE;
    auto* pRecord = new StartRecord{pObject, pView};
    static_cast<IScriptLayoutObject*>(pObject)->AddRef();
    m_pending.push_back(pRecord);
    if (::PostMessageA(m_hWnd, kStartMessage, 0, reinterpret_cast<LPARAM>(pRecord)))
        return TRUE;
    m_pending.pop_back();
    VideoNotifyRelease(pObject);
    delete pRecord;
    return FALSE;
}

LRESULT CVideoNotifyWnd::OnStart(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* pRecord = reinterpret_cast<StartRecord*>(lParam);
    if (!pRecord)
        return 0;
    // Only a record this window still holds is run: a stale or forged one is ignored.
    const auto it = std::find(m_pending.begin(), m_pending.end(), pRecord);
    if (it == m_pending.end())
        return 0;
    m_pending.erase(it);
    pRecord->pObject->Start(pRecord->pView);
    CLayoutObject* pObject = pRecord->pObject;
    delete pRecord;
    VideoNotifyRelease(pObject);
    return 1;
}

LRESULT CVideoNotifyWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    ReleasePending();
    bHandled = FALSE;
    return 0;
}

void CVideoNotifyWnd::ReleasePending()
{
    std::vector<StartRecord*> pending;
    pending.swap(m_pending);
    for (StartRecord* pRecord : pending) {
        VideoNotifyRelease(pRecord->pObject);
        delete pRecord;
    }
}
