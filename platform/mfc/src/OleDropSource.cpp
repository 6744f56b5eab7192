/*
 * Supplies the source side of an OLE drag. OnBeginDrag runs its own message loop to decide whether
 * a press of the mouse becomes a drag; during the drag, OLE calls the inner IDropSource object,
 * which passes each call to its owner. The owner's answers steer the drag and the cursor.
 */
#include <afxole.h>

#include <platform/Failure.h>

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

class COleDropSource::XDropSource final : public IDropSource
{
public:
    explicit XDropSource(COleDropSource* pOwner)
        : m_pOwner(pOwner)
    {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // No AddRef is needed on success because the count is constant.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *ppv = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as its owner, whoever holds it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override
    {
        // A C++ exception must not cross the COM boundary. A failure here ends the drag without a
        // drop; in GiveFeedback it only brings back the default cursors.
        try {
            return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
        } catch (...) {
            platform::ReportFailure("COleDropSource::QueryContinueDrag");
            return DRAGDROP_S_CANCEL;
        }
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override
    {
        try {
            return m_pOwner->GiveFeedback(dwEffect);
        } catch (...) {
            platform::ReportFailure("COleDropSource::GiveFeedback");
            return DRAGDROP_S_USEDEFAULTCURSORS;
        }
    }

private:
    COleDropSource* m_pOwner;
};

COleDropSource::COleDropSource()
    : m_pDropSource(new XDropSource(this))
{}

COleDropSource::~COleDropSource()
{
    // Deleted directly, since Release frees nothing. Pointers from GetIDropSource are dead after
    // this.
    delete m_pDropSource;
}

LPDROPSOURCE COleDropSource::GetIDropSource()
{
    return m_pDropSource;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancel is tested before drop, so Escape wins even if the button is released at the same
    // moment.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// Returns TRUE once the mouse leaves m_rectStartDrag or moves after the delay has passed, and
// FALSE if the button is released or Escape is pressed first.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    // Without a window the mouse is followed over our windows only.
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    m_bDragStarted = FALSE;
    if (hwnd)
        SetCapture(hwnd);
    // Message times, not the clock: the delay is measured on the input that shows it.
    const auto start = static_cast<DWORD>(GetMessageTime());
    BOOL begin = FALSE;
    for (;;) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // The loop has taken WM_QUIT from the queue; posting it again lets the outer loop end
            // too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP
            || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            break;
        if (msg.message == WM_MOUSEMOVE) {
            // msg.pt is in screen coordinates, so the rectangle must be as well. The unsigned
            // difference stays right when the tick count wraps.
            if (!m_rectStartDrag.PtInRect(msg.pt) || msg.time - start >= DD_DEFDRAGDELAY) {
                begin = TRUE;
                break;
            }
            continue;
        }
        // Other keys are swallowed while the decision is open.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Capture may have moved to another window during dispatch, so it is released only if still
    // held here.
    if (hwnd && GetCapture() == hwnd)
        ReleaseCapture();
    m_bDragStarted = begin;
    return begin;
}
