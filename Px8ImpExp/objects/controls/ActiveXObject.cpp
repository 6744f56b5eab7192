/*
 * Hosts a control chosen by class id in a child window and carries its state between saves as one
 * global memory block. Loading fills the class id and that block but makes no control; Prepare or
 * the first draw does so through CreateControl, which feeds the block back. Both save paths first
 * ask the live control for fresh state, then write the block. Events come through a sink that is
 * unhooked before the control is released.
 */
#include "ActiveXObject.h"

#include "EventHandler.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <ocidl.h>

#include <climits>

namespace {

/// The class id as StringFromGUID2 writes it, in the ANSI code page.
CStringEx ActiveXClassText(const CLSID& id)
{
    // The braced text of a class id takes 38 characters plus the terminator, 39 in all, so 40 is
    // enough.
    OLECHAR wide[40] = {};
    StringFromGUID2(id, wide, 40);
    CStringEx text;
    text.SetBSTR(wide);
    return text;
}

} // namespace

void CActiveXObject::FinalRelease()
{
    CLayoutObject::Destroy();
    DestroyControl();
    FreeControlData();
}

void CActiveXObject::FreeControlData()
{
    if (m_hData)
        GlobalFree(m_hData);
    m_hData = nullptr;
}

template <class Read> bool CActiveXObject::ReplaceControlData(DWORD size, Read read)
{
    FreeControlData();
    // CreateStreamOnHGlobal needs a movable block, so the memory is locked only while it is
    // filled.
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size);
    if (!hData)
        return false;
    void* p = GlobalLock(hData);
    const bool bRead = p && read(p);
    if (p)
        GlobalUnlock(hData);
    if (!bRead) {
        GlobalFree(hData);
        return false;
    }
    // The block becomes the kept state only once it is filled and unlocked, so a failed read
    // leaves no partial state behind.
    m_hData = hData;
    return true;
}

void CActiveXObject::CreateControl(CPx8View* pView)
{
    // An existing window ends the call here, so Prepare and DrawPlug can both ask for the control
    // without making it twice.
    if (m_window.m_hWnd || IsEqualGUID(m_classId, GUID_NULL))
        return;
    // RemoveWinCtrls takes away the window but leaves the old control and sink, which must go
    // before their pointers are overwritten below.
    DestroyControl();
    HWND hParent = pView ? pView->GetWindowHandle() : nullptr;
    const CStringEx classText = ActiveXClassText(m_classId);
    constexpr DWORD kHiddenStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!m_hData) {
        m_window.Create(hParent, GetRect(), classText.c_str(), kHiddenStyle);
    } else {
        IStream* pStream = nullptr;
        // FALSE keeps the block alive when the stream is released, since m_hData still owns it.
        if (FAILED(CreateStreamOnHGlobal(m_hData, FALSE, &pStream)) || !pStream)
            return;
        // The host starts without a control's name, because a named host would make a fresh
        // control by itself and the kept state would not be read.
        if (m_window.Create(hParent, GetRect(), nullptr, kHiddenStyle))
            m_window.CreateControl(classText.c_str(), pStream);
        pStream->Release();
    }
    m_window.QueryControl(IID_IUnknown, reinterpret_cast<void**>(&m_pControl));
    CEventHandler::Hook(m_pControl, this, &m_pSink, &m_sourceId, &m_cookie);
}

void CActiveXObject::DestroyControl()
{
    // Unhooking comes first because it still needs the control pointer and the cookie of the
    // connection.
    CEventHandler::Unhook(m_pControl, &m_pSink, m_sourceId, &m_cookie);
    if (m_pControl)
        m_pControl->Release();
    m_pControl = nullptr;
    m_window.DestroyWindow();
}

void CActiveXObject::SaveControlData()
{
    IPersistStreamInit* pPersist = nullptr;
    if (FAILED(m_window.QueryControl(IID_IPersistStreamInit, reinterpret_cast<void**>(&pPersist)))
        || !pPersist)
        return;
    IStream* pStream = nullptr;
    if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, FALSE, &pStream)) && pStream) {
        HGLOBAL hNew = nullptr;
        const HRESULT hr = pPersist->Save(pStream, FALSE);
        // The handle is fetched while the stream still exists. The stream was made not to free its
        // memory, so the block outlives it and must be either kept or freed here.
        GetHGlobalFromStream(pStream, &hNew);
        pStream->Release();
        if (SUCCEEDED(hr) && hNew) {
            FreeControlData();
            m_hData = hNew;
        } else if (hNew) {
            GlobalFree(hNew);
        }
    }
    pPersist->Release();
}

void CActiveXObject::OnEvent(const char* pszEvent)
{
    m_lastEvent = pszEvent;
    if (m_pView)
        m_pView->CreateTimer(this, 0, 0);
}

void CActiveXObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                              CPx8View* pView, DRAWCONTEXT context)
{
    RECT target = GetRect();
    if (pOffset)
        OffsetRect(&target, pOffset->x, pOffset->y);
    if (!m_window.m_hWnd)
        CreateControl(pView);
    HWND hWnd = m_window.m_hWnd;
    if (!hWnd || !pSurface)
        return;
    const bool bVisible = IsWindowVisible(hWnd) != 0;
    // A visible window already covers its place on the page, so only the object's own surface
    // still needs a picture of it.
    if (bVisible && context != DRAW_PLUGSURFACE)
        return;
    CSurfaceDC dc(pSurface, pClip);
    if (!dc.GetHDC())
        return;
    // A visible window is copied through its device context, which works from any thread; a hidden
    // one must draw its control on the thread that owns the window.
    if (bVisible || GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId()) {
        CActiveXWindow::DrawSnapshot(hWnd, dc, target);
    } else {
        // The window's thread draws; a thread that does not answer in time skips this frame.
        DWORD_PTR result = 0;
        SendMessageTimeoutA(hWnd, CActiveXWindow::kSnapshotMessage,
                            reinterpret_cast<WPARAM>(dc.GetHDC()),
                            reinterpret_cast<LPARAM>(&target), SMTO_NORMAL, kSnapshotWait, &result);
    }
    dc.Release();
}

BOOL CActiveXObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_pView = pView;
    CreateControl(pView);
    return TRUE;
}

BOOL CActiveXObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    m_pView = nullptr;
    return TRUE;
}

BOOL CActiveXObject::PrepareWinCtrls(CPx8View*)
{
    // CreateControl makes the window hidden; it is shown here only if the object itself is
    // visible.
    if (IsVisible() && m_window.m_hWnd)
        ShowWindow(m_window.m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CActiveXObject::RemoveWinCtrls(CPx8View*)
{
    m_window.DestroyWindow();
    return TRUE;
}

void CActiveXObject::PostShow(CPx8View*)
{
    if (m_window.m_hWnd)
        ShowWindow(m_window.m_hWnd, SW_SHOW);
}

void CActiveXObject::Hide(CPx8View* pView)
{
    CLayoutObject::Hide(pView);
    if (m_window.m_hWnd)
        ShowWindow(m_window.m_hWnd, SW_HIDE);
}

void CActiveXObject::Animate(const RECT& rect, CPx8View* pView)
{
    CLayoutObject::Animate(rect, pView);
    if (m_window.m_hWnd)
        PostMessageA(m_window.m_hWnd, CActiveXWindow::kMoveMessage, 0,
                     reinterpret_cast<LPARAM>(&GetRect()));
}

bool CActiveXObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("CLSID", m_classId);
    // Without a live control this leaves the block from the last load in place, so a page saved
    // before it was shown keeps its state.
    SaveControlData();
    if (m_hData) {
        const SIZE_T size = GlobalSize(m_hData);
        if (const void* p = GlobalLock(m_hData)) {
            if (size <= static_cast<SIZE_T>(INT_MAX))
                pStorage->SaveBinary("ActiveXData", p, static_cast<int>(size));
            GlobalUnlock(m_hData);
        }
    }
    return true;
}

bool CActiveXObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("CLSID", m_classId);
    const int size = pStorage->LoadBinarySize("ActiveXData");
    // An unreadable block does not fail the load: no state is kept, and CreateControl makes the
    // control from the class id alone.
    if (size > 0)
        ReplaceControlData(static_cast<DWORD>(size), [pStorage, size](void* p) {
            return pStorage->LoadBinary("ActiveXData", p, size);
        });
    return true;
}

// Reads four 16-bit sides, the class id, a 32-bit size and that many bytes of state, the order
// SaveM7Plug writes. Success is 1; failures come back as HRESULTs.
int CActiveXObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        GUID id = GUID_NULL;
        unsigned int size = 0;
        in >> id >> size;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_classId = id;
        if (size != 0) {
            // The size is checked against the record before anything is allocated.
            if (size > in.GetRemainder())
                return E_FAIL;
            if (!ReplaceControlData(size, [&in, size](void* p) {
                    // The exception is caught inside the callback so that ReplaceControlData can
                    // still unlock and free its block.
                    try {
                        in.Read(p, size);
                        return true;
                    } catch (const CHResultExcept&) {
                        return false;
                    }
                }))
                return E_FAIL;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CActiveXObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom) << m_classId;
        SaveControlData();
        const SIZE_T size = m_hData ? GlobalSize(m_hData) : 0;
        const void* p = m_hData ? GlobalLock(m_hData) : nullptr;
        // The size is written as 0 when there is no block or it can't be locked, which tells
        // LoadM7Plug that no state follows.
        out << static_cast<unsigned int>(p ? size : 0);
        if (p) {
            out.Write(p, static_cast<DWORD>(size));
            GlobalUnlock(m_hData);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CActiveXObject::get_ActiveX(IDispatch** pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    // A failed query is not reported: the caller gets S_OK with a null pointer, otherwise a
    // reference it must release.
    m_window.QueryControl(IID_IDispatch, reinterpret_cast<void**>(pValue));
    return S_OK;
}

HRESULT CActiveXObject::get_Event(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_lastEvent.AllocSysString();
    return S_OK;
}

HRESULT CActiveXObject::get_CLSID(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    OLECHAR wide[40] = {};
    StringFromGUID2(m_classId, wide, 40);
    *pValue = SysAllocString(wide);
    return S_OK;
}
