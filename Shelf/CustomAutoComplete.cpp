/*
 * Feeds remembered texts to the shell's auto-complete. m_list is the working copy: it is filled
 * from the registry key, extended by AddItem, and read out through Next from m_nPosition onwards.
 * Bind hands this object to the shell as the enumerator, and from then on the reference count
 * governs its life.
 */
#include "CustomAutoComplete.h"

#include <objbase.h>
#include <shldisp.h>

#include <platform/Text.h>

#include <cstring>

CCustomAutoComplete::CCustomAutoComplete() = default;

CCustomAutoComplete::CCustomAutoComplete(HKEY hRoot, LPCTSTR subKey)
{
    if (OpenStorageKey(hRoot, subKey))
        LoadFromStorage();
}

CCustomAutoComplete::~CCustomAutoComplete()
{
    m_list.RemoveAll();
    if (m_hStorageKey)
        RegCloseKey(m_hStorageKey);
    Unbind();
}

bool CCustomAutoComplete::OpenStorageKey(HKEY hRoot, LPCTSTR subKey)
{
    if (m_hStorageKey) {
        RegCloseKey(m_hStorageKey);
        m_hStorageKey = nullptr;
    }
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof(security);
    DWORD disposition = 0;
    return RegCreateKeyExA(hRoot, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                           &security, &m_hStorageKey, &disposition)
               == ERROR_SUCCESS
           && m_hStorageKey;
}

bool CCustomAutoComplete::LoadFromStorage()
{
    m_list.RemoveAll();
    if (!m_hStorageKey)
        return false;
    for (DWORD index = 0;; ++index) {
        // The length passed in counts the terminating null: 260 here, so a name of 259 characters
        // just fits.
        char name[kMaxItemLength + 2] = {};
        DWORD length = sizeof(name) - 1;
        const LONG result =
            RegEnumValueA(m_hStorageKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // One text too long for the buffer must not hide every later one.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return result == ERROR_NO_MORE_ITEMS;
        m_list.Add(name);
    }
}

bool CCustomAutoComplete::AddItem(const CString& text)
{
    if (text.IsEmpty() || text.GetLength() > kMaxItemLength)
        return false;
    for (INT_PTR i = 0; i < m_list.GetSize(); ++i)
        if (m_list[i] == text)
            return false;
    // The text joins the list before it is stored, so it is offered in this session even when the
    // registry write fails and false is returned.
    m_list.Add(text);
    return m_hStorageKey ? StoreItem(text) : true;
}

bool CCustomAutoComplete::StoreItem(const CString& text)
{
    // The value name is what LoadFromStorage reads back; the data merely repeats it. The size
    // includes the terminating null, as REG_SZ expects.
    return RegSetValueExA(m_hStorageKey, text, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(text)),
                          static_cast<DWORD>(text.GetLength() + 1))
           == ERROR_SUCCESS;
}

bool CCustomAutoComplete::Bind(HWND hwndEdit, DWORD options, LPCTSTR format)
{
    if (m_bBound || m_pAutoComplete)
        return false;
    if (FAILED(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_ALL, IID_IAutoComplete,
                                reinterpret_cast<void**>(&m_pAutoComplete))))
        return false;
    // Options need the newer interface. A shell object without it is still bound, just without
    // them.
    if (options) {
        IAutoComplete2* pAuto2 = nullptr;
        if (SUCCEEDED(m_pAutoComplete->QueryInterface(IID_IAutoComplete2,
                                                      reinterpret_cast<void**>(&pAuto2)))) {
            pAuto2->SetOptions(options);
            pAuto2->Release();
        }
    }
    // Kept in a local so that the pointer stays valid during Init. A missing format is passed on
    // as null, not as an empty string.
    const std::u16string wideFormat = format ? platform::Utf16FromAnsi(format) : std::u16string();
    if (FAILED(m_pAutoComplete->Init(hwndEdit, static_cast<IEnumString*>(this), nullptr,
                                     format ? wideFormat.c_str() : nullptr)))
        return false;
    m_bBound = true;
    return true;
}

void CCustomAutoComplete::Unbind()
{
    if (m_pAutoComplete) {
        m_pAutoComplete->Release();
        m_pAutoComplete = nullptr;
    }
    m_bBound = false;
}

HRESULT CCustomAutoComplete::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both interfaces give the same pointer, and the reference added here belongs to the caller.
    if (riid == IID_IUnknown || riid == IID_IEnumString) {
        *ppv = static_cast<IEnumString*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CCustomAutoComplete::AddRef()
{
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG CCustomAutoComplete::Release()
{
    // The count is kept in a local because the member is gone after the delete. The atomic
    // decrement lets just one caller see 0.
    const long count = --m_nRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CCustomAutoComplete::Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched)
{
    if (!rgelt)
        return E_POINTER;
    if (celt == 0)
        celt = 1;
    ULONG fetched = 0;
    // Stops at the end of the list or when memory runs out. Asked for 10 with 3 left, it delivers
    // 3 and returns S_FALSE.
    while (fetched < celt && m_nPosition < static_cast<ULONG>(m_list.GetSize())) {
        const std::u16string wide =
            platform::Utf16FromAnsi(static_cast<LPCSTR>(m_list[m_nPosition]));
        // Two bytes for each UTF-16 unit plus two for the null: "fox" takes 8. The caller frees
        // the text with CoTaskMemFree, hence this allocator.
        auto* pText = static_cast<LPOLESTR>(CoTaskMemAlloc(wide.size() * 2 + 2));
        if (!pText)
            break;
        std::memcpy(pText, wide.c_str(), wide.size() * 2 + 2);
        rgelt[fetched++] = pText;
        ++m_nPosition;
    }
    if (pceltFetched)
        *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT CCustomAutoComplete::Skip(ULONG celt)
{
    m_nPosition += celt;
    if (m_nPosition >= static_cast<ULONG>(m_list.GetSize()))
        m_nPosition = 0;
    return S_OK;
}

HRESULT CCustomAutoComplete::Reset()
{
    m_nPosition = 0;
    return S_OK;
}

HRESULT CCustomAutoComplete::Clone(IEnumString** ppenum)
{
    if (!ppenum)
        return E_POINTER;
    // The copy takes the list and position but neither the key nor the binding, so texts added to
    // it are not stored. Counts start at 0, and the AddRef below makes the caller's reference.
    auto* pClone = new CCustomAutoComplete;
    pClone->m_list.Copy(m_list);
    pClone->m_nPosition = m_nPosition;
    pClone->AddRef();
    *ppenum = pClone;
    return S_OK;
}
