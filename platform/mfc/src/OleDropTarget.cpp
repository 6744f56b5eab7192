#include <afxole.h>

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// An effect the source does not allow becomes one it does, as a move turns into a copy.
DROPEFFECT Filter(DROPEFFECT effect, DROPEFFECT allowed)
{
    const DROPEFFECT scroll = effect & DROPEFFECT_SCROLL;
    effect &= ~DROPEFFECT_SCROLL;
    if (effect & allowed)
        return (effect & allowed) | scroll;
    if ((effect & DROPEFFECT_MOVE) && (allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY | scroll;
    return DROPEFFECT_NONE | scroll;
}

} // namespace

class COleDropTarget::XDropTarget : public IDropTarget
{
public:
    explicit XDropTarget(COleDropTarget* pOwner)
        : m_pOwner(pOwner)
    {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *ppv = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as its owner, which revokes the registration before it goes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                        DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        CWnd* pWnd = Window();
        m_pOwner->m_dataObject.Attach(pDataObj, FALSE);
        const CPoint point = Client(pt);
        try {
            DROPEFFECT effect = m_pOwner->OnDragScroll(pWnd, grfKeyState, point);
            if (!(effect & DROPEFFECT_SCROLL))
                effect = m_pOwner->OnDragEnter(pWnd, &m_pOwner->m_dataObject, grfKeyState, point);
            *pdwEffect = Filter(effect, *pdwEffect);
        } catch (...) {
            *pdwEffect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        CWnd* pWnd = Window();
        const CPoint point = Client(pt);
        try {
            DROPEFFECT effect = m_pOwner->OnDragScroll(pWnd, grfKeyState, point);
            if (!(effect & DROPEFFECT_SCROLL))
                effect = m_pOwner->OnDragOver(pWnd, &m_pOwner->m_dataObject, grfKeyState, point);
            *pdwEffect = Filter(effect, *pdwEffect);
        } catch (...) {
            *pdwEffect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try {
            m_pOwner->OnDragLeave(Window());
        } catch (...) {
        }
        m_pOwner->m_dataObject.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                   DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        CWnd* pWnd = Window();
        m_pOwner->m_dataObject.Attach(pDataObj, FALSE);
        const CPoint point = Client(pt);
        const DROPEFFECT allowed = *pdwEffect;
        DROPEFFECT effect = DROPEFFECT_NONE;
        try {
            effect = Filter(m_pOwner->OnDragOver(pWnd, &m_pOwner->m_dataObject, grfKeyState, point),
                            allowed);
            effect &= ~DROPEFFECT_SCROLL;
            if (effect == DROPEFFECT_NONE) {
                m_pOwner->OnDragLeave(pWnd);
            } else {
                const DROPEFFECT ex =
                    m_pOwner->OnDropEx(pWnd, &m_pOwner->m_dataObject, effect, allowed, point);
                if (ex != static_cast<DROPEFFECT>(-1))
                    effect = ex;
                else if (!m_pOwner->OnDrop(pWnd, &m_pOwner->m_dataObject, effect, point))
                    effect = DROPEFFECT_NONE;
            }
        } catch (...) {
            effect = DROPEFFECT_NONE; // no exception leaves the drop
        }
        m_pOwner->m_dataObject.Release();
        *pdwEffect = effect;
        return S_OK;
    }

private:
    CWnd* Window() const { return CWnd::FromHandle(m_pOwner->m_hWnd); }
    CPoint Client(POINTL pt) const
    {
        POINT p{pt.x, pt.y};
        ScreenToClient(m_pOwner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    COleDropTarget* m_pOwner;
};

COleDropTarget::COleDropTarget()
    : m_pDropTarget(new XDropTarget(this))
{}

COleDropTarget::~COleDropTarget()
{
    COleDropTarget::Revoke();
    delete m_pDropTarget;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hwnd || m_hWnd)
        return FALSE;
    if (RegisterDragDrop(hwnd, m_pDropTarget) != S_OK)
        return FALSE;
    m_hWnd = hwnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd)
        RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

// FIXME: views take drops through their own handlers once CView exists; until then the
// framework's answer is the one for any other window.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
