// The host window of controls: controls made by name or from a stream, the host's messages and
// connections to a control's events.

#include <atlhost.h>
#include <exdisp.h>
#include <objbase.h>
#include <wmp.h>

#include <gtest/gtest.h>
#include <platform/ComObject.h>

#include <cstring>
#include <string>

namespace {

// {7A1C0D5E-3B2F-4E61-8C9D-0F1E2D3C4B5A}
constexpr CLSID kAxTestControlId = {
    0x7A1C0D5E, 0x3B2F, 0x4E61, {0x8C, 0x9D, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A}};
// Differs from kAxTestControlId only in its first field, which ends in 5F instead of 5E, so mixing
// up the two makes FindConnectionPoint fail.
constexpr IID kAxTestEventsId = {
    0x7A1C0D5F, 0x3B2F, 0x4E61, {0x8C, 0x9D, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A}};

// Raised by the control's constructor and lowered by its destructor, so a leaked reference shows
// as a count above 0. The tests compare absolute values, so each has to leave it at 0 for the
// next.
int g_axLiveControls = 0;

/// A control with a persisted text and one connection point.
class CAxTestControl final
    : public platform::ComObject<IPersistStreamInit, IConnectionPointContainer, IConnectionPoint>
{
public:
    CAxTestControl() { ++g_axLiveControls; }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override
    {
        *pClassID = kAxTestControlId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    // Takes at most 63 bytes in a single read and keeps exactly the number read. An empty or spent
    // stream gives 0 bytes and fails, which the stream test uses to provoke a failed load.
    HRESULT STDMETHODCALLTYPE Load(IStream* pStm) override
    {
        char buffer[64] = {};
        ULONG read = 0;
        pStm->Read(buffer, sizeof buffer - 1, &read);
        if (read == 0)
            return E_FAIL;
        m_state.assign(buffer, read);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(IStream* pStm, BOOL) override
    {
        return pStm->Write(m_state.data(), static_cast<ULONG>(m_state.size()), nullptr);
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitNew() override
    {
        // A marker that tells a control initialised afresh from one that got its text through
        // Load.
        m_state = "new";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        *ppCP = nullptr;
        // The control is its own connection point, so a match returns this object with a reference
        // added for the caller.
        if (!IsEqualIID(riid, kAxTestEventsId))
            return CONNECT_E_NOCONNECTION;
        *ppCP = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override
    {
        *pIID = kAxTestEventsId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        // There is room for one sink, which is held by a reference until Unadvise or the
        // destructor. The cookie is always 42, so tests can check both the right value and a wrong
        // one.
        if (m_pSink)
            return CONNECT_E_ADVISELIMIT;
        m_pSink = pUnkSink;
        m_pSink->AddRef();
        *pdwCookie = 42;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override
    {
        if (dwCookie != 42 || !m_pSink)
            return CONNECT_E_NOCONNECTION;
        m_pSink->Release();
        m_pSink = nullptr;
        return S_OK;
    }

    std::string m_state;
    IUnknown* m_pSink = nullptr;

private:
    ~CAxTestControl() override
    {
        if (m_pSink)
            m_pSink->Release();
        --g_axLiveControls;
    }
};

HRESULT AxMakeTestControl(REFIID riid, void** ppv)
{
    // The object starts with one reference; after the Release only the caller's from
    // QueryInterface remains, or the control is destroyed if the query failed.
    auto* pControl = new CAxTestControl;
    const HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}

/// A sink that only counts its references.
class CAxTestSink final : public platform::ComObject<IDispatch>
{
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return S_OK;
    }
    // Reads the count through the return value of Release: a sink with one owner goes up to 2 and
    // back, and 1 is returned.
    ULONG References()
    {
        AddRef();
        return Release();
    }
};

class AxWindowTest : public ::testing::Test
{
protected:
    AxWindowTest()
    {
        // A window class can be registered only once per process under one name, while the fixture
        // is constructed for each test, so the result is kept in a static.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "AxWindowTestParent";
            return RegisterClassA(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        // The parent has to be visible: IsWindowVisible also looks at the ancestors, and a child
        // shown in a hidden parent would still count as hidden.
        m_hParent = CreateWindowExA(0, "AxWindowTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        platform::RegisterComClass(kAxTestControlId, "Nodara.AxTestControl", &AxMakeTestControl);
    }
    ~AxWindowTest() override
    {
        platform::UnregisterComClass(kAxTestControlId);
        DestroyWindow(m_hParent);
    }
    HWND m_hParent = nullptr;
};

TEST_F(AxWindowTest, ControlsOfThisSystemAreNotAvailableAndLeaveTheWindowEmpty)
{
    // Covers class ids in both letter cases, a program name that is not registered and an empty
    // text.
    const char* const names[] = {"{6BF52A52-394A-11D3-B153-00C04F79FAA6}",
                                 "{D27CDB6E-AE6D-11CF-96B8-444553540000}",
                                 "{8856f961-340a-11d0-a96b-00c04fd705a2}", "No.Such.Control", ""};
    for (const char* name : names) {
        CAxWindow window;
        ASSERT_NE(window.Create(m_hParent, {5, 6, 105, 56}, name, WS_CHILD | WS_VISIBLE), nullptr)
            << name;
        // Starts from a non-null value, so the check below proves that a failed query writes null
        // instead of leaving the pointer alone.
        IUnknown* pControl = reinterpret_cast<IUnknown*>(0x1);
        EXPECT_EQ(window.QueryControl(IID_IUnknown, reinterpret_cast<void**>(&pControl)), E_FAIL)
            << name;
        EXPECT_EQ(pControl, nullptr);
        EXPECT_EQ(SendMessageA(window.m_hWnd, RegisterWindowMessageA(WM_ATLGETCONTROL_NAME), 0, 0),
                  0);
        // The host answers all the same, and says why a control does not come.
        IAxWinHostWindow* pHost = nullptr;
        ASSERT_EQ(window.QueryHost(&pHost), S_OK) << name;
        const std::u16string wide(name, name + std::strlen(name));
        // An empty name is a bad argument, while a well-formed name without a registered class is
        // reported as such.
        EXPECT_EQ(pHost->CreateControl(wide.c_str(), window.m_hWnd, nullptr),
                  *name ? REGDB_E_CLASSNOTREG : E_INVALIDARG)
            << name;
        pHost->Release();
        EXPECT_TRUE(window.DestroyWindow());
        EXPECT_EQ(window.m_hWnd, nullptr);
    }
    // A window that is gone, or one of another class, hosts nothing.
    IUnknown* pAny = nullptr;
    EXPECT_EQ(AtlAxGetControl(m_hParent, &pAny), E_FAIL);
    EXPECT_EQ(AtlAxGetHost(nullptr, &pAny), E_FAIL);
    // With both arguments null the missing output pointer is reported, not the missing window.
    EXPECT_EQ(AtlAxGetControl(nullptr, nullptr), E_POINTER);
}

TEST_F(AxWindowTest, AWindowTextNamingARegisteredControlMakesItUntilTheWindowGoes)
{
    // The same control in three spellings: its class id in upper and lower case, and its program
    // name in lower case although it was registered with capitals. Lookup must ignore case in both
    // forms.
    const char* const names[] = {"{7A1C0D5E-3B2F-4E61-8C9D-0F1E2D3C4B5A}",
                                 "{7a1c0d5e-3b2f-4e61-8c9d-0f1e2d3c4b5a}", "nodara.axtestcontrol"};
    for (const char* name : names) {
        CAxWindow window;
        ASSERT_NE(window.Create(m_hParent, {0, 0, 50, 40}, name, WS_CHILD), nullptr);
        EXPECT_EQ(g_axLiveControls, 1) << name;
        IPersistStreamInit* pPersist = nullptr;
        ASSERT_EQ(window.QueryControl(&pPersist), S_OK) << name;
        // The downcast holds because the factory registered for this class id makes only
        // CAxTestControl objects.
        EXPECT_EQ(static_cast<CAxTestControl*>(pPersist)->m_state, "new");
        IUnknown* pSame = nullptr;
        ASSERT_EQ(AtlAxGetControl(window.m_hWnd, &pSame), S_OK);
        // Asking the window by either route must give the same object, not a second control.
        EXPECT_EQ(pSame, static_cast<IUnknown*>(static_cast<IPersistStreamInit*>(pPersist)));
        pSame->Release();
        // Both references taken here are given back before the window goes; otherwise the control
        // would outlive it and the count below would stay at 1.
        pPersist->Release();
        EXPECT_FALSE(window.IsWindowVisible());
        window.ShowWindow(SW_SHOW);
        EXPECT_TRUE(window.IsWindowVisible());
        window.DestroyWindow();
        EXPECT_EQ(g_axLiveControls, 0) << name;
    }
}

TEST_F(AxWindowTest, AControlMadeFromAStreamReadsItsStateAndAFailedReadLeavesNoControl)
{
    CAxWindow window;
    // A null name makes the host window without a control, leaving it to CreateControl below.
    ASSERT_NE(window.Create(m_hParent, {0, 0, 50, 40}, nullptr, WS_CHILD), nullptr);
    IStream* pStream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &pStream), S_OK);
    pStream->Write("kept state", 10, nullptr);
    // Writing the 10 bytes left the stream position at their end, so it goes back to the start for
    // Load to find them.
    LARGE_INTEGER start{};
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(window.CreateControl(u"{7A1C0D5E-3B2F-4E61-8C9D-0F1E2D3C4B5A}", pStream), S_OK);
    IPersistStreamInit* pPersist = nullptr;
    ASSERT_EQ(window.QueryControl(&pPersist), S_OK);
    EXPECT_EQ(static_cast<CAxTestControl*>(pPersist)->m_state, "kept state");
    // Released now so that the window holds the last reference and the next CreateControl really
    // destroys this control.
    pPersist->Release();

    // The stream is spent: the new control cannot load and the old one went before.
    EXPECT_EQ(window.CreateControl(u"{7A1C0D5E-3B2F-4E61-8C9D-0F1E2D3C4B5A}", pStream), E_FAIL);
    EXPECT_EQ(g_axLiveControls, 0);
    EXPECT_EQ(window.QueryControl(&pPersist), E_FAIL);
    pStream->Release();
    window.DestroyWindow();
}

TEST_F(AxWindowTest, AdviseConnectsASinkToTheNamedEventsOnly)
{
    IUnknown* pControl = nullptr;
    ASSERT_EQ(AxMakeTestControl(IID_IUnknown, reinterpret_cast<void**>(&pControl)), S_OK);
    auto* pSink = new CAxTestSink;
    // A value that is neither 0 nor 42, so the check after the failed call shows that the cookie
    // was reset.
    DWORD cookie = 7;
    EXPECT_EQ(AtlAdvise(pControl, pSink, IID_IWMPEvents, &cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(AtlAdvise(nullptr, pSink, kAxTestEventsId, &cookie), E_INVALIDARG);
    ASSERT_EQ(AtlAdvise(pControl, pSink, kAxTestEventsId, &cookie), S_OK);
    EXPECT_EQ(cookie, 42u);
    // One reference belongs to this test and one to the control, taken in Advise.
    EXPECT_EQ(pSink->References(), 2u);
    // A wrong cookie must leave the sink connected, which the successful call with the right one
    // then confirms.
    EXPECT_EQ(AtlUnadvise(pControl, kAxTestEventsId, 41), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(AtlUnadvise(pControl, kAxTestEventsId, cookie), S_OK);
    EXPECT_EQ(pSink->References(), 1u);
    // An object that fires no events at all.
    EXPECT_EQ(AtlAdvise(pSink, pSink, kAxTestEventsId, &cookie), E_NOINTERFACE);
    pSink->Release();
    pControl->Release();
    EXPECT_EQ(g_axLiveControls, 0);
}

} // namespace
