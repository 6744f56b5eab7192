// The shell's auto-complete object, on the edit widget's completer: the caller's IEnumString
// gives the texts, read again before each key the user types.
#include "EditWidget.h"

#include <objbase.h>
#include <objidl_enumstring.h>
#include <shldisp.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

#include <atomic>

namespace {

class EnumCompleter final : public QCompleter
{
public:
    EnumCompleter(QLineEdit* pLine, IEnumString* pEnum)
        : QCompleter(pLine)
        , m_pLine(pLine)
        , m_pEnum(pEnum)
        , m_pModel(new QStringListModel(this))
    {
        m_pEnum->AddRef();
        setModel(m_pModel);
        setCaseSensitivity(Qt::CaseInsensitive);
        pLine->installEventFilter(this);
        Refresh();
        pLine->setCompleter(this);
    }
    ~EnumCompleter() override { m_pEnum->Release(); }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pLine && event->type() == QEvent::KeyPress && m_enabled) {
            Refresh();
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((m_options & ACO_UPDOWNKEYDROPSLIST) && (m_options & ACO_AUTOSUGGEST)
                && (key == Qt::Key_Up || key == Qt::Key_Down) && !popup()->isVisible()) {
                setCompletionPrefix(m_pLine->text());
                complete();
                return true;
            }
        }
        return QCompleter::eventFilter(watched, event);
    }

private:
    QLineEdit* m_pLine;
    IEnumString* m_pEnum;
    QStringListModel* m_pModel;
    DWORD m_options = ACO_AUTOSUGGEST;
    bool m_enabled = true;
};

class CAutoCompleteObject final : public IAutoComplete2
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IAutoComplete || riid == IID_IAutoComplete2) {
            *ppv = static_cast<IAutoComplete2*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_nRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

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
        auto* pCompleter = new EnumCompleter(pLine, pEnum);
        pEnum->Release();
        pCompleter->SetOptions(m_options);
        pCompleter->SetEnabled(m_bEnabled);
        m_pCompleter = pCompleter;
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
    ~CAutoCompleteObject() = default;

    std::atomic<ULONG> m_nRefs{1};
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
