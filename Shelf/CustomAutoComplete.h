#pragma once

#include <afx.h>
#include <objidl_enumstring.h>
#include <shelf_export.h>
#include <winreg.h>

#include <atomic>

struct IAutoComplete;

/// The search field's earlier texts: an IEnumString over texts kept as the value names of a
/// registry key, bound to an edit window through the shell's auto-complete object. The shell
/// holds a reference; the last Release deletes the object.
class SHELF_EXPORT CCustomAutoComplete : public IEnumString
{
public:
    /// Longer texts are neither read nor stored: the registry enumeration reads value names
    /// into a buffer of 260 characters.
    static constexpr int kMaxItemLength = 259;

    /// Opens (or creates) root\subKey and reads the texts stored there.
    CCustomAutoComplete(HKEY hRoot, LPCTSTR subKey);
    CCustomAutoComplete();
    virtual ~CCustomAutoComplete();

    bool OpenStorageKey(HKEY hRoot, LPCTSTR subKey);
    /// True when the enumeration reached its end; a name too long is skipped.
    bool LoadFromStorage();
    /// False for an empty text, one already listed, one too long, or one the key would not take.
    bool AddItem(const CString& text);
    bool StoreItem(const CString& text);
    /// Binds to the edit window once; false when bound already or the shell's object fails.
    bool Bind(HWND hwndEdit, DWORD options = 0, LPCTSTR format = nullptr);
    /// Lets go of the shell's object (the window's end).
    void Unbind();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumString** ppenum) override;

    const CStringArray& GetList() const { return m_list; }
    bool IsBound() const { return m_bBound; }

private:
    CStringArray m_list;
    HKEY m_hStorageKey = nullptr;
    IAutoComplete* m_pAutoComplete = nullptr;
    ULONG m_nPosition = 0;
    std::atomic<long> m_nRefCount{0};
    bool m_bBound = false;
};
