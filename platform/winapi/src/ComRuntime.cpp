#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>

#include <platform/Text.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct ComClass
{
    CLSID clsid;
    std::string progId;
    platform::ComClassFactory factory;
};

struct ClassTable
{
    std::mutex mutex;
    std::vector<ComClass> classes;
};

// Never destroyed: objects made by static destructors of other libraries may still ask for it.
ClassTable& Classes()
{
    static auto* table = new ClassTable;
    return *table;
}

struct ApartmentState
{
    int count = 0;
    DWORD model = 0;
};

thread_local ApartmentState t_apartment;

struct ActiveObject
{
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    bool strong; // holds a reference
};

struct ActiveTable
{
    std::mutex mutex;
    std::vector<ActiveObject> objects;
    DWORD nextCookie = 1;
};

ActiveTable& ActiveObjects()
{
    static auto* table = new ActiveTable;
    return *table;
}

// Holds one reference; released when the thread ends.
struct ErrorSlot
{
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot()
    {
        if (info)
            info->Release();
    }
    IErrorInfo* info = nullptr;
};

thread_local ErrorSlot t_errorInfo;

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameProgId(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

std::string ToUtf8(LPCOLESTR text)
{
    return platform::Utf8FromUtf16(text);
}

// Only ProgIDs travel this way, and they are registered by our own code as UTF-8.
std::u16string ToUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = 0xFFFD;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

platform::ComClassFactory FindFactory(REFCLSID clsid)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    for (const auto& entry : table.classes)
        if (entry.clsid == clsid)
            return entry.factory;
    return nullptr;
}

} // namespace

namespace platform {

void RegisterComClass(REFCLSID clsid, const char* progId, ComClassFactory factory)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    ComClass entry{clsid, progId ? progId : "", factory};
    for (auto& existing : table.classes) {
        if (existing.clsid == clsid) {
            existing = std::move(entry);
            return;
        }
    }
    table.classes.push_back(std::move(entry));
}

bool UnregisterComClass(REFCLSID clsid)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    const auto it = std::find_if(table.classes.begin(), table.classes.end(),
                                 [&](const ComClass& entry) { return entry.clsid == clsid; });
    if (it == table.classes.end())
        return false;
    table.classes.erase(it);
    return true;
}

} // namespace platform

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit)
{
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_apartment.count > 0) {
        if (t_apartment.model != model)
            return RPC_E_CHANGED_MODE;
        ++t_apartment.count;
        return S_FALSE;
    }
    t_apartment.model = model;
    t_apartment.count = 1;
    return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (t_apartment.count > 0)
        --t_apartment.count;
}

HRESULT OleInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void OleUninitialize()
{
    CoUninitialize();
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    const auto factory = FindFactory(rclsid);
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = factory(riid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, LPVOID, REFIID, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Registered classes come with a creation function, not a class object.
    return FindFactory(rclsid) ? E_NOINTERFACE : REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    const std::string progId = ToUtf8(lpszProgID);
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    for (const auto& entry : table.classes) {
        if (!entry.progId.empty() && SameProgId(entry.progId, progId)) {
            *lpclsid = entry.clsid;
            return S_OK;
        }
    }
    *lpclsid = GUID_NULL;
    return REGDB_E_CLASSNOTREG;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID)
{
    if (!lplpszProgID)
        return E_INVALIDARG;
    *lplpszProgID = nullptr;
    std::u16string progId;
    {
        auto& table = Classes();
        std::lock_guard lock(table.mutex);
        const auto it = std::find_if(table.classes.begin(), table.classes.end(),
                                     [&](const ComClass& entry) { return entry.clsid == clsid; });
        if (it == table.classes.end() || it->progId.empty())
            return REGDB_E_CLASSNOTREG;
        progId = ToUtf16(it->progId);
    }
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((progId.size() + 1) * sizeof(OLECHAR)));
    if (!text)
        return E_OUTOFMEMORY;
    std::memcpy(text, progId.c_str(), (progId.size() + 1) * sizeof(OLECHAR));
    *lplpszProgID = text;
    return S_OK;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo)
{
    if (perrinfo)
        perrinfo->AddRef();
    IErrorInfo* old = t_errorInfo.info;
    t_errorInfo.info = perrinfo;
    if (old)
        old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = t_errorInfo.info;
    t_errorInfo.info = nullptr;
    return *pperrinfo ? S_OK : S_FALSE;
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister)
{
    if (!punk || !pdwRegister)
        return E_INVALIDARG;
    const bool strong = !(dwFlags & ACTIVEOBJECT_WEAK);
    if (strong)
        punk->AddRef();
    auto& table = ActiveObjects();
    std::lock_guard lock(table.mutex);
    const DWORD cookie = table.nextCookie++;
    table.objects.push_back({cookie, rclsid, punk, strong});
    *pdwRegister = cookie;
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*)
{
    ActiveObject entry{};
    {
        auto& table = ActiveObjects();
        std::lock_guard lock(table.mutex);
        const auto it = std::find_if(table.objects.begin(), table.objects.end(),
                                     [&](const ActiveObject& o) { return o.cookie == dwRegister; });
        if (it == table.objects.end())
            return E_INVALIDARG;
        entry = *it;
        table.objects.erase(it);
    }
    // Released outside the lock: the object's destructor may register or revoke in turn.
    if (entry.strong)
        entry.object->Release();
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk)
{
    if (!ppunk)
        return E_INVALIDARG;
    *ppunk = nullptr;
    IUnknown* found = nullptr;
    {
        auto& table = ActiveObjects();
        std::lock_guard lock(table.mutex);
        for (auto it = table.objects.rbegin(); it != table.objects.rend(); ++it) {
            if (it->clsid == rclsid) {
                found = it->object;
                found->AddRef(); // keeps it alive until the query below
                break;
            }
        }
    }
    if (!found)
        return MK_E_UNAVAILABLE;
    const HRESULT hr = found->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppunk));
    found->Release();
    return hr;
}

HRESULT OleRun(LPUNKNOWN pUnknown)
{
    return pUnknown ? S_OK : E_INVALIDARG;
}
