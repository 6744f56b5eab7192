/*
 * Connects a window to OLE drag and drop: a COM object receives the system's drag calls and passes
 * them to its owner, whose virtual handlers a derived class overrides. Register ties the pair to
 * one window, and Revoke must untie it before the owner goes. During a drag the owner first gets a
 * chance to scroll a view near its edge, and the enter and over handlers are asked for an effect
 * only when no scroll is wanted. The data object and the scroll state live in the owner and are
 * dropped on leave or drop.
 */
#include <afxole.h>

#include <platform/Failure.h>

#include <cstring>

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// Equals MAKEWORD(kNoScroll, kNoScroll), so a code with a real direction in it cannot match the
// idle state.
constexpr WORD kNotScrolling = 0xFFFF;
constexpr BYTE kNoScroll = 0xFF;

// Views scroll during a drag; other windows scroll themselves if they wish. Found by name, so
// that every class derived from CView counts without this file knowing the class.
bool IsView(const CWnd* pWnd)
{
    if (!pWnd)
        return false;
    for (const CRuntimeClass* c = pWnd->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (c->m_lpszClassName && std::strcmp(c->m_lpszClassName, "CView") == 0)
            return true;
    return false;
}

// The effect the keys ask for, as the system's drag answers without a target's opinion.
DROPEFFECT EffectOfKeys(DWORD dwKeyState)
{
    // Tested before Ctrl alone, which would otherwise answer copy for Ctrl+Shift.
    if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
        return DROPEFFECT_LINK;
    if (dwKeyState & MK_ALT)
        return DROPEFFECT_LINK;
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// An effect the source does not allow becomes one it does, as a move turns into a copy.
DROPEFFECT Filter(DROPEFFECT effect, DROPEFFECT allowed)
{
    // The scroll flag is no part of what a source allows, so it is set aside and put back on each
    // way out. With only copy allowed, scroll plus move comes back as scroll plus copy, while link
    // comes back as none.
    const DROPEFFECT scroll = effect & DROPEFFECT_SCROLL;
    effect &= ~DROPEFFECT_SCROLL;
    if (effect & allowed)
        return (effect & allowed) | scroll;
    if ((effect & DROPEFFECT_MOVE) && (allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY | scroll;
    return DROPEFFECT_NONE | scroll;
}

} // namespace

class COleDropTarget::XDropTarget final : public IDropTarget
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
        // Forgets the direction of an earlier drag, so a scroll in this one waits out its delay
        // again.
        m_pOwner->m_nTimerID = kNotScrolling;
        const CPoint point = Client(pt);
        try {
            // *pdwEffect comes in as the effects the source allows and goes out as the one chosen.
            // While a scroll is wanted OnDragEnter is skipped, so a handler may get its first call
            // through OnDragOver.
            DROPEFFECT effect = m_pOwner->OnDragScroll(pWnd, grfKeyState, point);
            if (!(effect & DROPEFFECT_SCROLL))
                effect = m_pOwner->OnDragEnter(pWnd, &m_pOwner->m_dataObject, grfKeyState, point);
            *pdwEffect = Filter(effect, *pdwEffect);
        } catch (...) {
            // OLE calls in through COM, which cannot carry a C++ exception, so a failure is
            // reported here and answered as a refusal with S_OK.
            platform::ReportFailure("COleDropTarget::OnDragEnter");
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
            platform::ReportFailure("COleDropTarget::OnDragOver");
            *pdwEffect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try {
            m_pOwner->OnDragLeave(Window());
        } catch (...) {
            platform::ReportFailure("COleDropTarget::OnDragLeave");
        }
        m_pOwner->m_dataObject.Release();
        m_pOwner->m_nTimerID = kNotScrolling;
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
            // Asked once more, as keys and position may have changed since the last move. No
            // scrolling is tried here.
            effect = Filter(m_pOwner->OnDragOver(pWnd, &m_pOwner->m_dataObject, grfKeyState, point),
                            allowed);
            // A scroll flag left in would make a refused drop differ from DROPEFFECT_NONE and pass
            // for an accepted one.
            effect &= ~DROPEFFECT_SCROLL;
            if (effect == DROPEFFECT_NONE) {
                // The system sends no DragLeave after a Drop, so a refusing target gets its leave
                // call from here.
                m_pOwner->OnDragLeave(pWnd);
            } else {
                // OnDropEx goes first; its -1 means it did not handle the drop, and OnDrop then
                // decides with a plain yes or no. Another answer, DROPEFFECT_NONE included, is
                // final and skips OnDrop.
                const DROPEFFECT ex =
                    m_pOwner->OnDropEx(pWnd, &m_pOwner->m_dataObject, effect, allowed, point);
                if (ex != static_cast<DROPEFFECT>(-1))
                    effect = ex;
                else if (!m_pOwner->OnDrop(pWnd, &m_pOwner->m_dataObject, effect, point))
                    effect = DROPEFFECT_NONE;
            }
        } catch (...) {
            platform::ReportFailure("COleDropTarget::OnDrop");
            effect = DROPEFFECT_NONE; // no exception leaves the drop
        }
        m_pOwner->m_dataObject.Release();
        m_pOwner->m_nTimerID = kNotScrolling;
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
    // Named with its class so that the call stays in this class during destruction. OLE holds
    // m_pDropTarget until the revocation, so the delete has to follow it.
    COleDropTarget::Revoke();
    delete m_pDropTarget;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    // One registration at a time: a second call fails until Revoke clears m_hWnd.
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

// A view's drops reach it through the view's own handlers, which it gets by overriding these;
// any other window accepts nothing.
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

// Decides from the pointer's place whether a view should scroll, and sends the scroll messages
// itself. m_nTimerID holds the direction code, not a timer: delays are measured by comparing
// message times across calls. DROPEFFECT_SCROLL is also returned during the wait before the first
// step.
DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hwnd || !IsView(pWnd)) {
        m_nTimerID = kNotScrolling;
        return DROPEFFECT_NONE;
    }
    // The same keys as the program's own dragging states, so both scroll alike; read once, as
    // the drag asks many times a second.
    static const int inset =
        static_cast<int>(GetProfileIntA("windows", "DragScrollInset", DD_DEFSCROLLINSET));
    static const UINT interval =
        GetProfileIntA("windows", "DragScrollInterval", DD_DEFSCROLLINTERVAL);
    RECT client;
    ::GetClientRect(hwnd, &client);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    BYTE horz = kNoScroll;
    BYTE vert = kNoScroll;
    const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top
                        && point.y < client.bottom;
    // Only a direction with a scroll bar style counts. With a width of 200 and an inset of 11, x
    // from 0 to 10 scrolls left and 189 to 199 right; if the strips overlap, left wins as it is
    // tested first.
    if (inside && (style & WS_HSCROLL)) {
        if (point.x < client.left + inset)
            horz = SB_LINEUP;
        else if (point.x >= client.right - inset)
            horz = SB_LINEDOWN;
    }
    if (inside && (style & WS_VSCROLL)) {
        if (point.y < client.top + inset)
            vert = SB_LINEUP;
        else if (point.y >= client.bottom - inset)
            vert = SB_LINEDOWN;
    }
    // Horizontal in the low byte, vertical in the high one: right and down gives 0x0101, left
    // alone 0xFF00.
    const WORD code = MAKEWORD(horz, vert);
    if (horz == kNoScroll && vert == kNoScroll) {
        m_nTimerID = kNotScrolling;
        return DROPEFFECT_NONE;
    }
    // The time of the input the drag answers, so that the steps follow the messages' clock.
    const auto now = static_cast<DWORD>(GetMessageTime());
    if (code != m_nTimerID) { // a new direction waits before its first step
        m_nTimerID = code;
        m_dwLastTick = now;
        m_nScrollDelay = DD_DEFSCROLLDELAY;
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 5 is 21 ms. The
    // first step waits DD_DEFSCROLLDELAY, later ones the configured interval.
    if (now - m_dwLastTick >= m_nScrollDelay) {
        if (horz != kNoScroll)
            ::SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(horz, 0), 0);
        // The first message runs the view's code, which may have destroyed the window.
        if (vert != kNoScroll && IsWindow(hwnd))
            ::SendMessageA(hwnd, WM_VSCROLL, MAKEWPARAM(vert, 0), 0);
        m_dwLastTick = now;
        m_nScrollDelay = interval;
    }
    return DROPEFFECT_SCROLL | EffectOfKeys(dwKeyState);
}
