/*
 * Hosts one COM control in each window of its own class and lets callers reach that control, or
 * its host, from the window handle. WM_CREATE makes a host object, keeps it in the window's user
 * data and creates the control named by the window's text. Two registered messages ask the window
 * for a bare pointer, and the asker turns it into a counted reference by QueryInterface.
 * WM_DESTROY releases the control and the window's reference to the host. AtlAxWinInit must
 * succeed before such a window can be created; CAxWindow::Create calls it itself.
 */
#include <atlhost.h>
#include <objbase.h>

#include <platform/ComObject.h>

#include <mutex>
#include <string>

namespace {

// The system picks this id at run time, the same for everyone who registers the name, so the
// window procedure has to compare it with an if, not a case label.
UINT AxGetControlMessage()
{
    static const UINT message = RegisterWindowMessageA(WM_ATLGETCONTROL_NAME);
    return message;
}

UINT AxGetHostMessage()
{
    static const UINT message = RegisterWindowMessageA(WM_ATLGETHOST_NAME);
    return message;
}

/// The host of one window: holds its control with a reference until the window goes.
class CAxHostWindow final : public platform::ComObject<IAxWinHostWindow>
{
public:
    explicit CAxHostWindow(HWND hWnd)
        : m_hWnd(hWnd)
    {}

    HRESULT STDMETHODCALLTYPE CreateControl(LPCOLESTR lpTricsData, HWND hWnd,
                                            IStream* pStream) override
    {
        if (hWnd && hWnd != m_hWnd)
            return E_INVALIDARG;
        // The old control goes before the new name is read, so a failure below leaves the host
        // empty, not with its former control.
        ReleaseControl();
        if (!lpTricsData || !*lpTricsData)
            return E_INVALIDARG;
        CLSID clsid = GUID_NULL;
        if (FAILED(CLSIDFromString(lpTricsData, &clsid)))
            return REGDB_E_CLASSNOTREG;
        IUnknown* pControl = nullptr;
        HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&pControl));
        if (FAILED(hr))
            return hr;
        // A control that keeps its state in a stream is given a state before use: loaded from the
        // stream, or by InitNew when there is none. A control without this interface is taken as
        // it is.
        IPersistStreamInit* pPersist = nullptr;
        if (SUCCEEDED(pControl->QueryInterface(IID_IPersistStreamInit,
                                               reinterpret_cast<void**>(&pPersist)))) {
            hr = pStream ? pPersist->Load(pStream) : pPersist->InitNew();
            pPersist->Release();
            if (FAILED(hr)) {
                pControl->Release();
                return hr;
            }
        }
        m_pControl = pControl;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryControl(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        return m_pControl ? m_pControl->QueryInterface(riid, ppvObject) : E_NOINTERFACE;
    }

    IUnknown* Control() const { return m_pControl; }

    void ReleaseControl()
    {
        if (m_pControl)
            m_pControl->Release();
        m_pControl = nullptr;
    }

private:
    ~CAxHostWindow() override { ReleaseControl(); }

    HWND m_hWnd;
    IUnknown* m_pControl = nullptr;
};

CAxHostWindow* AxHostOf(HWND hWnd)
{
    return reinterpret_cast<CAxHostWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

std::u16string AxWideText(const char* psz)
{
    std::u16string wide;
    // The source length -1 makes the count include the terminator: "abc" gives 4, so the string is
    // sized to 4 for the conversion and then cut to 3. A count of 1 is an empty text and 0 a
    // failure; both return an empty string.
    const int length = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (length > 1) {
        wide.resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), length);
        wide.resize(static_cast<size_t>(length - 1));
    }
    return wide;
}

LRESULT CALLBACK AxHostWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* pHost = new CAxHostWindow(hWnd);
        // Stored before the control is created, so that a lookup sent to the window during the
        // creation already finds the host.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pHost));
        const auto* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (pCreate && pCreate->lpszName && *pCreate->lpszName) {
            // A control that is not available leaves the window empty, not uncreated.
            pHost->CreateControl(reinterpret_cast<LPCOLESTR>(AxWideText(pCreate->lpszName).c_str()),
                                 hWnd, nullptr);
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        if (CAxHostWindow* pHost = AxHostOf(hWnd)) {
            // Cleared first, so that a lookup arriving while the control shuts down gets null. The
            // control is released separately because a caller of AtlAxGetHost may still hold the
            // host.
            SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
            pHost->ReleaseControl();
            pHost->Release();
        }
        return 0;
    }
    if (message == AxGetControlMessage()) {
        CAxHostWindow* pHost = AxHostOf(hWnd);
        return reinterpret_cast<LRESULT>(pHost ? pHost->Control() : nullptr);
    }
    if (message == AxGetHostMessage()) {
        // The receiver reads the result as an IUnknown pointer, so the cast to that base has to
        // come before the value becomes an integer.
        return reinterpret_cast<LRESULT>(static_cast<IUnknown*>(AxHostOf(hWnd)));
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// The window only lends its pointer; QueryInterface adds the reference that the caller must
// release. An empty host, or a window that does not know the message and answers 0, gives E_FAIL.
HRESULT AxQueryThrough(HWND hWnd, UINT message, REFIID iid, void** ppUnk)
{
    if (!ppUnk)
        return E_POINTER;
    *ppUnk = nullptr;
    if (!hWnd || !IsWindow(hWnd))
        return E_FAIL;
    auto* pUnknown = reinterpret_cast<IUnknown*>(SendMessageA(hWnd, message, 0, 0));
    if (!pUnknown)
        return E_FAIL;
    return pUnknown->QueryInterface(iid, ppUnk);
}

// The caller releases the point it gets; the container serves only for the search.
HRESULT AxConnectionPoint(IUnknown* pUnkCP, const IID& riid, IConnectionPoint** ppPoint)
{
    if (!pUnkCP)
        return E_INVALIDARG;
    IConnectionPointContainer* pContainer = nullptr;
    HRESULT hr = pUnkCP->QueryInterface(IID_IConnectionPointContainer,
                                        reinterpret_cast<void**>(&pContainer));
    if (FAILED(hr))
        return hr;
    hr = pContainer->FindConnectionPoint(riid, ppPoint);
    pContainer->Release();
    return hr;
}

} // namespace

BOOL AtlAxWinInit()
{
    // Runs once; a failed registration is remembered too and fails later calls.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = AxHostWindowProc;
        wc.lpszClassName = CAxWindowClassName;
        return RegisterClassA(&wc) != 0;
    }();
    AxGetControlMessage();
    AxGetHostMessage();
    return registered ? TRUE : FALSE;
}

HRESULT AtlAxGetControl(HWND h, IUnknown** pp)
{
    return AxQueryThrough(h, AxGetControlMessage(), IID_IUnknown, reinterpret_cast<void**>(pp));
}

HRESULT AtlAxGetHost(HWND h, IUnknown** pp)
{
    return AxQueryThrough(h, AxGetHostMessage(), IID_IUnknown, reinterpret_cast<void**>(pp));
}

HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& riid, LPDWORD pdw)
{
    if (!pdw)
        return E_POINTER;
    *pdw = 0;
    IConnectionPoint* pPoint = nullptr;
    HRESULT hr = AxConnectionPoint(pUnkCP, riid, &pPoint);
    if (FAILED(hr))
        return hr;
    hr = pPoint->Advise(pUnk, pdw);
    pPoint->Release();
    return hr;
}

HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& riid, DWORD dw)
{
    IConnectionPoint* pPoint = nullptr;
    HRESULT hr = AxConnectionPoint(pUnkCP, riid, &pPoint);
    if (FAILED(hr))
        return hr;
    hr = pPoint->Unadvise(dw);
    pPoint->Release();
    return hr;
}

HWND CAxWindow::Create(HWND hWndParent, const RECT& rect, LPCSTR pszName, DWORD dwStyle,
                       DWORD dwExStyle)
{
    if (!AtlAxWinInit())
        return nullptr;
    // The name travels as the window text, so WM_CREATE has already tried to make the control when
    // this call returns. Edges become sizes: left 10 and right 110 give a width of 100.
    m_hWnd = CreateWindowExA(dwExStyle, CAxWindowClassName, pszName ? pszName : "", dwStyle,
                             rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             hWndParent, nullptr, nullptr, nullptr);
    return m_hWnd;
}

BOOL CAxWindow::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    const BOOL result = ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return result;
}

BOOL CAxWindow::ShowWindow(int nCmdShow) const
{
    return m_hWnd ? ::ShowWindow(m_hWnd, nCmdShow) : FALSE;
}

BOOL CAxWindow::IsWindowVisible() const
{
    return m_hWnd ? ::IsWindowVisible(m_hWnd) : FALSE;
}

HRESULT CAxWindow::QueryControl(REFIID iid, void** ppUnk) const
{
    return AxQueryThrough(m_hWnd, AxGetControlMessage(), iid, ppUnk);
}

HRESULT CAxWindow::QueryHost(REFIID iid, void** ppUnk) const
{
    return AxQueryThrough(m_hWnd, AxGetHostMessage(), iid, ppUnk);
}

HRESULT CAxWindow::CreateControl(LPCOLESTR pszName, IStream* pStream,
                                 IUnknown** ppUnkContainer) const
{
    if (ppUnkContainer)
        *ppUnkContainer = nullptr;
    IAxWinHostWindow* pHost = nullptr;
    HRESULT hr = QueryHost(&pHost);
    if (FAILED(hr))
        return hr;
    hr = pHost->CreateControl(pszName, m_hWnd, pStream);
    pHost->Release();
    return hr;
}
