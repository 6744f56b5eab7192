// Media players, Flash movies and web browsers hosted in windows of their own: their settings,
// both stored forms and scripting without a control (no control is installed on this system),
// and the life cycle with fake controls registered in the control host.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/ActiveXObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/EventHandler.h>
#include <Px8ImpExp/EventNotify.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/IExplorerObject.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Vault/BinStorageManager.h>

#include <atlhost.h>
#include <exdisp.h>
#include <objbase.h>
#include <oleauto.h>
#include <wmp.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns a BSTR handed out by a property getter into a narrow string and frees it, so the caller
// must own the text and may not use it afterwards. The copy into result is complete before the
// free.
std::string HostedText(BSTR text)
{
    std::string result = CString(text).GetString();
    SysFreeString(text);
    return result;
}

// Widens byte by byte, which gives the right characters for ASCII only. The class ids, mode words
// and member names that pass through here are plain ASCII.
std::u16string HostedWide(const char* psz)
{
    return std::u16string(psz, psz + std::strlen(psz));
}

/// The kind's own bytes in a list record: after its length, class id and version.
std::vector<BYTE> HostedKindData(const std::vector<BYTE>& record, const GUID& kindId,
                                 WORD* pVersion = nullptr)
{
    // The scan starts at 4 because the length stands in the four bytes before the class id. It
    // ends where an id and its two-byte version, 16 + 2 = 18 bytes, no longer fit. Moving one byte
    // at a time means the fields in front of the kind's block need not be understood.
    for (size_t at = 4; at + 18 <= record.size(); ++at) {
        if (std::memcmp(&record[at], &kindId, sizeof(GUID)) != 0)
            continue;
        // This length counts the kind's data alone, without the id and version, so the data runs
        // from at + 18 to at + 18 + length.
        DWORD length = 0;
        std::memcpy(&length, &record[at - 4], 4);
        if (pVersion)
            std::memcpy(pVersion, &record[at + 16], 2);
        const size_t start = at + 18;
        return std::vector<BYTE>(record.begin() + static_cast<long>(start),
                                 record.begin() + static_cast<long>(start + length));
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so a value still has to be returned.
    ADD_FAILURE() << "no kind record";
    return {};
}

/// Replaces the kind's bytes in a list record, fixing both lengths.
std::vector<BYTE> HostedWithKindData(std::vector<BYTE> record, const GUID& kindId,
                                     const std::vector<BYTE>& data)
{
    // The same search as in HostedKindData, with the first match winning. The record came in by
    // value, so the caller's copy is unchanged and can serve for several cases.
    for (size_t at = 4; at + 18 <= record.size(); ++at) {
        if (std::memcmp(&record[at], &kindId, sizeof(GUID)) != 0)
            continue;
        DWORD length = 0;
        std::memcpy(&length, &record[at - 4], 4);
        // Signed, because the new data may be the shorter one. A player's data with "clip.wmv"
        // takes 51 bytes and the same with "x.wav" takes 48, so delta is -3.
        const long delta = static_cast<long>(data.size()) - static_cast<long>(length);
        record.erase(record.begin() + static_cast<long>(at + 18),
                     record.begin() + static_cast<long>(at + 18 + length));
        record.insert(record.begin() + static_cast<long>(at + 18), data.begin(), data.end());
        // Erasing and inserting touched only bytes from at + 18 on, so the length field is still
        // at at - 4 and can be set outright to the new size.
        const DWORD newLength = static_cast<DWORD>(data.size());
        std::memcpy(&record[at - 4], &newLength, 4);
        DWORD total = 0;
        std::memcpy(&total, &record[0], 4);
        // The length at the front takes in more than the kind's data, so it is shifted by the
        // difference instead of being replaced. Left as it was, it would disagree with the bytes
        // that follow.
        total = static_cast<DWORD>(static_cast<long>(total) + delta);
        std::memcpy(&record[0], &total, 4);
        return record;
    }
    ADD_FAILURE() << "no kind record";
    return record;
}

/// The record ending keep bytes into the kind's own data.
std::vector<BYTE> HostedCutInKind(std::vector<BYTE> record, const GUID& kindId, size_t keep)
{
    for (size_t at = 4; at + 18 <= record.size(); ++at) {
        if (std::memcmp(&record[at], &kindId, sizeof(GUID)) == 0) {
            // Only the tail goes; both lengths still claim the full data, so a reader runs out of
            // bytes inside a field. For this to be a cut, keep has to be smaller than the kind's
            // data.
            record.resize(at + 18 + keep);
            return record;
        }
    }
    ADD_FAILURE() << "no kind record";
    return record;
}

/// Little-endian bytes of a record being built by hand.
class HostedBytes
{
public:
    HostedBytes& U8(BYTE v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    // The bytes are taken as they lie in memory, so the little-endian order is that of the machine
    // running the tests.
    HostedBytes& I16(short v) { return Raw(&v, 2); }
    HostedBytes& I32(int v) { return Raw(&v, 4); }
    HostedBytes& U32(unsigned v) { return Raw(&v, 4); }
    // A 16-bit length and then the characters, with no terminator: "clip.wmv" becomes 8, 0 and
    // eight letters, ten bytes in all.
    HostedBytes& Str(const char* psz)
    {
        const auto length = static_cast<unsigned short>(std::strlen(psz));
        Raw(&length, 2);
        return Raw(psz, length);
    }
    // Four 16-bit values, eight bytes. The offsets into the kinds' data used further down start
    // with these eight.
    HostedBytes& Rect(short l, short t, short r, short b) { return I16(l).I16(t).I16(r).I16(b); }
    // Returns a reference into the builder. Called on a temporary, as many tests do, it is good
    // only until the end of that full expression.
    const std::vector<BYTE>& Get() const { return m_bytes; }

private:
    // Returning the builder itself is what lets the writers be chained into one expression that
    // reads like the record's layout.
    HostedBytes& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    std::vector<BYTE> m_bytes;
};

// ---- fake controls ----------------------------------------------------------------------

std::vector<std::string> g_hostedCalls;
// Goes up in the fakes' constructor and down in their destructor. The fixture does not reset it,
// so a control that one test fails to release also upsets the zero checks of later tests in the
// same run.
int g_hostedLiveControls = 0;

/// Reference counting, IDispatch by name over a property table and one connection point.
class CHostedFakeBase : public IConnectionPointContainer, public IConnectionPoint
{
public:
    CHostedFakeBase() { ++g_hostedLiveControls; }
    // Virtual because Release deletes through the base class. A sink that is still connected is
    // released here, so a control that dies without an Unadvise does not keep its sink alive.
    virtual ~CHostedFakeBase()
    {
        if (m_pSink)
            m_pSink->Release();
        --g_hostedLiveControls;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count goes into a local first, because m_refs no longer exists once the object
        // has deleted itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    // The control is its own connection point. The pointer handed out therefore counts on the
    // control and keeps the whole fake alive until the caller releases it.
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        *ppCP = nullptr;
        if (!IsEqualIID(riid, m_eventsId))
            return CONNECT_E_NOCONNECTION;
        *ppCP = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override
    {
        *pIID = m_eventsId;
        return S_OK;
    }
    // Takes one sink at a time and refuses a second until Unadvise has cleared m_pSink. The
    // pointer kept is the one QueryInterface returned, already counted, so there is no AddRef here
    // and one Release in Unadvise or the destructor.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        if (m_pSink)
            return CONNECT_E_ADVISELIMIT;
        // A real connection point asks the sink for the events' interface.
        if (FAILED(pUnkSink->QueryInterface(m_eventsId, reinterpret_cast<void**>(&m_pSink)))
            && FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pSink))))
            return CONNECT_E_CANNOTCONNECT;
        *pdwCookie = 77;
        // Logged only after the sink has been accepted, so "advise" in the list stands for a real
        // connection and its place shows what happened before it.
        g_hostedCalls.push_back("advise");
        return S_OK;
    }
    // Both the cookie and a connected sink are needed. A second Unadvise, or one with a cookie
    // other than the 77 given by Advise, fails and logs nothing.
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override
    {
        if (dwCookie != 77 || !m_pSink)
            return CONNECT_E_NOCONNECTION;
        m_pSink->Release();
        m_pSink = nullptr;
        g_hostedCalls.push_back("unadvise");
        return S_OK;
    }
    /// Fires an event at the sink through its IDispatch.
    HRESULT Fire(DISPID id, std::vector<VARIANT> args)
    {
        // The sink may have been kept under the events' own interface, so IDispatch is asked for
        // again. With no sink connected the result is E_FAIL, which tests use to show that nothing
        // was hooked. The arguments stand as in DISPPARAMS, last parameter first, and the caller
        // keeps ownership of strings inside them.
        IDispatch* pDispatch = nullptr;
        if (!m_pSink
            || FAILED(m_pSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
            return E_FAIL;
        DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        const HRESULT hr =
            pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        pDispatch->Release();
        return hr;
    }

    // Set in the constructor of each fake. FindConnectionPoint and Advise both go by it, so a sink
    // that looks for another events interface is not connected.
    IID m_eventsId = GUID_NULL;
    IUnknown* m_pSink = nullptr;

protected:
    // Starts at one for whoever called new. The HostedMake functions give that reference back
    // after their QueryInterface.
    ULONG m_refs = 1;
};

/// The media player: settings, controls and one medium with two markers.
class CHostedFakePlayer final : public CHostedFakeBase,
                                public IWMPPlayer2,
                                public IWMPSettings,
                                public IWMPControls,
                                public IWMPMedia
{
public:
    CHostedFakePlayer() { m_eventsId = IID_IWMPEvents; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // IUnknown, IDispatch and both player ids are answered with the same base pointer, so they
        // compare equal as one object. The settings, controls and medium are not answered here;
        // they are reached through their getters.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)
            || IsEqualIID(riid, IID_IWMPPlayer)
            || (IsEqualIID(riid, IID_IWMPPlayer2) && s_bPlayer2))
            *ppv = static_cast<IWMPPlayer2*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Each interface base brings its own AddRef and Release. These overrides lead all of them to
    // the one count in CHostedFakeBase.
    ULONG STDMETHODCALLTYPE AddRef() override { return CHostedFakeBase::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CHostedFakeBase::Release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names cannot be looked up and Invoke is not implemented, so the object has to drive this
    // player through its typed interfaces.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override
    {
        *p = m_url.AllocSysString();
        return S_OK;
    }
    // The "URL=" entry shows at which point the file is opened. Its place after the settings in
    // the expected list is part of what the life cycle test checks.
    HRESULT STDMETHODCALLTYPE put_URL(BSTR v) override
    {
        m_url = CString(v);
        g_hostedCalls.push_back("URL=" + std::string(m_url.GetString()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_controls(IWMPControls** pp) override
    {
        *pp = this;
        AddRef();
        return S_OK;
    }
    // With s_bSettings off there is no settings object, so auto start, volume, balance and play
    // count cannot be handed over. The second case of the life cycle test expects exactly those
    // entries to be absent.
    HRESULT STDMETHODCALLTYPE get_settings(IWMPSettings** pp) override
    {
        *pp = nullptr;
        if (!s_bSettings)
            return E_NOINTERFACE;
        *pp = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_currentMedia(IWMPMedia** pp) override
    {
        *pp = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_enableContextMenu(VARIANT_BOOL* p) override
    {
        *p = m_menu;
        return S_OK;
    }
    // VARIANT_BOOL is a signed 16-bit type and VARIANT_TRUE is -1, so a switched-on menu is logged
    // as "menu=-1". The stretch and auto start entries look the same for the same reason.
    HRESULT STDMETHODCALLTYPE put_enableContextMenu(VARIANT_BOOL v) override
    {
        m_menu = v;
        g_hostedCalls.push_back("menu=" + std::to_string(v));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_uiMode(BSTR* p) override
    {
        *p = m_mode.AllocSysString();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_uiMode(BSTR v) override
    {
        m_mode = CString(v);
        g_hostedCalls.push_back("uiMode=" + std::string(m_mode.GetString()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_stretchToFit(VARIANT_BOOL*) override { return E_NOTIMPL; }
    // Declared by IWMPPlayer2, which QueryInterface refuses while s_bPlayer2 is off. A "stretch"
    // entry therefore also shows that the newer interface was asked for and found.
    HRESULT STDMETHODCALLTYPE put_stretchToFit(VARIANT_BOOL v) override
    {
        g_hostedCalls.push_back("stretch=" + std::to_string(v));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_autoStart(VARIANT_BOOL* p) override
    {
        *p = m_autoStart;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_autoStart(VARIANT_BOOL v) override
    {
        m_autoStart = v;
        g_hostedCalls.push_back("autoStart=" + std::to_string(v));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_playCount(long* p) override
    {
        *p = m_settings["playCount"];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_playCount(long v) override { return Set("playCount", v); }
    HRESULT STDMETHODCALLTYPE get_volume(long* p) override
    {
        *p = m_settings["volume"];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_volume(long v) override { return Set("volume", v); }
    HRESULT STDMETHODCALLTYPE get_balance(long* p) override
    {
        *p = m_settings["balance"];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_balance(long v) override { return Set("balance", v); }
    HRESULT STDMETHODCALLTYPE play() override { return Control("play"); }
    HRESULT STDMETHODCALLTYPE stop() override { return Control("stop"); }
    HRESULT STDMETHODCALLTYPE pause() override { return Control("pause"); }
    // Markers count from one: 1 is "Intro" and 2 is "Chorus". Any other number is refused and
    // leaves *p as it was.
    HRESULT STDMETHODCALLTYPE getMarkerName(long number, BSTR* p) override
    {
        if (number < 1 || number > 2)
            return E_INVALIDARG;
        *p = SysAllocString(number == 1 ? u"Intro" : u"Chorus");
        return S_OK;
    }

    // These switches are static because the control is made inside the control host, where a test
    // has no instance to set up beforehand. They must be set before Show; the fixture puts them
    // back for the next test.
    static bool s_bSettings;
    static bool s_bPlayer2;
    static bool s_bControlsFail;
    // An uncounted pointer to the player made last. It is valid only while someone else holds that
    // control, so tests use it between Show and Remove. The other fakes keep theirs in the same
    // way.
    static CHostedFakePlayer* s_pLast;

private:
    // Keeps the value as well as logging it, so that a later getter returns what was put. That is
    // how the test sees a script's volume of 70 come back from the player.
    HRESULT Set(const char* name, long v)
    {
        m_settings[name] = v;
        g_hostedCalls.push_back(std::string(name) + "=" + std::to_string(v));
        return S_OK;
    }
    // The call is logged before its result is chosen, so a pause that is made to fail still
    // appears in the list.
    HRESULT Control(const char* name)
    {
        g_hostedCalls.push_back(name);
        return s_bControlsFail ? E_FAIL : S_OK;
    }

    CString m_url;
    CString m_mode = "full";
    VARIANT_BOOL m_menu = 0;
    VARIANT_BOOL m_autoStart = 0;
    // Read with operator[], so a setting that was never put reads as 0 instead of failing.
    std::map<std::string, long> m_settings;
};
bool CHostedFakePlayer::s_bSettings = true;
bool CHostedFakePlayer::s_bPlayer2 = true;
bool CHostedFakePlayer::s_bControlsFail = false;
CHostedFakePlayer* CHostedFakePlayer::s_pLast = nullptr;

// The factory given to RegisterComClass. New gives one reference, QueryInterface adds the
// caller's, and Release drops the first, leaving the caller as sole owner. If the interface is
// refused, the same Release destroys the fake.
HRESULT HostedMakePlayer(REFIID riid, void** ppv)
{
    auto* p = new CHostedFakePlayer;
    CHostedFakePlayer::s_pLast = p;
    const HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

/// Type information of a class (its implemented interfaces and their flags) or of an events
/// interface (its id and the names of its members).
class CHostedFakeTypeInfo final : public IClassTypeInfo
{
public:
    // One implemented interface with its flags. pInfo is an owned reference: the one that new gave
    // passes into this entry and is released together with the class information.
    struct Impl
    {
        INT flags;
        CHostedFakeTypeInfo* pInfo;
    };
    explicit CHostedFakeTypeInfo(const IID& id)
        : m_id(id)
    {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassTypeInfo)) {
            *ppv = static_cast<IClassTypeInfo*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            // The entries' references end here, once the last user of the class information is
            // gone. An events interface that a sink has taken with its own AddRef lives on.
            for (Impl& impl : m_impls)
                impl.pInfo->Release();
            delete this;
        }
        return left;
    }
    // Only the id is filled in; everything else in the attributes is zero. The block comes from
    // new and has to go back through ReleaseTypeAttr.
    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** pp) override
    {
        *pp = new TYPEATTR{};
        (*pp)->guid = m_id;
        return S_OK;
    }
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* p) override { delete p; }
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC**) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC*) override {}
    // Gives one name, the member's own, and no parameter names; the BSTR belongs to the caller. An
    // id missing from the table fails, and this is how the sink test produces an event without a
    // name.
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT, UINT* pcNames) override
    {
        const auto found = m_names.find(id);
        if (found == m_names.end())
            return TYPE_E_ELEMENTNOTFOUND;
        const std::u16string wide = HostedWide(found->second.c_str());
        names[0] = SysAllocString(wide.c_str());
        *pcNames = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID, BSTR*, BSTR*, DWORD*, BSTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* pFlags) override
    {
        if (index >= m_impls.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *pFlags = m_impls[index].flags;
        return S_OK;
    }
    // The handle is the index plus one, so that zero is never a valid handle. Entry 2 gets handle
    // 3, and GetRefTypeInfo takes the one off again to reach m_impls[2].
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* pRef) override
    {
        if (index >= m_impls.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *pRef = index + 1;
        return S_OK;
    }
    // Returns with a reference added for the caller. The out pointer is cleared first, so it is
    // null after a failure.
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp) override
    {
        *pp = nullptr;
        if (ref == 0 || ref > m_impls.size() || !m_impls[ref - 1].pInfo)
            return TYPE_E_ELEMENTNOTFOUND;
        *pp = m_impls[ref - 1].pInfo;
        (*pp)->AddRef();
        return S_OK;
    }

    IID m_id;
    std::vector<Impl> m_impls;
    std::map<MEMBERID, std::string> m_names;

private:
    ULONG m_refs = 1;
};

// {5C0E4A11-9D27-4F3B-A1C8-2E6D7F8091A2}: the events the fake Flash control fires.
constexpr IID kHostedFlashEvents = {
    0x5C0E4A11, 0x9D27, 0x4F3B, {0xA1, 0xC8, 0x2E, 0x6D, 0x7F, 0x80, 0x91, 0xA2}};
// {5C0E4A12-...}: a restricted source and a plain source listed around it.
constexpr IID kHostedFlashRestricted = {
    0x5C0E4A12, 0x9D27, 0x4F3B, {0xA1, 0xC8, 0x2E, 0x6D, 0x7F, 0x80, 0x91, 0xA2}};
// Listed behind the right source as a wrong choice. The sink test also uses it as an id that the
// sink must refuse.
constexpr IID kHostedFlashOther = {
    0x5C0E4A13, 0x9D27, 0x4F3B, {0xA1, 0xC8, 0x2E, 0x6D, 0x7F, 0x80, 0x91, 0xA2}};

/// The class information the fake Flash control gives: a default interface, a restricted
/// default source, the default source and another source, in that order.
CHostedFakeTypeInfo* HostedFlashClassInfo()
{
    // Each call builds a new set of objects. The caller receives the only reference to the class,
    // and the class holds those of its four entries.
    auto* pClass = new CHostedFakeTypeInfo(GUID_NULL);
    auto* pEvents = new CHostedFakeTypeInfo(kHostedFlashEvents);
    // The table gives the sink its event names: an event fired with id 150 arrives at the notify
    // as "FSCommand".
    pEvents->m_names = {{-609, "OnReadyStateChange"}, {150, "FSCommand"}};
    // The order is chosen to catch shortcuts. The first default entry is not a source, the first
    // source is restricted (7 is default 1 + source 2 + restricted 4), and the last source is not
    // the default. Only the third entry meets all the conditions.
    pClass->m_impls = {{IMPLTYPEFLAG_FDEFAULT, new CHostedFakeTypeInfo(IID_IDispatch)},
                       {7, new CHostedFakeTypeInfo(kHostedFlashRestricted)},
                       {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, pEvents},
                       {IMPLTYPEFLAG_FSOURCE, new CHostedFakeTypeInfo(kHostedFlashOther)}};
    return pClass;
}

/// The Flash control: properties by name, class information when asked to have it.
class CHostedFakeFlash final : public CHostedFakeBase, public IDispatch, public IProvideClassInfo
{
public:
    CHostedFakeFlash()
    {
        m_eventsId = kHostedFlashEvents;
        // The ids are the fake's own, 1 to 8. Callers have to obtain them through GetIDsOfNames,
        // since no header tells them.
        m_properties = {{"Movie", 1},      {"Loop", 2},       {"BackgroundColor", 3},
                        {"Quality", 4},    {"Playing", 5},    {"FrameNum", 6},
                        {"ReadyState", 7}, {"TotalFrames", 8}};
        // Values a read finds before anything was put: Playing 1, ReadyState 4, TotalFrames 120,
        // and 0 for the rest. Playing is 1 and not VARIANT_TRUE, so the object's getter has to
        // convert it.
        m_values[5] = 1;
        m_values[7] = 4;
        m_values[8] = 120;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // Without class information the fake can still be scripted and has a connection point, but
        // nobody can learn from it which events interface to connect.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
            *ppv = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IProvideClassInfo) && s_bClassInfo)
            *ppv = static_cast<IProvideClassInfo*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CHostedFakeBase::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CHostedFakeBase::Release(); }
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** pp) override
    {
        *pp = HostedFlashClassInfo();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Looks up only the first name, and with exact case. An unknown one gives DISP_E_UNKNOWNNAME,
    // the answer behind the "NoSuchThing" checks.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID,
                                            DISPID* ids) override
    {
        const std::string name = CString(names[0]).GetString();
        const auto found = m_properties.find(name);
        if (found == m_properties.end())
            return DISP_E_UNKNOWNNAME;
        ids[0] = found->second;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override
    {
        std::string name;
        // Turns the id back into its name so that the log stays readable. An id outside the table
        // leaves the name empty.
        for (const auto& [n, i] : m_properties)
            if (i == id)
                name = n;
        if (flags == DISPATCH_PROPERTYPUT) {
            // A property put has to carry its single value as the named argument
            // DISPID_PROPERTYPUT. A caller that leaves the name out is refused, so the object's
            // way of building the call is checked too.
            if (params->cArgs != 1 || params->cNamedArgs != 1
                || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            const VARIANT& v = params->rgvarg[0];
            // Text is logged but not kept, while numbers are logged and kept. Reading Movie back
            // would therefore give 0.
            if (v.vt == VT_BSTR) {
                g_hostedCalls.push_back(name + "=" + CString(v.bstrVal).GetString());
            } else {
                char text[32];
                // Hexadecimal keeps the bytes of a colour apart. The longest entry is
                // "BackgroundColor=0x" with 18 characters plus eight digits, 26 in all, which fits
                // the buffer with its terminator.
                std::snprintf(text, sizeof text, "%s=0x%X", name.c_str(),
                              static_cast<unsigned>(v.lVal));
                g_hostedCalls.push_back(text);
                m_values[id] = v.lVal;
            }
            return S_OK;
        }
        // Whatever is not a property put is answered as a read, with a VT_I4 result. An id that
        // has no value yet reads as 0.
        if (result) {
            VariantInit(result);
            result->vt = VT_I4;
            result->lVal = m_values[id];
        }
        return S_OK;
    }

    static bool s_bClassInfo;
    static CHostedFakeFlash* s_pLast;

private:
    std::map<std::string, DISPID> m_properties;
    std::map<DISPID, LONG> m_values;
};
bool CHostedFakeFlash::s_bClassInfo = true;
CHostedFakeFlash* CHostedFakeFlash::s_pLast = nullptr;

// Hands out the fake as HostedMakePlayer does, with the caller as only owner. The sink test also
// calls it directly, without a page or window.
HRESULT HostedMakeFlash(REFIID riid, void** ppv)
{
    auto* p = new CHostedFakeFlash;
    CHostedFakeFlash::s_pLast = p;
    const HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

/// The web browser: navigations recorded, the page object advised as its events sink.
class CHostedFakeBrowser final : public CHostedFakeBase, public IWebBrowser2
{
public:
    CHostedFakeBrowser() { m_eventsId = DIID_DWebBrowserEvents2; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // The browser is one object under IUnknown, IDispatch and IWebBrowser2, and a separate
        // base answers for the connection point container.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)
            || IsEqualIID(riid, IID_IWebBrowser2))
            *ppv = static_cast<IWebBrowser2*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CHostedFakeBase::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CHostedFakeBase::Release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }
    // Only the address is logged; the other four arguments are ignored. Nothing is loaded and no
    // event follows by itself, so tests fire the browser's events by hand.
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override
    {
        g_hostedCalls.push_back("navigate " + std::string(CString(url).GetString()));
        return S_OK;
    }

    static CHostedFakeBrowser* s_pLast;
};
CHostedFakeBrowser* CHostedFakeBrowser::s_pLast = nullptr;

HRESULT HostedMakeBrowser(REFIID riid, void** ppv)
{
    auto* p = new CHostedFakeBrowser;
    CHostedFakeBrowser::s_pLast = p;
    const HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

// A malformed id is reported together with its text, but the test goes on with whatever
// CLSIDFromString left in id.
CLSID HostedClassId(const char* pszText)
{
    CLSID id = GUID_NULL;
    const std::u16string wide = HostedWide(pszText);
    EXPECT_EQ(CLSIDFromString(wide.c_str(), &id), S_OK) << pszText;
    return id;
}

// {3D9A6B20-74E1-4C0F-B5A2-91C3E8D4F657}: a control that keeps a colour as its state, draws it
// and fires the Flash fake's events.
constexpr CLSID kHostedGenericId = {
    0x3D9A6B20, 0x74E1, 0x4C0F, {0xB5, 0xA2, 0x91, 0xC3, 0xE8, 0xD4, 0xF6, 0x57}};

// The state is the four bytes of m_color: Load and Save carry it through a stream and Draw makes
// it visible as pixels. The static switches take away drawing or saving. Class information is
// shared with the Flash fake, so event 150 is named "FSCommand" here as well.
class CHostedFakeGeneric final : public CHostedFakeBase,
                                 public IDispatch,
                                 public IProvideClassInfo,
                                 public IPersistStreamInit,
                                 public IViewObject
{
public:
    CHostedFakeGeneric() { m_eventsId = kHostedFlashEvents; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
            *ppv = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IProvideClassInfo))
            *ppv = static_cast<IProvideClassInfo*>(this);
        else if (IsEqualIID(riid, IID_IPersistStreamInit))
            *ppv = static_cast<IPersistStreamInit*>(this);
        else if (IsEqualIID(riid, IID_IViewObject) && s_bViewObject)
            *ppv = static_cast<IViewObject*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CHostedFakeBase::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CHostedFakeBase::Release(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** pp) override
    {
        *pp = HostedFlashClassInfo();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* p) override
    {
        *p = kHostedGenericId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
    // All four bytes have to arrive. "load" is logged only after that, so the entry shows that the
    // stored state was really read.
    HRESULT STDMETHODCALLTYPE Load(IStream* pStm) override
    {
        ULONG read = 0;
        if (FAILED(pStm->Read(&m_color, sizeof m_color, &read)) || read != sizeof m_color)
            return E_FAIL;
        g_hostedCalls.push_back("load");
        return S_OK;
    }
    // Fails before anything is written, so the stream holds no half-saved state.
    HRESULT STDMETHODCALLTYPE Save(IStream* pStm, BOOL) override
    {
        if (s_bSaveFails)
            return E_FAIL;
        return pStm->Write(&m_color, sizeof m_color, nullptr);
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // "new" in the list means that the control started without stored data, "load" that it was
    // given some. The tests tell the two ways of creation apart by this.
    HRESULT STDMETHODCALLTYPE InitNew() override
    {
        g_hostedCalls.push_back("new");
        return S_OK;
    }
    /// The colour over the bounds, with a white bar across the middle.
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc,
                                   LPCRECTL pBounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                   ULONG_PTR) override
    {
        // Draws the content aspect only and needs bounds. A refused call does not count in
        // s_nDraws.
        if (aspect != DVASPECT_CONTENT || !pBounds)
            return E_INVALIDARG;
        HBRUSH hBrush = CreateSolidBrush(m_color);
        FillRect(hdc, pBounds, hBrush);
        DeleteObject(hBrush);
        // Bounds from 10 to 70 give a middle of 40 and a bar over rows 37 to 42, because FillRect
        // leaves out the bottom edge. The bar ends four pixels before each side, so the control's
        // own colour shows there.
        const int middle = (pBounds->top + pBounds->bottom) / 2;
        const RECT bar = {pBounds->left + 4, middle - 3, pBounds->right - 4, middle + 3};
        FillRect(hdc, &bar, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Counts finished drawings. The fixture does not reset it, so a test takes the value
        // beforehand and compares with that.
        ++s_nDraws;
        return S_OK;
    }

    // RGB puts red into the lowest byte, so in memory and in the saved stream the bytes are red,
    // green, blue and zero.
    COLORREF m_color = RGB(0, 128, 255);
    static bool s_bViewObject;
    static bool s_bSaveFails;
    static int s_nDraws;
    static CHostedFakeGeneric* s_pLast;
};
bool CHostedFakeGeneric::s_bViewObject = true;
bool CHostedFakeGeneric::s_bSaveFails = false;
int CHostedFakeGeneric::s_nDraws = 0;
CHostedFakeGeneric* CHostedFakeGeneric::s_pLast = nullptr;

// Same ownership as in the other factories. s_pLast moves with each control made, so after a copy
// creates its own control it points at the copy's.
HRESULT HostedMakeGeneric(REFIID riid, void** ppv)
{
    auto* p = new CHostedFakeGeneric;
    CHostedFakeGeneric::s_pLast = p;
    const HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

// ---- the page ---------------------------------------------------------------------------

/// A view with a window for the controls' windows and a count of the timers asked for.
class CHostedTestView : public px8test::CPageTreeTestView
{
public:
    CHostedTestView()
        : CPageTreeTestView(nullptr)
    {
        // The initialiser of a local static runs once, at the first view, so the window class is
        // registered a single time however many tests create a view.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "HostedControlTestView";
            return RegisterClassA(&wc) != 0;
        }();
        (void)registered;
        // Created visible because IsWindowVisible is true for a child window only when its parents
        // are visible too. The tests ask that of the host windows.
        m_hWnd = CreateWindowExA(0, "HostedControlTestView", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    }
    ~CHostedTestView() override { DestroyWindow(m_hWnd); }
    HWND GetWindowHandle() override { return m_hWnd; }
    // The request is recorded and never carried out: no callback runs. Tests read from the list
    // who asked and with which period.
    long CreateTimer(CPx8TimerCallback* pCallback, DWORD period, int flag) override
    {
        m_timers.push_back({pCallback, period});
        return 0;
    }

    HWND m_hWnd = nullptr;
    std::vector<std::pair<CPx8TimerCallback*, DWORD>> m_timers;
};

// Makes a document with one page for each test and takes both down again. A test registers the
// fake it needs, creates objects with Make, calls Show to give them windows and usually Remove
// before it looks at the log. The order matters: a fake has to be registered before the object
// creates its control.
class HostedControlObjectTest : public px8test::PresentationTest
{
protected:
    HostedControlObjectTest()
    {
        m_factory.RegisterComFactoryClass<CMediaPlayerObject>(CMediaPlayerObject::kKindId);
        m_factory.RegisterComFactoryClass<CFlashObject>(CFlashObject::kKindId);
        m_factory.RegisterComFactoryClass<CIExplorerObject>(CIExplorerObject::kKindId);
        m_factory.RegisterComFactoryClass<CActiveXObject>(CActiveXObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("controls.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        // The log and the switches are statics that outlive a test, so they are put back here, and
        // a test that stops halfway cannot change the next one. The count of live controls is left
        // alone, since it has to return to zero by itself.
        g_hostedCalls.clear();
        CHostedFakePlayer::s_bSettings = true;
        CHostedFakePlayer::s_bPlayer2 = true;
        CHostedFakePlayer::s_bControlsFail = false;
        CHostedFakeFlash::s_bClassInfo = true;
        CHostedFakeGeneric::s_bViewObject = true;
        CHostedFakeGeneric::s_bSaveFails = false;
    }
    ~HostedControlObjectTest() override
    {
        // The windows go first, then the page is unprepared and released. m_view is a member and
        // is destroyed after this body, so the parent window still exists while its children are
        // removed.
        if (m_pPage) {
            if (m_bControls)
                m_pPage->RemoveWinCtrls(&m_view);
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        // Runs for each test, whether it registered a fake or not. Once the classes are gone, the
        // tests that expect no control do not find one left by an earlier test.
        for (const char* id : {CMediaPlayerObject::kControlId, CFlashObject::kControlId,
                               CIExplorerObject::kControlId})
            platform::UnregisterComClass(HostedClassId(id));
        platform::UnregisterComClass(kHostedGenericId);
    }
    template <class T> T* Make(const char* pszType, const char* pszName)
    {
        // The new object goes behind the present last one, which is found by name; on an empty
        // page there is no name and null is passed. The result is null if the created object is
        // not a T.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<T*>(m_pPage->CreateObject(pszType, pszName, pszAfter));
    }
    /// Prepares the page and makes the objects' windows.
    void Show()
    {
        m_pPage->PreparePage(&m_view);
        m_pPage->PrepareWinCtrls(&m_view);
        // Remembers that windows exist, so the destructor removes them if a test ends without
        // calling Remove.
        m_bControls = true;
    }
    void Remove()
    {
        m_pPage->RemoveWinCtrls(&m_view);
        // Cleared so that the destructor does not remove the windows a second time.
        m_bControls = false;
    }

    /// A grey page surface.
    CAdvSurface* Page(int width, int height)
    {
        // The grey is 200 in each channel, 0xC8C8C8 as a pixel. Tests look for it where nothing
        // should have been drawn.
        CAdvSurface* pSurface = m_manager.CreateAdvSurface(width, height, false);
        pSurface->Fill(nullptr, RGB(200, 200, 200), nullptr);
        return pSurface;
    }

    CDisplayManager m_manager;
    CPage* m_pPage = nullptr;
    CHostedTestView m_view;
    bool m_bControls = false;
};

// ---- media player -----------------------------------------------------------------------

TEST_F(HostedControlObjectTest, AMediaPlayerWithoutItsControlKeepsItsSettingsAndDoesNoHarm)
{
    auto* pPlayer = Make<CMediaPlayerObject>("MediaPlayer", "Player");
    ASSERT_NE(pPlayer, nullptr);
    // The values of a new player, before a script or a record has touched it. The record test
    // depends on them too, since it saves a player with only its file name and rectangle set.
    EXPECT_TRUE(pPlayer->GetAutoStart());
    EXPECT_EQ(pPlayer->GetPlayCount(), 1);
    EXPECT_EQ(pPlayer->GetVolume(), 100);
    EXPECT_EQ(pPlayer->GetBalance(), 0);
    EXPECT_FALSE(pPlayer->GetEnableContextMenu());
    EXPECT_STREQ(pPlayer->GetUiMode().c_str(), "Full");
    EXPECT_FALSE(pPlayer->AlphaSupport());
    EXPECT_FALSE(pPlayer->OpacitySupport());
    EXPECT_EQ(pPlayer->ShadowSupport(), 0);
    EXPECT_EQ(pPlayer->_MarkerHit(1), E_FAIL); // no view yet

    pPlayer->SetRect({10, 20, 330, 260});
    Show();
    ASSERT_NE(pPlayer->GetHostWindow(), nullptr);
    // The host window has to be a child of the view's window, or it would not move and vanish with
    // the page.
    EXPECT_EQ(GetParent(pPlayer->GetHostWindow()), m_view.m_hWnd);
    EXPECT_EQ(pPlayer->GetAdviseCookie(), 0u);

    // Player values: S_OK with nothing read or changed.
    LONG value = 55;
    // 55 is a value that none of the three getters would produce themselves, so finding it again
    // shows that the variable was left alone.
    for (auto get : {&CMediaPlayerObject::get_Volume, &CMediaPlayerObject::get_Balance,
                     &CMediaPlayerObject::get_PlayCount}) {
        EXPECT_EQ((pPlayer->*get)(&value), S_OK);
        EXPECT_EQ(value, 55);
    }
    // Without a player the put has nowhere to go: it succeeds, and the stored volume stays at 100
    // and auto start stays on.
    EXPECT_EQ(pPlayer->put_Volume(20), S_OK);
    EXPECT_EQ(pPlayer->put_AutoStart(VARIANT_FALSE), S_OK);
    EXPECT_EQ(pPlayer->GetVolume(), 100);
    EXPECT_TRUE(pPlayer->GetAutoStart());
    // A pointer that is deliberately not null, so the check below shows that the getter itself
    // wrote null.
    IDispatch* pControl = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(pPlayer->get_MPlayer(&pControl), S_OK);
    EXPECT_EQ(pControl, nullptr);
    BSTR text = nullptr;
    EXPECT_EQ(pPlayer->get_CurrentMarkerName(&text), E_FAIL);
    // The stored file name and mode still change.
    BSTR file = SysAllocString(u"media/song.mp3");
    EXPECT_EQ(pPlayer->put_FileName(file), S_OK);
    SysFreeString(file);
    ASSERT_EQ(pPlayer->get_FileName(&text), S_OK);
    EXPECT_EQ(HostedText(text), "media/song.mp3");
    // The mode is read from the player and not from the stored setting. Without a player the text
    // is empty even though "Full" is stored.
    ASSERT_EQ(pPlayer->get_uiMode(&text), S_OK);
    EXPECT_EQ(HostedText(text), "");
    // A number outside the known modes falls back to "full"; 1 stands for "mini", and 0 is shown
    // to be "none" in the scripting test.
    EXPECT_EQ(pPlayer->put_uiModeEnum(7), S_OK);
    EXPECT_STREQ(pPlayer->GetUiMode().c_str(), "full");
    EXPECT_EQ(pPlayer->put_uiModeEnum(1), S_OK);
    EXPECT_STREQ(pPlayer->GetUiMode().c_str(), "mini");
    // Without a player the getter answers 2, although the stored mode was just set to "mini".
    EXPECT_EQ(pPlayer->get_uiModeEnum(&value), S_OK);
    EXPECT_EQ(value, 2);

    // The display's start, stop and pause succeed; showing and hiding keep the window.
    CLayoutObject* pObject = pPlayer;
    EXPECT_TRUE(pObject->Start(&m_view));
    EXPECT_TRUE(pObject->Pause(&m_view));
    EXPECT_TRUE(pObject->Stop(&m_view));
    pObject->Hide(&m_view);
    pObject->PostHide(&m_view);
    pObject->Show(&m_view);
    EXPECT_TRUE(IsWindowVisible(pPlayer->GetHostWindow()));
    // With a view in place the same call that failed at the start now keeps the marker and asks
    // for one timer. That this is the only timer shows that showing, pausing and hiding asked for
    // none.
    EXPECT_EQ(pPlayer->_MarkerHit(3), S_OK);
    EXPECT_EQ(pPlayer->GetCurrentMarker(), 3);
    EXPECT_EQ(m_view.m_timers.size(), 1u);
    Remove();
    EXPECT_EQ(pPlayer->GetHostWindow(), nullptr);
}

TEST_F(HostedControlObjectTest, AMediaPlayerRecordKeepsTheOldPlayersUnits)
{
    auto* pPlayer = Make<CMediaPlayerObject>("MediaPlayer", "Player");
    pPlayer->SetRect({-5, 10, 300, 200});
    BSTR file = SysAllocString(u"clip.wmv");
    pPlayer->put_FileName(file);
    SysFreeString(file);
    WORD version = 0;
    const std::vector<BYTE> record = px8test::RecordOf(pPlayer);
    // The saved form of a new player: rectangle, file name, then the settings. The byte after the
    // name is auto start, the first 32-bit value is the play count, then come volume and balance,
    // and the last byte is the context menu. A volume of 100 is written as 0, because the unit is
    // attenuation.
    const HostedBytes expected = HostedBytes()
                                     .Rect(-5, 10, 300, 200)
                                     .Str("clip.wmv")
                                     .U8(1)
                                     .U8(0)
                                     .U8(1)
                                     .I32(1)
                                     .I32(0)
                                     .I32(0)
                                     .U8(1)
                                     .U8(1)
                                     .U8(1)
                                     .U8(1)
                                     .U8(1)
                                     .U8(0)
                                     .U8(0)
                                     .U32(0x00FFFFFF)
                                     .U32(0)
                                     .U8(1)
                                     .U8(0)
                                     .U8(0);
    EXPECT_EQ(HostedKindData(record, CMediaPlayerObject::kKindId, &version), expected.Get());
    EXPECT_EQ(version, 1);

    struct Case
    {
        const char* mode;
        int volume; // as written: hundredths of a decibel
        int balance;
        BYTE shown;
        BYTE full;
        const char* readMode;
        LONG readVolume;
        LONG readBalance;
    };
    // Reading divides by 100 and cuts towards zero. Volume -6000 becomes 100 - 60 = 40, -150
    // becomes 100 - 1 = 99 and -10000 becomes 0; balance -199 becomes -1 and 50 becomes 0. The
    // mode is spread over two bytes: shown 0 is "none", 1 with full 0 is "mini", 1 with 1 is
    // "full". Case does not matter, and an unknown word is stored as full.
    const Case cases[] = {
        {"Full", -6000, -3000, 1, 1, "full", 40, -30}, {"none", 0, 10000, 0, 0, "none", 100, 100},
        {"mini", -10000, 50, 1, 0, "mini", 0, 0},      {"MINI", -150, -199, 1, 0, "mini", 99, -1},
        {"anything", -100, 0, 1, 1, "full", 99, 0},
    };
    for (const Case& c : cases) {
        auto* pSource = Make<CMediaPlayerObject>("MediaPlayer", "Source");
        BSTR mode = SysAllocString(HostedWide(c.mode).c_str());
        pSource->put_uiMode(mode);
        SysFreeString(mode);
        const std::vector<BYTE> data =
            HostedKindData(px8test::RecordOf(pSource), CMediaPlayerObject::kKindId);
        // The source has no file name, so its text is just the two length bytes. Rectangle 8, text
        // 2, three switches and three 32-bit values of 12 bytes put the shown byte at offset 25
        // and the full byte at 26.
        ASSERT_EQ(data.size(), 8u + 2 + 3 + 12 + 2 + 5 + 8 + 3);
        EXPECT_EQ(data[8 + 2 + 3 + 12], c.shown) << c.mode;
        EXPECT_EQ(data[8 + 2 + 3 + 12 + 1], c.full) << c.mode;

        // A record of the old player's settings read back.
        HostedBytes bytes;
        // Each setting differs from that of a new player wherever it is checked below, so a value
        // that was skipped in reading would show: auto start off, play count 0, context menu on.
        bytes.Rect(1, 2, 3, 4).Str("x.wav").U8(0).U8(0).U8(1).I32(0).I32(c.volume).I32(c.balance);
        bytes.U8(c.shown).U8(c.full).U8(1).U8(1).U8(1).U8(0).U8(0).U32(0x00FFFFFF).U32(0);
        bytes.U8(1).U8(0).U8(1);
        auto* pCopy = Make<CMediaPlayerObject>("MediaPlayer", "Copy");
        // The outer part comes from the record saved above and only the kind's data is exchanged,
        // so the object reads a complete list record with matching lengths.
        ASSERT_EQ(px8test::LoadRecord(
                      pCopy, HostedWithKindData(record, CMediaPlayerObject::kKindId, bytes.Get())),
                  1)
            << c.mode;
        EXPECT_STREQ(pCopy->GetUiMode().c_str(), c.readMode);
        EXPECT_EQ(pCopy->GetVolume(), c.readVolume) << c.mode;
        EXPECT_EQ(pCopy->GetBalance(), c.readBalance) << c.mode;
        EXPECT_FALSE(pCopy->GetAutoStart());
        EXPECT_EQ(pCopy->GetPlayCount(), 0);
        EXPECT_TRUE(pCopy->GetEnableContextMenu());
        EXPECT_STREQ(pCopy->GetFileName().c_str(), "x.wav");
        EXPECT_EQ(pCopy->GetRect().right, 3);
        // Both objects leave the page before the next round, which makes objects with the same
        // names.
        m_pPage->GetObjectList()->DeleteElement(pSource);
        m_pPage->GetObjectList()->DeleteElement(pCopy);
    }

    // A record cut inside its settings fails.
    auto* pShort = Make<CMediaPlayerObject>("MediaPlayer", "Short");
    // Twenty bytes are the rectangle (8), "clip.wmv" with its length (10) and two switches, so the
    // data stops before the third one.
    EXPECT_NE(px8test::LoadRecord(pShort, HostedCutInKind(record, CMediaPlayerObject::kKindId, 20)),
              1);
}

TEST_F(HostedControlObjectTest, StoredFormsKeepTheirKeys)
{
    auto* pPlayer = Make<CMediaPlayerObject>("MediaPlayer", "Player");
    // A put method leaves the string with its caller, so each text is freed right after the call
    // and the variable is used again.
    BSTR text = SysAllocString(u"a.mp3");
    pPlayer->put_FileName(text);
    SysFreeString(text);
    text = SysAllocString(u"none");
    pPlayer->put_uiMode(text);
    SysFreeString(text);
    auto* pFlash = Make<CFlashObject>("Flash", "Flash");
    text = SysAllocString(u"intro.swf");
    pFlash->put_Movie(text);
    SysFreeString(text);
    pFlash->put_Loop(VARIANT_TRUE);
    // Set to the opposite of what a new object has, so the copy further down can show that this
    // storage does not carry it.
    pFlash->put_Playing(VARIANT_FALSE);
    pFlash->put_Quality(3);
    pFlash->put_BackgroundColor(0x00123456);
    auto* pBrowser = Make<CIExplorerObject>("IExplorer", "Browser");
    // A new browser object starts with an address of its own; it is replaced here so that the copy
    // cannot pass by having the same start value.
    EXPECT_STREQ(pBrowser->GetUrl().c_str(), CIExplorerObject::kStartPage);
    text = SysAllocString(u"https://example.org/");
    pBrowser->put_URL(text);
    SysFreeString(text);

    // One storage per object, each written by its own Save. The copies read from the same
    // storages, so both directions are tested against each other.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pPlayerStorage = manager.CreateStorage(pPlayer);
    ASSERT_TRUE(pPlayer->Save(pPlayerStorage, false));
    CStorage* pFlashStorage = manager.CreateStorage(pFlash);
    ASSERT_TRUE(pFlash->Save(pFlashStorage, false));
    CStorage* pBrowserStorage = manager.CreateStorage(pBrowser);
    ASSERT_TRUE(pBrowser->Save(pBrowserStorage, false));

    auto* pPlayerCopy = Make<CMediaPlayerObject>("MediaPlayer", "PlayerCopy");
    ASSERT_TRUE(pPlayerCopy->Load(pPlayerStorage));
    EXPECT_STREQ(pPlayerCopy->GetFileName().c_str(), "a.mp3");
    EXPECT_STREQ(pPlayerCopy->GetUiMode().c_str(), "none");
    EXPECT_EQ(pPlayerCopy->GetVolume(), 100);
    EXPECT_TRUE(pPlayerCopy->GetAutoStart());
    // The names are the stored form's contract: a renamed key would still pass the round trip
    // above but would lose the settings of existing documents.
    for (const char* key : {"FileName", "AutoStart", "PlayCount", "Balance", "Volume",
                            "EnableContextMenu", "uiMode"}) {
        CString value;
        // Some keys hold text and others a number. Each is tried as text first and then as a LONG,
        // and the check fails only if neither is found.
        EXPECT_TRUE(pPlayerStorage->Load(key, value) || [&] {
            LONG number = 0;
            return pPlayerStorage->Load(key, number);
        }()) << key;
    }

    auto* pFlashCopy = Make<CFlashObject>("Flash", "FlashCopy");
    ASSERT_TRUE(pFlashCopy->Load(pFlashStorage));
    EXPECT_STREQ(pFlashCopy->GetMovie().c_str(), "intro.swf");
    EXPECT_TRUE(pFlashCopy->GetLoop());
    EXPECT_EQ(pFlashCopy->GetQuality(), 3);
    EXPECT_EQ(pFlashCopy->GetBackgroundColor(), 0x00123456u);
    EXPECT_EQ(pFlashCopy->GetPlaying(), 1); // not stored in this form

    auto* pBrowserCopy = Make<CIExplorerObject>("IExplorer", "BrowserCopy");
    ASSERT_TRUE(pBrowserCopy->Load(pBrowserStorage));
    EXPECT_STREQ(pBrowserCopy->GetUrl().c_str(), "https://example.org/");
}

TEST_F(HostedControlObjectTest, AFakePlayerIsConfiguredPlayedAndLetGo)
{
    platform::RegisterComClass(HostedClassId(CMediaPlayerObject::kControlId), nullptr,
                               &HostedMakePlayer);
    struct Case
    {
        bool settings;
        bool player2;
        LONG playCount;
        std::vector<std::string> calls;
    };
    // The lists are compared entry by entry, so they fix the order as well: settings, mode and
    // menu come before the file, and the events are connected last. A stored play count of 0 is
    // handed over as 2147483647, the largest 32-bit value. Without a settings object and the newer
    // interface only mode, menu, file and connection remain.
    const Case cases[] = {
        {true,
         true,
         0,
         {"autoStart=-1", "volume=40", "balance=-30", "playCount=2147483647", "stretch=-1",
          "uiMode=mini", "menu=-1", "URL=clip.wmv", "advise"}},
        {false, false, 3, {"uiMode=mini", "menu=-1", "URL=clip.wmv", "advise"}},
    };
    for (const Case& c : cases) {
        CHostedFakePlayer::s_bSettings = c.settings;
        CHostedFakePlayer::s_bPlayer2 = c.player2;
        auto* pPlayer = Make<CMediaPlayerObject>("MediaPlayer", "Player");
        // Settings come from a record: scripts hand theirs to the player only.
        HostedBytes bytes;
        // Read by the rules of the record test: -6000 gives volume 40, -3000 gives balance -30,
        // shown 1 with full 0 gives "mini", and the last byte switches the menu on.
        bytes.Rect(0, 0, 200, 100).Str("clip.wmv").U8(1).U8(0).U8(1).I32(c.playCount);
        bytes.I32(-6000).I32(-3000).U8(1).U8(0).U8(1).U8(1).U8(1).U8(0).U8(0);
        bytes.U32(0x00FFFFFF).U32(0).U8(1).U8(0).U8(1);
        ASSERT_EQ(px8test::LoadRecord(pPlayer,
                                      HostedWithKindData(px8test::RecordOf(pPlayer),
                                                         CMediaPlayerObject::kKindId, bytes.Get())),
                  1);
        // Cleared after the record was loaded, so the list compared below holds only what Show
        // caused.
        g_hostedCalls.clear();
        Show();
        EXPECT_EQ(g_hostedCalls, c.calls);
        EXPECT_EQ(pPlayer->GetAdviseCookie(), 77u);

        // A marker reached by the player: kept, named, and the view asked for a timer call.
        BSTR name = nullptr;
        // No marker has been reached yet, and the answer is an empty name with S_OK; the fake
        // itself would refuse number 0.
        ASSERT_EQ(pPlayer->get_CurrentMarkerName(&name), S_OK);
        EXPECT_EQ(HostedText(name), "");
        VARIANT marker;
        marker.vt = VT_I4;
        marker.lVal = 2;
        m_view.m_timers.clear();
        // The event goes the whole way: through the connected sink and its IDispatch into the
        // object's _MarkerHit. A failed connection would give E_FAIL here.
        ASSERT_EQ(CHostedFakePlayer::s_pLast->Fire(DISPID_WMPCOREEVENT_MARKERHIT, {marker}), S_OK);
        EXPECT_EQ(pPlayer->GetCurrentMarker(), 2);
        ASSERT_EQ(m_view.m_timers.size(), 1u);
        // The callback is the player object and the period is 0. The event only asks for a timer
        // call and leaves the further work to it.
        EXPECT_EQ(m_view.m_timers[0].first, static_cast<CPx8TimerCallback*>(pPlayer));
        EXPECT_EQ(m_view.m_timers[0].second, 0u);
        ASSERT_EQ(pPlayer->get_CurrentMarkerName(&name), S_OK);
        EXPECT_EQ(HostedText(name), "Chorus");
        // Other events are dropped; a bad argument block is refused.
        EXPECT_EQ(CHostedFakePlayer::s_pLast->Fire(DISPID_WMPCOREEVENT_PLAYSTATECHANGE, {marker}),
                  S_OK);
        EXPECT_EQ(pPlayer->GetCurrentMarker(), 2);

        // Script values now reach the player and leave the stored ones alone.
        if (c.settings) {
            // With a player present the put goes to it and the getter reads from it, so 70 comes
            // back while the stored value, the one a save would write, stays at 40.
            EXPECT_EQ(pPlayer->put_Volume(70), S_OK);
            LONG volume = 0;
            EXPECT_EQ(pPlayer->get_Volume(&volume), S_OK);
            EXPECT_EQ(volume, 70);
            EXPECT_EQ(pPlayer->GetVolume(), 40);
        }
        LONG mode = 0;
        // Now there is a player to ask, and its "mini" is reported as 1, unlike the 2 that is
        // given without one.
        EXPECT_EQ(pPlayer->get_uiModeEnum(&mode), S_OK);
        EXPECT_EQ(mode, 1);
        IDispatch* pDispatch = nullptr;
        EXPECT_EQ(pPlayer->get_MPlayer(&pDispatch), S_OK);
        ASSERT_NE(pDispatch, nullptr);
        // The getter handed out a counted reference. Kept, it would hold the player alive and
        // break the zero check below.
        pDispatch->Release();

        g_hostedCalls.clear();
        CLayoutObject* pObject = pPlayer;
        EXPECT_TRUE(pObject->Start(&m_view));
        // Shows that the player's own failure comes back through Pause as false, while the call
        // itself still reached it.
        CHostedFakePlayer::s_bControlsFail = true;
        EXPECT_FALSE(pObject->Pause(&m_view));
        CHostedFakePlayer::s_bControlsFail = false;
        Remove();
        // Nobody called Stop: removing the window stops the player first and then disconnects the
        // events, in that order.
        EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"play", "pause", "stop", "unadvise"}));
        EXPECT_EQ(pPlayer->GetHostWindow(), nullptr);
        EXPECT_EQ(g_hostedLiveControls, 0);
        // The page is unprepared before the object leaves it, so that the next round's Show starts
        // from the same point as the first.
        m_pPage->UnPreparePage(&m_view);
        m_pPage->GetObjectList()->DeleteElement(pPlayer);
    }
}

// ---- Flash ------------------------------------------------------------------------------

TEST_F(HostedControlObjectTest, AFlashObjectWithoutItsControlStoresWhatScriptsSet)
{
    auto* pFlash = Make<CFlashObject>("Flash", "Flash");
    ASSERT_NE(pFlash, nullptr);
    EXPECT_FALSE(pFlash->GetLoop());
    EXPECT_TRUE(pFlash->GetPlaying());
    EXPECT_EQ(pFlash->GetQuality(), 1);
    EXPECT_EQ(pFlash->GetBackgroundColor(), 0u);
    Show();
    LONG value = 9;
    // Unlike the player's getters, these write a 0 over the 9 when there is no control. That
    // includes Quality, although the stored value is 1.
    for (auto get : {&CFlashObject::get_FrameNum, &CFlashObject::get_ReadyState,
                     &CFlashObject::get_TotalFrames, &CFlashObject::get_Quality}) {
        EXPECT_EQ((pFlash->*get)(&value), S_OK);
        EXPECT_EQ(value, 0);
    }
    VARIANT_BOOL playing = VARIANT_TRUE;
    EXPECT_EQ(pFlash->get_Playing(&playing), S_OK);
    EXPECT_EQ(playing, VARIANT_FALSE);
    // Quality belongs to the stored settings, so it is kept without a control. FrameNum has no
    // stored field to check, and its put just succeeds.
    EXPECT_EQ(pFlash->put_Quality(4), S_OK);
    EXPECT_EQ(pFlash->GetQuality(), 4);
    EXPECT_EQ(pFlash->put_FrameNum(12), S_OK);
    VARIANT none;
    VariantInit(&none);
    // The general call by name does report the absence of a control, while the puts built on
    // stored settings return S_OK.
    EXPECT_EQ(pFlash->SetControlProperty("Movie", none), E_FAIL);
    IDispatch* pControl = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(pFlash->get_FlashControl(&pControl), S_OK);
    EXPECT_EQ(pControl, nullptr);
    EXPECT_EQ(pFlash->GetAdviseCookie(), 0u);
    Remove();
}

TEST_F(HostedControlObjectTest, AFlashRecordKeepsLoopAndPlayingBytes)
{
    auto* pFlash = Make<CFlashObject>("Flash", "Flash");
    pFlash->SetRect({4, 5, 164, 125});
    BSTR movie = SysAllocString(u"film.swf");
    pFlash->put_Movie(movie);
    SysFreeString(movie);
    pFlash->put_Loop(1);
    pFlash->put_Playing(0);
    pFlash->put_BackgroundColor(0x00ABCDEF);
    WORD version = 0;
    const std::vector<BYTE> record = px8test::RecordOf(pFlash);
    // Loop and playing take one byte each, quality and colour four. The colour is stored as the
    // script gave it; red and blue change places only on the way to the control.
    EXPECT_EQ(HostedKindData(record, CFlashObject::kKindId, &version), HostedBytes()
                                                                           .Rect(4, 5, 164, 125)
                                                                           .Str("film.swf")
                                                                           .U8(1)
                                                                           .U8(0)
                                                                           .I32(1)
                                                                           .U32(0x00ABCDEF)
                                                                           .Get());
    EXPECT_EQ(version, 1);
    auto* pCopy = Make<CFlashObject>("Flash", "Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetLoop(), 1);
    EXPECT_EQ(pCopy->GetPlaying(), 0);
    EXPECT_EQ(pCopy->GetBackgroundColor(), 0x00ABCDEFu);
    EXPECT_STREQ(pCopy->GetMovie().c_str(), "film.swf");
    auto* pShort = Make<CFlashObject>("Flash", "Short");
    // Rectangle 8, "film.swf" with its length 10 and the two switches make 20 bytes, so a cut at
    // 22 falls into the middle of the four-byte quality.
    EXPECT_NE(px8test::LoadRecord(pShort, HostedCutInKind(record, CFlashObject::kKindId, 22)), 1);
}

TEST_F(HostedControlObjectTest, AFakeFlashControlGetsItsSettingsOnceItsEventsAreConnected)
{
    platform::RegisterComClass(HostedClassId(CFlashObject::kControlId), nullptr, &HostedMakeFlash);
    struct Case
    {
        bool classInfo;
        std::vector<std::string> calls;
    };
    // The events are connected first and the settings follow. The colour 0x123456 arrives as
    // 0x563412. Without class information the events cannot be connected, and then no setting is
    // handed over either.
    const Case cases[] = {
        {true, {"advise", "Movie=film.swf", "Loop=0x1", "BackgroundColor=0x563412", "Quality=0x2"}},
        {false, {}},
    };
    for (const Case& c : cases) {
        CHostedFakeFlash::s_bClassInfo = c.classInfo;
        auto* pFlash = Make<CFlashObject>("Flash", "Flash");
        BSTR movie = SysAllocString(u"film.swf");
        pFlash->put_Movie(movie);
        SysFreeString(movie);
        pFlash->put_Loop(1);
        pFlash->put_Quality(2);
        pFlash->put_BackgroundColor(0x00123456);
        g_hostedCalls.clear();
        Show();
        EXPECT_EQ(g_hostedCalls, c.calls) << c.classInfo;
        EXPECT_EQ(pFlash->GetAdviseCookie(), c.classInfo ? 77u : 0u);
        if (c.classInfo) {
            EXPECT_TRUE(IsEqualIID(pFlash->GetSourceId(), kHostedFlashEvents));
        }
        // Control properties by name, with and without a name the control knows.
        LONG value = 0;
        // Reading by name needs only IDispatch, so these checks hold in both cases, also when no
        // events are connected.
        EXPECT_EQ(pFlash->get_TotalFrames(&value), S_OK);
        EXPECT_EQ(value, 120);
        VARIANT_BOOL playing = 0;
        pFlash->get_Playing(&playing);
        // The fake answers 1 and the object turns it into VARIANT_TRUE, which is -1.
        EXPECT_EQ(playing, VARIANT_TRUE);
        // The name lookup fails, and the two directions show it differently: a read gives 0, a
        // write gives E_FAIL.
        EXPECT_EQ(pFlash->GetControlLongProperty("NoSuchThing"), 0);
        VARIANT any;
        any.vt = VT_I4;
        any.lVal = 1;
        EXPECT_EQ(pFlash->SetControlProperty("NoSuchThing", any), E_FAIL);
        g_hostedCalls.clear();
        EXPECT_EQ(pFlash->put_FrameNum(30), S_OK);
        EXPECT_EQ(pFlash->put_Playing(0), S_OK);
        // Both puts reach the control at once; 30 is 1E in hexadecimal. Neither depends on the
        // events being connected.
        EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"FrameNum=0x1E", "Playing=0x0"}));
        // The control's events arrive and change nothing.
        EXPECT_EQ(CHostedFakeFlash::s_pLast->Fire(150, {}), c.classInfo ? S_OK : E_FAIL);
        g_hostedCalls.clear();
        Remove();
        // Only a connection that was made is undone; the case without one must not log an
        // "unadvise".
        EXPECT_EQ(g_hostedCalls,
                  c.classInfo ? std::vector<std::string>{"unadvise"} : std::vector<std::string>{});
        EXPECT_EQ(g_hostedLiveControls, 0);
        m_pPage->UnPreparePage(&m_view);
        m_pPage->GetObjectList()->DeleteElement(pFlash);
    }
}

TEST_F(HostedControlObjectTest, AFlashObjectThatGoesWithItsWindowUpLetsGoOfItsControl)
{
    platform::RegisterComClass(HostedClassId(CFlashObject::kControlId), nullptr, &HostedMakeFlash);
    auto* pFlash = Make<CFlashObject>("Flash", "Flash");
    Show();
    HWND hWnd = pFlash->GetHostWindow();
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(g_hostedLiveControls, 1);
    // Deleting the object has to do what Remove would have done: disconnect, release the control
    // and destroy the window. The fixture's destructor still removes the window controls
    // afterwards, on a page that no longer has this object.
    m_pPage->GetObjectList()->DeleteElement(pFlash);
    EXPECT_EQ(g_hostedLiveControls, 0) << "control and sink released";
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST(HostedFlashColourTest, RedAndBlueChangePlacesForTheControl)
{
    // The lowest and third bytes are exchanged and green stays in place. In the last row the top
    // byte 0xFF is dropped and does not reach the control: 0xFF010203 becomes 0x00030201.
    const std::pair<COLORREF, LONG> colours[] = {{0x00123456, 0x00563412},
                                                 {0x000000FF, 0x00FF0000},
                                                 {0x0000FF00, 0x0000FF00},
                                                 {0xFF010203, 0x00030201}};
    for (const auto& [stored, handed] : colours)
        EXPECT_EQ(CFlashObject::SwapRedAndBlue(stored), handed) << std::hex << stored;
}

// ---- the events sink --------------------------------------------------------------------

class CHostedNotify final : public CEventNotify
{
public:
    // Copies the name into a list, so a test can check the names, their order and their number
    // after the events have been fired.
    void OnEvent(const char* pszEvent) override { m_events.emplace_back(pszEvent); }
    std::vector<std::string> m_events;
};

TEST_F(HostedControlObjectTest, TheSinkNamesEventsFromTheSourceTypeInformation)
{
    platform::RegisterComClass(HostedClassId(CFlashObject::kControlId), nullptr, &HostedMakeFlash);
    IUnknown* pControl = nullptr;
    // The control is made directly, without a page or window, so the test holds one reference and
    // has to release it at the end.
    ASSERT_EQ(HostedMakeFlash(IID_IUnknown, reinterpret_cast<void**>(&pControl)), S_OK);
    CHostedNotify notify;
    CEventHandler* pSink = nullptr;
    IID source = GUID_NULL;
    DWORD cookie = 0;
    // Hook fills in three results: the sink, the id of the events interface it chose and the
    // cookie. All of them are needed again for Unhook.
    ASSERT_EQ(CEventHandler::Hook(pControl, &notify, &pSink, &source, &cookie), S_OK);
    EXPECT_TRUE(IsEqualIID(source, kHostedFlashEvents)); // the first default, unrestricted source
    EXPECT_EQ(cookie, 77u);
    // The sink answers the source's id, IDispatch and IUnknown only.
    IUnknown* pAsked = nullptr;
    // This is the question the fake's Advise asks, so the sink has to accept an interface id that
    // it learned only while running.
    EXPECT_EQ(pSink->QueryInterface(kHostedFlashEvents, reinterpret_cast<void**>(&pAsked)), S_OK);
    pAsked->Release();
    EXPECT_EQ(pSink->QueryInterface(kHostedFlashOther, reinterpret_cast<void**>(&pAsked)),
              E_NOINTERFACE);

    auto* pFlash = CHostedFakeFlash::s_pLast;
    // The fake sends bare numbers. The names come from the table in HostedFlashClassInfo, so this
    // checks the way from id to name.
    EXPECT_EQ(pFlash->Fire(-609, {}), S_OK);
    EXPECT_EQ(pFlash->Fire(150, {}), S_OK);
    EXPECT_EQ(pFlash->Fire(4242, {}), S_OK); // no name: dropped
    EXPECT_EQ(notify.m_events, (std::vector<std::string>{"OnReadyStateChange", "FSCommand"}));
    // Taking the notify away leaves the sink connected: the event is still accepted, but the list
    // stays at two names.
    pSink->SetNotify(nullptr);
    EXPECT_EQ(pFlash->Fire(150, {}), S_OK);
    EXPECT_EQ(notify.m_events.size(), 2u);

    // Takes the sink and cookie by address and clears both, so the variables can be given to Hook
    // again below. The fake's own pointer is cleared by its Unadvise.
    CEventHandler::Unhook(pControl, &pSink, source, &cookie);
    EXPECT_EQ(pSink, nullptr);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(pFlash->m_pSink, nullptr);

    // Without class information the sink is made but nothing is connected.
    CHostedFakeFlash::s_bClassInfo = false;
    // S_FALSE tells a sink without a connection apart from S_OK. The sink exists nevertheless and
    // has to be let go through Unhook, with a cookie of 0.
    EXPECT_EQ(CEventHandler::Hook(pControl, &notify, &pSink, &source, &cookie), S_FALSE);
    ASSERT_NE(pSink, nullptr);
    EXPECT_EQ(cookie, 0u);
    CEventHandler::Unhook(pControl, &pSink, source, &cookie);
    // The test's own reference is the last one. If Hook or Unhook had kept another, the count
    // below would not be zero.
    pControl->Release();
    EXPECT_EQ(g_hostedLiveControls, 0);
}

// ---- web browser ------------------------------------------------------------------------

TEST_F(HostedControlObjectTest, AWebBrowserWithoutItsControlKeepsItsAddress)
{
    auto* pBrowser = Make<CIExplorerObject>("IExplorer", "Browser");
    ASSERT_NE(pBrowser, nullptr);
    // Before the page is shown there is no view to ask for a timer, so the event handler fails.
    // After Show the same call succeeds and asks for one.
    EXPECT_EQ(pBrowser->_DocumentComplete(nullptr, VARIANT{}), E_FAIL);
    pBrowser->SetRect({0, 0, 400, 300});
    Show();
    IDispatch* pControl = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(pBrowser->get_IExplorer(&pControl), S_OK);
    EXPECT_EQ(pControl, nullptr);
    BSTR text = nullptr;
    ASSERT_EQ(pBrowser->get_StatusText(&text), S_OK);
    EXPECT_EQ(HostedText(text), "");
    BSTR url = SysAllocString(u"pages/other.html");
    // Without a browser the address is simply stored, and the getter, the record and the copy
    // below all give it back.
    EXPECT_EQ(pBrowser->put_URL(url), S_OK);
    SysFreeString(url);
    ASSERT_EQ(pBrowser->get_URL(&text), S_OK);
    EXPECT_EQ(HostedText(text), "pages/other.html");
    EXPECT_EQ(pBrowser->_DocumentComplete(nullptr, VARIANT{}), S_OK);
    EXPECT_EQ(m_view.m_timers.size(), 1u);

    WORD version = 0;
    const std::vector<BYTE> record = px8test::RecordOf(pBrowser);
    // This kind stores the least of all: after the eight bytes of the rectangle only the address
    // with its length.
    EXPECT_EQ(HostedKindData(record, CIExplorerObject::kKindId, &version),
              HostedBytes().Rect(0, 0, 400, 300).Str("pages/other.html").Get());
    EXPECT_EQ(version, 1);
    auto* pCopy = Make<CIExplorerObject>("IExplorer", "Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_STREQ(pCopy->GetUrl().c_str(), "pages/other.html");
    Remove();
}

TEST_F(HostedControlObjectTest, AFakeBrowserNavigatesAndReportsToTheObject)
{
    platform::RegisterComClass(HostedClassId(CIExplorerObject::kControlId), nullptr,
                               &HostedMakeBrowser);
    auto* pBrowser = Make<CIExplorerObject>("IExplorer", "Browser");
    pBrowser->SetRect({1, 2, 3, 4});
    BSTR url = SysAllocString(u"https://example.org/start");
    pBrowser->put_URL(url);
    SysFreeString(url);
    g_hostedCalls.clear();
    Show();
    // The navigation comes before the connection, so the log shows which of the two the object
    // does first. A change of this order would alter which events it can receive.
    EXPECT_EQ(g_hostedCalls,
              (std::vector<std::string>{"navigate https://example.org/start", "advise"}));
    IDispatch* pControl = nullptr;
    EXPECT_EQ(pBrowser->get_IExplorer(&pControl), S_OK);
    ASSERT_NE(pControl, nullptr);
    pControl->Release();

    // The browser's events reach the object's own members by the browser's ids.
    auto* pFake = CHostedFakeBrowser::s_pLast;
    VARIANT status;
    status.vt = VT_BSTR;
    status.bstrVal = SysAllocString(u"Done");
    // Passes through the sink connection by the browser's event id and ends in the stored status
    // text, which was empty before.
    EXPECT_EQ(pFake->Fire(DISPID_STATUSTEXTCHANGE, {status}), S_OK);
    VariantClear(&status);
    BSTR text = nullptr;
    pBrowser->get_StatusText(&text);
    EXPECT_EQ(HostedText(text), "Done");
    VARIANT args[2];
    // Invoke takes its arguments in reverse, so element 0 is the second parameter, the address,
    // and element 1 the first, the dispatch pointer.
    args[0].vt = VT_BSTR; // the address, last first
    args[0].bstrVal = SysAllocString(u"https://example.org/start");
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = nullptr;
    m_view.m_timers.clear();
    // The braces copy the VARIANT structures but not the string in them. args[0] stays the owner
    // and is cleared once, after the call has returned.
    EXPECT_EQ(pFake->Fire(DISPID_DOCUMENTCOMPLETE, {args[0], args[1]}), S_OK);
    VariantClear(&args[0]);
    EXPECT_EQ(m_view.m_timers.size(), 1u);

    // A script's address is navigated at once and saved; the browser's own walk is not.
    g_hostedCalls.clear();
    url = SysAllocString(u"next.html");
    pBrowser->put_URL(url);
    SysFreeString(url);
    // A put on a live browser goes to Navigate immediately and the record below holds the new
    // address, so script and saved state agree.
    EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"navigate next.html"}));
    EXPECT_EQ(HostedKindData(px8test::RecordOf(pBrowser), CIExplorerObject::kKindId),
              HostedBytes().Rect(1, 2, 3, 4).Str("next.html").Get());
    g_hostedCalls.clear();
    Remove();
    EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"unadvise"}));
    EXPECT_EQ(g_hostedLiveControls, 0);
}

TEST_F(HostedControlObjectTest, KindsAreMadeByNameAndScriptedByName)
{
    struct Case
    {
        const char* type;
        const char16_t* member;
        LONG value;
    };
    // The value is used only for the two numeric members; the address gets its text further down.
    // The numbers are chosen to differ from the state of a new object.
    const Case cases[] = {
        {"MediaPlayer", u"uiModeEnum", 0}, {"Flash", u"Quality", 5}, {"IExplorer", u"URL", 0}};
    std::vector<CLayoutObject*> made;
    for (const Case& c : cases) {
        CLayoutObject* pObject = Make<CLayoutObject>(c.type, c.type);
        made.push_back(pObject);
        ASSERT_NE(pObject, nullptr) << c.type;
        IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pObject);
        // One member of the kind itself and one shared by the layout objects: both have to be
        // found through the same dispatch pointer.
        for (const char16_t* member : {c.member, u"Width"}) {
            DISPID id = 0;
            LPOLESTR names[] = {const_cast<LPOLESTR>(member)};
            EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.type;
        }
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.member)};
        ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        // Fixes that the kinds' own members have ids above 100.
        EXPECT_GT(id, 100);
        VARIANT value;
        VariantInit(&value);
        if (std::u16string(c.member) == u"URL") {
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(u"x.html");
        } else {
            value.vt = VT_I4;
            value.lVal = c.value;
        }
        // A put by a script names its value DISPID_PROPERTYPUT. One value and one name are passed,
        // as a script engine would do it.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        EXPECT_EQ(pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                    nullptr, nullptr),
                  S_OK)
            << c.type;
        VariantClear(&value);
    }
    ASSERT_EQ(made.size(), 3u);
    // The values are read from the objects and not through the dispatch, so a put that returned
    // S_OK without effect would be noticed. Mode number 0 is "none".
    EXPECT_STREQ(dynamic_cast<CMediaPlayerObject*>(made[0])->GetUiMode().c_str(), "none");
    EXPECT_EQ(dynamic_cast<CFlashObject*>(made[1])->GetQuality(), 5);
    EXPECT_STREQ(dynamic_cast<CIExplorerObject*>(made[2])->GetUrl().c_str(), "x.html");
}

// ---- generic controls -------------------------------------------------------------------

TEST_F(HostedControlObjectTest, AGenericObjectWithoutItsControlDrawsNothing)
{
    Held<CAdvSurface> page(Page(120, 80));
    auto* pNone = Make<CActiveXObject>("ActiveX", "None");
    ASSERT_NE(pNone, nullptr);
    pNone->SetRect({10, 10, 60, 60});
    // No class id: no window at all.
    pNone->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(pNone->GetHostWindow(), nullptr);
    // A class nobody registered: an empty window, nothing drawn, nothing to script.
    auto* pMissing = Make<CActiveXObject>("ActiveX", "Missing");
    pMissing->SetRect({10, 10, 60, 60});
    pMissing->SetClassId(kHostedGenericId);
    Show();
    EXPECT_NE(pMissing->GetHostWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(pMissing->GetHostWindow()));
    EXPECT_EQ(pMissing->GetControl(), nullptr);
    // Hidden, the object is drawn into the page surface instead of showing its own window. That is
    // the way in which something could wrongly appear.
    pMissing->Hide(&m_view);
    pMissing->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // The point lies inside the object's rectangle of 10 to 60 and still has the page's grey.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 30, 30) & 0xFFFFFF, 0xC8C8C8u);
    IDispatch* pControl = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(pMissing->get_ActiveX(&pControl), S_OK);
    EXPECT_EQ(pControl, nullptr);
    BSTR text = nullptr;
    ASSERT_EQ(pMissing->get_Event(&text), S_OK);
    EXPECT_EQ(HostedText(text), "");
    ASSERT_EQ(pMissing->get_CLSID(&text), S_OK);
    EXPECT_EQ(HostedText(text), "{3D9A6B20-74E1-4C0F-B5A2-91C3E8D4F657}");
    // The record keeps the class id and no data.
    EXPECT_EQ(HostedKindData(px8test::RecordOf(pMissing), CActiveXObject::kKindId),
              HostedBytes()
                  .Rect(10, 10, 60, 60)
                  .U32(0x3D9A6B20)
                  .I16(0x74E1)
                  .I16(0x4C0F)
                  .U8(0xB5)
                  .U8(0xA2)
                  .U8(0x91)
                  .U8(0xC3)
                  .U8(0xE8)
                  .U8(0xD4)
                  .U8(0xF6)
                  .U8(0x57)
                  .U32(0)
                  .Get());
    Remove();
    EXPECT_EQ(pMissing->GetHostWindow(), nullptr);
}

TEST_F(HostedControlObjectTest, AGenericControlComesBackWithTheStateItHadAtTheSave)
{
    platform::RegisterComClass(kHostedGenericId, nullptr, &HostedMakeGeneric);
    auto* pObject = Make<CActiveXObject>("ActiveX", "Control");
    pObject->SetRect({20, 10, 100, 50});
    pObject->SetClassId(kHostedGenericId);
    Show();
    // Never saved: made from its class id alone, hidden until its window controls come, and
    // its events are received.
    EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"new", "advise"}));
    EXPECT_TRUE(IsWindowVisible(pObject->GetHostWindow()));
    m_view.m_timers.clear();
    // The object keeps the name of the last event and asks the view for a timer, the same way the
    // other kinds report theirs.
    ASSERT_EQ(CHostedFakeGeneric::s_pLast->Fire(150, {}), S_OK);
    BSTR text = nullptr;
    pObject->get_Event(&text);
    EXPECT_EQ(HostedText(text), "FSCommand");
    EXPECT_EQ(m_view.m_timers.size(), 1u);

    // The state is taken from the live control at each save, in both stored forms.
    CHostedFakeGeneric::s_pLast->m_color = RGB(200, 30, 60);
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pObject);
    ASSERT_TRUE(pObject->Save(pStorage, false));
    // The vault form holds the control's stream unchanged, which is the four bytes of the colour.
    EXPECT_EQ(pStorage->LoadBinarySize("ActiveXData"), static_cast<int>(sizeof(COLORREF)));
    const std::vector<BYTE> record = px8test::RecordOf(pObject);
    WORD version = 0;
    const std::vector<BYTE> data = HostedKindData(record, CActiveXObject::kKindId, &version);
    EXPECT_EQ(version, 5);
    ASSERT_EQ(data.size(), 8u + 16 + 4 + 4);
    // After the rectangle and the class id, 8 + 16 = 24 bytes, comes the size 4 in little-endian
    // order and then red, green, blue and zero.
    EXPECT_EQ(std::vector<BYTE>(data.begin() + 24, data.end()),
              (std::vector<BYTE>{4, 0, 0, 0, 200, 30, 60, 0}));
    // A control that cannot save leaves the state of the last save.
    CHostedFakeGeneric::s_bSaveFails = true;
    CHostedFakeGeneric::s_pLast->m_color = RGB(1, 2, 3);
    // The colour is different by now, yet the record equals the earlier one: the failed save did
    // not replace the kept state.
    EXPECT_EQ(HostedKindData(px8test::RecordOf(pObject), CActiveXObject::kKindId), data);
    CHostedFakeGeneric::s_bSaveFails = false;

    struct Case
    {
        const char* name;
        bool fromRecord;
    };
    for (const Case c : {Case{"FromVault", false}, Case{"FromRecord", true}}) {
        auto* pCopy = Make<CActiveXObject>("ActiveX", c.name);
        if (c.fromRecord)
            ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
        else
            ASSERT_TRUE(pCopy->Load(pStorage));
        // Loading only keeps the data. The control is made by CreateControl below, and not before.
        ASSERT_NE(pCopy->GetControlData(), nullptr);
        g_hostedCalls.clear();
        pCopy->CreateControl(&m_view);
        // With stored data the control gets Load and no InitNew. The fake made last is the copy's,
        // so its colour shows which state arrived.
        EXPECT_EQ(g_hostedCalls, (std::vector<std::string>{"load", "advise"})) << c.name;
        EXPECT_EQ(CHostedFakeGeneric::s_pLast->m_color, RGB(200, 30, 60)) << c.name;
        pCopy->DestroyControl();
    }
    Remove();
    m_pPage->UnPreparePage(&m_view);
    // The control and its sink stayed past the window's removal until the object lets go.
    m_pPage->GetObjectList()->DeleteElement(pObject);
    // The two copies were added after the first object and are the last ones on the page, so each
    // is found at the tail.
    for (int copies = 0; copies < 2; ++copies)
        m_pPage->GetObjectList()->DeleteElement(
            dynamic_cast<CLayoutObject*>(m_pPage->GetObjectList()->GetTail()));
    EXPECT_EQ(g_hostedLiveControls, 0);
}

TEST_F(HostedControlObjectTest, AGenericRecordIsCheckedBeforeItsDataIsAllocated)
{
    struct Case
    {
        const char* name;
        unsigned size;
        std::vector<BYTE> bytes;
        bool ok;
    };
    // An accepted size has to be covered by the bytes that really follow. The third case claims
    // nearly 2 GB with three bytes behind it, the fourth is short by one, which is the edge of the
    // check.
    const Case cases[] = {
        {"no data", 0, {}, true},
        {"three bytes", 3, {7, 8, 9}, true},
        {"a size past the record", 0x7FFFFFF0, {7, 8, 9}, false},
        {"one byte short", 4, {7, 8, 9}, false},
    };
    HostedBytes good;
    good.Rect(0, 0, 10, 10).U32(0x3D9A6B20).I16(0x74E1).I16(0x4C0F);
    for (BYTE b : {0xB5, 0xA2, 0x91, 0xC3, 0xE8, 0xD4, 0xF6, 0x57})
        good.U8(b);
    // A correct record with five bytes of state. Five differs from every size in the table, so the
    // result shows which record the object holds.
    good.U32(5).U8(1).U8(2).U8(3).U8(4).U8(5);
    for (const Case& c : cases) {
        HostedBytes bytes;
        bytes.Rect(0, 0, 10, 10).U32(0x3D9A6B20).I16(0x74E1).I16(0x4C0F);
        for (BYTE b : {0xB5, 0xA2, 0x91, 0xC3, 0xE8, 0xD4, 0xF6, 0x57})
            bytes.U8(b);
        bytes.U32(c.size);
        for (BYTE b : c.bytes)
            bytes.U8(b);
        // Every version reads the same way.
        for (WORD version : {1, 5}) {
            // The block comes in by value, because the byte put in front must not get into the
            // data that the next round uses.
            auto load = [version](CActiveXObject* pObject, std::vector<BYTE> block) {
                block.insert(block.begin(), 0); // uncompressed
                CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
                return pObject->LoadM7Plug(&in, version);
            };
            auto* pCopy = Make<CActiveXObject>("ActiveX", "Copy");
            // State read before: a refused record keeps it.
            ASSERT_EQ(load(pCopy, good.Get()), 1);
            ASSERT_EQ(GlobalSize(pCopy->GetControlData()), 5u);
            EXPECT_EQ(load(pCopy, bytes.Get()) == 1, c.ok) << c.name << " " << version;
            EXPECT_TRUE(IsEqualGUID(pCopy->GetClassId(), kHostedGenericId));
            // Three bytes replace the five. A refused record keeps the five, and so does an
            // accepted one with size 0, which brings no data to put in their place.
            const SIZE_T kept = c.ok && c.size != 0 ? c.size : 5;
            EXPECT_EQ(GlobalSize(pCopy->GetControlData()), kept) << c.name << " " << version;
            m_pPage->GetObjectList()->DeleteElement(pCopy);
        }
    }
}

TEST_F(HostedControlObjectTest, AHiddenControlIsDrawnAsASnapshotOnItsThreadOrNotAtAll)
{
    platform::RegisterComClass(kHostedGenericId, nullptr, &HostedMakeGeneric);
    Held<CAdvSurface> page(Page(240, 100));
    auto* pDrawn = Make<CActiveXObject>("ActiveX", "Drawn");
    pDrawn->SetRect({10, 10, 110, 70});
    pDrawn->SetClassId(kHostedGenericId);
    // Hidden before it has a window or a view, hence the null argument. Show is not called in this
    // test, so nothing but drawing can create the control.
    pDrawn->Hide(nullptr);
    // The first drawing makes the control.
    pDrawn->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pDrawn->GetControl(), nullptr);
    // Pixels read as red, green, blue from the top byte down, so RGB(0, 128, 255) is 0x0080FF. The
    // point lies above the bar, whose rows are 37 to 42.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 20, 20) & 0xFFFFFF, 0x0080FFu) << "the control's blue";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 60, 40) & 0xFFFFFF, 0xFFFFFFu) << "its white bar";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 110, 40) & 0xFFFFFF, 0xC8C8C8u) << "right exclusive";

    // Without IViewObject the area is left as it was.
    CHostedFakeGeneric::s_bViewObject = false;
    // The switch is off before the control is made and on again only after the drawing, so this
    // object never obtains the interface needed to be drawn.
    auto* pBlind = Make<CActiveXObject>("ActiveX", "Blind");
    pBlind->SetRect({130, 10, 230, 70});
    pBlind->SetClassId(kHostedGenericId);
    pBlind->Hide(nullptr);
    pBlind->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    ASSERT_NE(pBlind->GetControl(), nullptr);
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 180, 40) & 0xFFFFFF, 0xC8C8C8u);
    CHostedFakeGeneric::s_bViewObject = true;
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/control-snapshots.png", 3));

    // From another thread the window's thread draws: not while it is busy, within the wait
    // when it answers.
    Held<CAdvSurface> other(Page(120, 80));
    // The counter has grown with the drawings above, so the checks below are made against this
    // value.
    const int before = CHostedFakeGeneric::s_nDraws;
    // The control belongs to this thread's window, so the other thread has to ask for the drawing.
    // As join blocks this thread, the request stays unanswered and DrawPlug must give up by
    // itself, or the test would never end.
    std::thread busy(
        [&] { pDrawn->DrawPlug(other.p, nullptr, nullptr, &m_view, DRAW_ANIMATIONBUFFER); });
    busy.join(); // this thread pumps no messages meanwhile
    EXPECT_EQ(CHostedFakeGeneric::s_nDraws, before);
    EXPECT_EQ(SurfaceFixture::Pixel(other.p, 20, 20) & 0xFFFFFF, 0xC8C8C8u);
    // The loop below has to know when the other thread is finished without joining it, since join
    // would stop the messages again. It is atomic because two threads use it.
    std::atomic<bool> done{false};
    std::thread answered([&] {
        pDrawn->DrawPlug(other.p, nullptr, nullptr, &m_view, DRAW_ANIMATIONBUFFER);
        done = true;
    });
    // Looking for messages also lets this thread answer what the other one has sent. When the
    // queue is empty it yields, so the other thread gets its turn.
    while (!done) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            std::this_thread::yield();
    }
    answered.join();
    // Exactly one more drawing: the request given up earlier is not carried out late, once
    // messages are handled again.
    EXPECT_EQ(CHostedFakeGeneric::s_nDraws, before + 1);
    EXPECT_EQ(SurfaceFixture::Pixel(other.p, 20, 20) & 0xFFFFFF, 0x0080FFu);

    // A move reaches the window when its thread handles the posted message.
    pDrawn->Animate({30, 40, 130, 100}, &m_view);
    EXPECT_EQ(pDrawn->GetRect().left, 30);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    RECT placed = {};
    GetWindowRect(pDrawn->GetHostWindow(), &placed);
    // GetWindowRect gives screen coordinates, while the object's rectangle counts from the view.
    // The rectangle is mapped as two points, its corners.
    MapWindowPoints(nullptr, GetParent(pDrawn->GetHostWindow()), reinterpret_cast<POINT*>(&placed),
                    2);
    EXPECT_EQ(placed.left, 30);
    EXPECT_EQ(placed.top, 40);
    // The width is 130 - 30 = 100, as before the move.
    EXPECT_EQ(placed.right - placed.left, 100);
}

} // namespace
