// The shell's auto-complete object, on the edit widget's completer: the caller's IEnumString
// gives the texts, read again before each key the user types.
#include "EditWidget.h"

#include <objbase.h>
#include <objidl_enumstring.h>
#include <shldisp.h>
#include <windows.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

#include <platform/ComObject.h>

namespace {

constexpr const char* AutoCompleteProp = "platform.AutoComplete";
constexpr const char* AutoCompleteOldProc = "platform.AutoComplete.Proc";

class EnumCompleter final : public QCompleter
{
public:
    EnumCompleter(HWND hWnd, QLineEdit* pLine, IEnumString* pEnum)
        : QCompleter(pLine)
        , m_hWnd(hWnd)
        , m_pLine(pLine)
        , m_pEnum(pEnum)
        , m_pModel(new QStringListModel(this))
    {
        m_pEnum->AddRef();
        setModel(m_pModel);
        setCaseSensitivity(Qt::CaseInsensitive);
        Refresh();
        pLine->setCompleter(this);
    }
    ~EnumCompleter() override
    {
        // Another completer may replace this one while the edit lives on.
        if (IsWindow(m_hWnd) && GetPropA(m_hWnd, AutoCompleteProp) == this)
            RemovePropA(m_hWnd, AutoCompleteProp);
        m_pEnum->Release();
    }

    QLineEdit* Line() const { return m_pLine; }

    void SetOptions(DWORD options)
    {
        m_options = options;
        setCompletionMode((options & ACO_AUTOSUGGEST) ? QCompleter::PopupCompletion
                                                      : QCompleter::InlineCompletion);
    }
    void SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        if (!enabled)
            popup()->hide();
        Refresh();
    }

    /// The enumerator's texts from the first on.
    void Refresh()
    {
        QStringList texts;
        if (m_enabled && SUCCEEDED(m_pEnum->Reset())) {
            // A bound on the count keeps an enumerator that never ends from hanging the edit.
            for (int n = 0; n < 100000; ++n) {
                LPOLESTR text = nullptr;
                ULONG fetched = 0;
                const HRESULT hr = m_pEnum->Next(1, &text, &fetched);
                if (fetched == 1 && text) {
                    texts << QString::fromUtf16(text);
                    CoTaskMemFree(text);
                }
                if (hr != S_OK || fetched != 1)
                    break;
            }
        }
        if (texts != m_pModel->stringList())
            m_pModel->setStringList(texts);
    }

    /// Drops the list of the texts that begin with the edit's text, when a key changed it.
    void Suggest(const QString& before)
    {
        const QString text = m_pLine->text();
        if (text == before || !m_enabled)
            return;
        if (text.isEmpty()) {
            popup()->hide();
            return;
        }
        Refresh();
        setCompletionPrefix(text);
        if (completionCount() > 0)
            complete();
        else
            popup()->hide();
    }

    /// Up or Down with the list closed: opens it on the edit's text. False for other keys.
    bool DropOnKey(int vk)
    {
        if (!m_enabled || !(m_options & ACO_UPDOWNKEYDROPSLIST) || !(m_options & ACO_AUTOSUGGEST)
            || (vk != VK_UP && vk != VK_DOWN) || popup()->isVisible())
            return false;
        Refresh();
        setCompletionPrefix(m_pLine->text());
        complete();
        return true;
    }
    bool IsAutoSuggest() const { return m_enabled && (m_options & ACO_AUTOSUGGEST); }

private:
    HWND m_hWnd;
    QLineEdit* m_pLine;
    IEnumString* m_pEnum;
    QStringListModel* m_pModel;
    DWORD m_options = ACO_AUTOSUGGEST;
    bool m_enabled = true;
};

// The edit's keys come through its window procedure, as the shell's object sees them: the list
// follows the text after each key the edit took.
LRESULT CALLBACK AutoCompleteEditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto oldProc = reinterpret_cast<WNDPROC>(GetPropA(hWnd, AutoCompleteOldProc));
    auto* pCompleter = static_cast<EnumCompleter*>(GetPropA(hWnd, AutoCompleteProp));
    if (msg == WM_NCDESTROY) {
        RemovePropA(hWnd, AutoCompleteProp);
        RemovePropA(hWnd, AutoCompleteOldProc);
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        return CallWindowProcA(oldProc, hWnd, msg, wParam, lParam);
    }
    if (!pCompleter || !oldProc)
        return oldProc ? CallWindowProcA(oldProc, hWnd, msg, wParam, lParam) : 0;
    if (msg == WM_KEYDOWN && pCompleter->DropOnKey(static_cast<int>(wParam)))
        return 0;
    const bool typing = msg == WM_CHAR || (msg == WM_KEYDOWN && wParam == VK_DELETE);
    const QString before = typing ? pCompleter->Line()->text() : QString();
    const LRESULT result = CallWindowProcA(oldProc, hWnd, msg, wParam, lParam);
    if (typing && pCompleter->IsAutoSuggest())
        pCompleter->Suggest(before);
    return result;
}

} // namespace

template <> inline bool platform::ExtendsInterface<IAutoComplete2>(REFIID riid)
{
    return IsEqualIID(riid, IID_IAutoComplete);
}

namespace {

class CAutoCompleteObject final : public platform::ComObject<IAutoComplete2>
{
public:
    HRESULT STDMETHODCALLTYPE Init(HWND hwndEdit, IUnknown* punkACL, LPCOLESTR, LPCOLESTR) override
    {
        if (m_pCompleter)
            return E_UNEXPECTED;
        QLineEdit* pLine = platform::internal::SingleLineEditOf(hwndEdit);
        if (!pLine || !punkACL)
            return E_INVALIDARG;
        IEnumString* pEnum = nullptr;
        if (FAILED(punkACL->QueryInterface(IID_IEnumString, reinterpret_cast<void**>(&pEnum))))
            return E_INVALIDARG;
        if (QCompleter* pOld = pLine->completer())
            pOld->deleteLater();
        // The completer belongs to the edit and holds the enumerator as long as the edit lives,
        // however soon the caller releases this object.
        auto* pCompleter = new EnumCompleter(hwndEdit, pLine, pEnum);
        pEnum->Release();
        pCompleter->SetOptions(m_options);
        pCompleter->SetEnabled(m_bEnabled);
        m_pCompleter = pCompleter;
        SetPropA(hwndEdit, AutoCompleteProp, static_cast<HANDLE>(pCompleter));
        if (!GetPropA(hwndEdit, AutoCompleteOldProc)) {
            const LONG_PTR oldProc = SetWindowLongPtrA(
                hwndEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AutoCompleteEditProc));
            SetPropA(hwndEdit, AutoCompleteOldProc, reinterpret_cast<HANDLE>(oldProc));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Enable(BOOL fEnable) override
    {
        m_bEnabled = fEnable != FALSE;
        if (m_pCompleter)
            m_pCompleter->SetEnabled(m_bEnabled);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOptions(DWORD dwFlag) override
    {
        m_options = dwFlag;
        if (m_pCompleter)
            m_pCompleter->SetOptions(dwFlag);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOptions(DWORD* pdwFlag) override
    {
        if (!pdwFlag)
            return E_POINTER;
        *pdwFlag = m_options;
        return S_OK;
    }

private:
    ~CAutoCompleteObject() override = default;

    DWORD m_options = ACO_AUTOSUGGEST;
    bool m_bEnabled = true;
    QPointer<EnumCompleter> m_pCompleter;
};

HRESULT CreateAutoCompleteInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pObject = new CAutoCompleteObject;
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

} // namespace

namespace platform::internal {

const int g_autoCompleteRegistered =
    (platform::RegisterComClass(CLSID_AutoComplete, "AutoComplete", CreateAutoCompleteInstance), 0);

} // namespace platform::internal
