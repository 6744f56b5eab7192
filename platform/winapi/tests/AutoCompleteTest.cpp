/*
 * Checks autocompletion on EDIT controls from both ends: the COM object is driven through its
 * interface, and the result is read from the Qt completer behind the edit. A fixed list of strings
 * acts as the enumerator, and its public reference count shows whether a binding holds it. The
 * fixture creates the edit and the COM object, then finds the completer by searching the
 * application's widgets. Input is sent as test keystrokes and pumped before the popup is read.
 */
#include "ControlTest.h"

#include <objbase.h>
#include <shldisp.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>

#include <platform/Text.h>

#include <string>
#include <vector>

namespace {

using controltest::ControlTest;

// A fixed list of texts, counting its references.
class TextList final : public IEnumString
{
public:
    explicit TextList(std::vector<std::string> texts)
        : m_texts(std::move(texts))
    {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IEnumString) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IEnumString*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Never deletes: the tests keep the list on the stack, so the count is only there to be
    // checked.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) override
    {
        ULONG n = 0;
        for (; n < celt && m_pos < m_texts.size(); ++n, ++m_pos) {
            const std::u16string wide = platform::Utf16FromUtf8(m_texts[m_pos]);
            // The caller owns each string and frees it with CoTaskMemFree. The size is in bytes,
            // two per UTF-16 unit, with one unit more for the terminator.
            auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * 2));
            std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, copy);
            rgelt[n] = copy;
        }
        if (pceltFetched)
            *pceltFetched = n;
        // S_FALSE marks a short batch: with four texts and celt 3, the first call yields 3 and
        // S_OK, the second 1 and S_FALSE.
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        m_pos += celt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumString**) override { return E_NOTIMPL; }

    std::vector<std::string> m_texts;
    size_t m_pos = 0;
    // Starts at 1 for the test's own reference.
    ULONG m_refs = 1;
};

class AutoCompleteTest : public ControlTest
{
protected:
    HWND MakeEdit()
    {
        HWND e = Create("EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 24, 20);
        SetFocus(e);
        Pump();
        return e;
    }
    // The handle is ignored and the first line edit with a completer wins, so a test should have
    // only one bound edit alive.
    static QCompleter* CompleterOf(HWND)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* line = qobject_cast<QLineEdit*>(w))
                if (line->completer())
                    return line->completer();
        return nullptr;
    }
    static std::vector<std::string> Suggested(QCompleter* c)
    {
        std::vector<std::string> shown;
        if (!c->popup()->isVisible())
            return shown;
        // The popup's model holds the filtered matches, not the whole list.
        QAbstractItemModel* m = c->popup()->model();
        for (int row = 0; row < m->rowCount(); ++row)
            shown.push_back(m->index(row, 0).data().toString().toStdString());
        return shown;
    }
    IAutoComplete2* Make()
    {
        IAutoComplete2* pAuto = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_ALL, IID_IAutoComplete2,
                                   reinterpret_cast<void**>(&pAuto)),
                  S_OK);
        // The caller owns this reference. A failed EXPECT does not stop the test, so callers
        // assert that the pointer is not null.
        return pAuto;
    }
};

TEST_F(AutoCompleteTest, TypingDropsTheTextsThatBeginWithIt)
{
    HWND e = MakeEdit();
    TextList texts({"beach", "Bear", "sea", "be"});
    IAutoComplete2* pAuto = Make();
    ASSERT_NE(pAuto, nullptr);
    EXPECT_EQ(pAuto->SetOptions(ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST), S_OK);
    ASSERT_EQ(pAuto->Init(e, &texts, nullptr, nullptr), S_OK);
    EXPECT_EQ(pAuto->Init(e, &texts, nullptr, nullptr), E_UNEXPECTED);
    pAuto->Release(); // the edit keeps the binding
    // One reference is the test's and one the binding's; the refused second Init kept none.
    EXPECT_EQ(texts.m_refs, 2u);

    QCompleter* pCompleter = CompleterOf(e);
    ASSERT_NE(pCompleter, nullptr);
    platform::SendTestText(e, "bea");
    Pump();
    // "Bear" matches whatever its case; "sea" and the shorter "be" do not begin with "bea".
    EXPECT_EQ(Suggested(pCompleter), (std::vector<std::string>{"beach", "Bear"}));
    EXPECT_EQ(Text(e), "bea");

    // Texts added meanwhile are offered at the next key.
    pCompleter->popup()->hide();
    texts.m_texts.push_back("beam");
    platform::SendTestKeyStroke(e, VK_DOWN);
    Pump();
    EXPECT_EQ(Suggested(pCompleter), (std::vector<std::string>{"beach", "Bear", "beam"}));
    pCompleter->popup()->hide();

    DestroyWindow(e);
    Pump();
    // Runs pending deleteLater calls now, so that the count is read after those objects are gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(texts.m_refs, 1u); // released with the edit
}

TEST_F(AutoCompleteTest, OnlySingleLineEditsWithAnEnumeratorCanBeBound)
{
    TextList texts({"a"});
    IAutoComplete2* pAuto = Make();
    ASSERT_NE(pAuto, nullptr);
    HWND multi = Create("EDIT", "", ES_MULTILINE, 10, 40, 100, 60, 21);
    EXPECT_EQ(pAuto->Init(multi, &texts, nullptr, nullptr), E_INVALIDARG);
    // The edit itself is valid here, so the null enumerator alone causes the refusal.
    EXPECT_EQ(pAuto->Init(MakeEdit(), nullptr, nullptr, nullptr), E_INVALIDARG);
    DWORD options = 0;
    EXPECT_EQ(pAuto->GetOptions(&options), S_OK);
    EXPECT_EQ(options, static_cast<DWORD>(ACO_AUTOSUGGEST));
    IAutoComplete* pPlain = nullptr;
    EXPECT_EQ(pAuto->QueryInterface(IID_IAutoComplete, reinterpret_cast<void**>(&pPlain)), S_OK);
    pPlain->Release();
    // Zero shows that neither failed Init left a reference to the object behind.
    EXPECT_EQ(pAuto->Release(), 0u);
    EXPECT_EQ(texts.m_refs, 1u);
}

} // namespace
