// List boxes: items from text and scripts, finding and selecting with scrolling, pages by their
// descriptions and the view's history, both stored forms at every record version, and what is
// drawn.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/ListboxObject.h>
#include <Px8ImpExp/PageGroup.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the expected bytes of a record. Each value is appended as it lies in memory, so its type
// decides the width: WORD{2} adds two bytes and DWORD{2} four. Callers therefore spell out the
// type of every number.
struct ListboxRecordBytes
{
    std::vector<BYTE> bytes;
    template <class T> ListboxRecordBytes& operator<<(T value)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    // Writes a two-byte length and then the characters without a terminating zero. "Arial" takes 2
    // + 5 = 7 bytes, and an empty text is just the two length bytes.
    ListboxRecordBytes& Text(const char* psz)
    {
        *this << static_cast<short>(std::strlen(psz));
        bytes.insert(bytes.end(), psz, psz + std::strlen(psz));
        return *this;
    }
};

// Finds where the list's own data starts in a whole record: after the 16 bytes of the kind id and
// a two-byte version, hence 18. A result of 0 means the id was not found; a real position is at
// least 18.
size_t ListboxKindDataAt(const std::vector<BYTE>& record)
{
    const GUID id = CListboxObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
    return at == record.end() ? 0 : static_cast<size_t>(at - record.begin()) + 18;
}

// Swaps the list's data inside a complete record and corrects what depends on it. Counted back
// from the data lie the version (2 bytes), the kind id (16) and the data's length (4), which puts
// the length 22 bytes before the data. The record must contain the kind id, as these offsets start
// from it.
std::vector<BYTE> ListboxWithKindData(std::vector<BYTE> record, WORD version,
                                      const std::vector<BYTE>& data)
{
    const size_t dataAt = ListboxKindDataAt(record);
    const size_t lengthAt = dataAt - 22;
    DWORD oldLength = 0;
    std::memcpy(&oldLength, &record[lengthAt], 4);
    // The length and the version lie before the data, so their offsets stay valid through the
    // erase and the insert.
    record.erase(record.begin() + static_cast<long>(dataAt),
                 record.begin() + static_cast<long>(dataAt + oldLength));
    record.insert(record.begin() + static_cast<long>(dataAt), data.begin(), data.end());
    std::memcpy(&record[dataAt - 2], &version, 2);
    const auto newLength = static_cast<DWORD>(data.size());
    std::memcpy(&record[lengthAt], &newLength, 4);
    DWORD outer = 0;
    std::memcpy(&outer, &record[0], 4);
    // The record's leading length covers more than this data, so it is changed by the difference
    // only: with 500 outside, 100 old and 80 new bytes it becomes 480. Unsigned arithmetic gives
    // the right result whether the data grows or shrinks.
    outer = outer - oldLength + newLength;
    std::memcpy(&record[0], &outer, 4);
    return record;
}

// Calls one of the list's string getters through a member pointer. The text is copied out before
// the BSTR is freed, and the HRESULT is not looked at.
std::string ListboxString(HRESULT (CListboxObject::*get)(BSTR*), CListboxObject* pList)
{
    BSTR value = nullptr;
    (pList->*get)(&value);
    const std::string text = CString(value).GetString();
    SysFreeString(value);
    return text;
}

// The BSTR is freed here whatever the setter returns, so the list has to copy the text it wants to
// keep.
HRESULT ListboxPut(HRESULT (CListboxObject::*put)(BSTR), CListboxObject* pList, const char* psz)
{
    BSTR value = CString(psz).AllocSysString();
    const HRESULT hr = (pList->*put)(value);
    SysFreeString(value);
    return hr;
}

/// Records the timers the list asks for instead of running them.
class CListboxTimerView : public px8test::CPageTreeTestView
{
public:
    using px8test::CPageTreeTestView::CPageTreeTestView;
    long CreateTimer(CPx8TimerCallback*, DWORD period, int) override
    {
        m_timers.push_back(period);
        return S_OK;
    }
    // The periods in the order they were asked for; the size is the number of requests.
    std::vector<DWORD> m_timers;
};

// Sets up a document with one page and a view on which list boxes are created, prepared and drawn.
// A new list is not prepared: Show prepares the whole page, while Fit measures and sizes a single
// list.
class ListboxObjectTest : public px8test::PresentationTest
{
protected:
    ListboxObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
    {
        // The class is registered under its kind id before any "Listbox" is asked for from a page.
        m_factory.RegisterComFactoryClass<CListboxObject>(CListboxObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("lists.px8").c_str(), "Page");
        // The view takes the document, so it can only be made once MakeDocument has run.
        m_pView = std::make_unique<px8test::CPageTreeTestView>(m_pDocument);
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // The page must leave the view and be released while both the view and the document still
    // exist, so Close comes last.
    ~ListboxObjectTest() override
    {
        if (m_pPage) {
            m_pPage->UnPreparePage(m_pView.get());
            Pages().ReleasePage(m_pPage);
        }
        Close();
    }
    // Appends the list after the page's last object. The result is null if the created object is
    // not a list box, and the rectangle is then left alone.
    CListboxObject* List(const char* pszName, const RECT& rect = {0, 0, 150, 100})
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pList =
            dynamic_cast<CListboxObject*>(m_pPage->CreateObject("Listbox", pszName, pszAfter));
        if (pList)
            pList->SetRect(rect);
        return pList;
    }
    void Show() { m_pPage->PreparePage(m_pView.get()); }
    /// A list showing `rows` whole items of its font, measured as the screen does.
    void Fit(CListboxObject* pList, int rows)
    {
        // The item height is 0 until the list has been prepared for a screen, so this first call
        // is needed to measure the font.
        pList->PrepareForScreen(m_pView.get(), nullptr);
        const int height = pList->GetItemHeight();
        RECT rect = pList->GetRect();
        // The extra half row leaves space for the frame without making room for another whole
        // item. With a height of 20 and five rows the list is 110 high: five rows and 10 pixels
        // over.
        rect.bottom = rect.top + rows * height + height / 2;
        pList->SetRect(rect);
        // Prepared again so that the scroll bar's page and range follow the new rectangle.
        pList->PrepareForScreen(m_pView.get(), nullptr);
    }
    // Returns the page's id, by which lists and groups take pages. An empty description gives a
    // page that a list refuses.
    GUID PageWith(const char* pszName, const char* pszDescription)
    {
        AddPage(pszName);
        const GUID id = Id(pszName);
        Pages().SetPageDescription(id, pszDescription);
        return id;
    }
    // Drops the top byte, leaving red, green and blue from high to low. Colours given to the list
    // have red in the low byte, so 0x800000 there is 0x000080 here.
    static DWORD At(CSurfaceBase* surface, int x, int y)
    {
        return SurfaceFixture::Pixel(surface, x, y) & 0xFFFFFF;
    }
    // Right and bottom edges are excluded, as usual for a RECT.
    static int Count(CSurfaceBase* surface, const RECT& r, DWORD colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(surface, x, y) == colour ? 1 : 0;
        return n;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    std::unique_ptr<px8test::CPageTreeTestView> m_pView;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(ListboxObjectTest, ItemsComeFromTheTextAndFromScripts)
{
    CListboxObject* pList = List("List");
    ASSERT_NE(pList, nullptr);
    ULONG colour = 0;
    pList->get_BkColor(&colour);
    EXPECT_EQ(colour, 0xC0C0C0u);
    pList->get_Color(&colour);
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(pList->GetFrameWidth(), 1);
    EXPECT_STREQ(pList->GetFont().c_str(), "Arial");
    EXPECT_EQ(pList->GetFontSize(), 20);
    EXPECT_EQ(pList->GetCount(), 0);
    EXPECT_EQ(pList->GetSelection(), -1);
    EXPECT_EQ(pList->GetItemHeight(), 0) << "measured before the first drawing";

    // Empty parts are dropped, so the double separator adds no item and three remain. The getter
    // writes a separator after each item, including the last.
    ASSERT_EQ(ListboxPut(&CListboxObject::put_Items, pList, "Apple;;Banana;Cherry;"), S_OK);
    EXPECT_EQ(pList->GetCount(), 3);
    EXPECT_STREQ(pList->GetItemText(1).c_str(), "Banana");
    EXPECT_EQ(ListboxString(&CListboxObject::get_Items, pList), "Apple;Banana;Cherry;");
    pList->SetItems("Last part without a separator");
    EXPECT_EQ(ListboxString(&CListboxObject::get_Items, pList), "Last part without a separator;");
    pList->SetItems("Apple;Banana;Cherry");

    // Adding needs the page shown; the item is shown until the next Prepare, not stored.
    EXPECT_EQ(ListboxPut(&CListboxObject::AddItem, pList, "Date"), E_FAIL) << "no view";
    Show();
    ASSERT_EQ(ListboxPut(&CListboxObject::AddItem, pList, "Date"), S_OK);
    EXPECT_EQ(pList->GetCount(), 4);
    EXPECT_EQ(ListboxString(&CListboxObject::get_Items, pList), "Apple;Banana;Cherry;");
    pList->Prepare(m_pView.get());
    EXPECT_EQ(pList->GetCount(), 3);
    // The page is still shown, so this refusal comes from the data type and not from a missing
    // view.
    pList->SetDataType(CListboxObject::DataKeywords);
    EXPECT_EQ(ListboxPut(&CListboxObject::AddItem, pList, "Date"), E_FAIL);
    pList->SetDataType(CListboxObject::DataStored);
    // An item is selected first so that Clear has a selection to reset to -1.
    pList->put_SelectedIndex(1);
    ASSERT_EQ(pList->Clear(), S_OK);
    EXPECT_EQ(pList->GetCount(), 0);
    EXPECT_EQ(pList->GetSelection(), -1);

    // Scripts by name, through the list's interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pList);
    for (const char16_t* name : {u"Items", u"FindItem", u"SelectedText", u"ScrollPosition", u"X"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK)
            << static_cast<char>(name[0]);
    }
    DISPID findId = 0;
    LPOLESTR findName[] = {const_cast<LPOLESTR>(u"FindItem")};
    pDispatch->GetIDsOfNames(IID_NULL, findName, 1, 0, &findId);
    // Clear emptied only the shown items. Prepare fills them again from the stored text, so that
    // "ch" has Cherry to find.
    pList->Prepare(m_pView.get());
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = CString("ch").AllocSysString();
    // One positional argument and no named ones.
    DISPPARAMS call = {&argument, nullptr, 1, 0};
    EXPECT_EQ(
        pDispatch->Invoke(findId, IID_NULL, 0, DISPATCH_METHOD, &call, nullptr, nullptr, nullptr),
        S_OK);
    // Frees the BSTR held by the variant, which still belongs to the caller after Invoke.
    VariantClear(&argument);
    EXPECT_EQ(ListboxString(&CListboxObject::get_SelectedText, pList), "Cherry");

    // A script's colour shows until it is set back to the stored one.
    pList->put_BkColor(0x0000FF);
    pList->put_BkColor(0xC0C0C0);
    pList->get_BkColor(&colour);
    EXPECT_EQ(colour, 0xC0C0C0u);
}

TEST_F(ListboxObjectTest, FindingSelectsTheLongestBeginningAndSelectingScrolls)
{
    CListboxObject* pList = List("List");
    pList->SetItems("Alpha;alpine;Beta;be;Gamma");
    // Case is ignored and the item sharing the most leading letters wins. For "alpi" Alpha shares
    // three and alpine four. "gamma ray" is longer than Gamma, but the five shared letters are
    // enough. If nothing is shared, or the text is empty, the selection becomes -1.
    const std::pair<const char*, int> finds[] = {
        {"AL", 0},              // Alpha and alpine share two letters: the first wins
        {"alpi", 1},            // alpine shares four
        {"b", 2},    {"BE", 3}, // "be" ends with the text: the end counts too
        {"x", -1},   {"", -1},  {"gamma ray", 4},
    };
    for (const auto& [text, expected] : finds) {
        ASSERT_EQ(ListboxPut(&CListboxObject::FindItem, pList, text), S_OK);
        EXPECT_EQ(pList->GetSelection(), expected) << text;
    }
    pList->SetItems("");
    ListboxPut(&CListboxObject::FindItem, pList, "a");
    EXPECT_EQ(pList->GetSelection(), -1) << "no items";

    // Twenty items, five rows shown.
    std::string items;
    for (int i = 0; i < 20; ++i)
        items += "Item " + std::to_string(i) + ";";
    pList->SetItems(items.c_str());
    Fit(pList, 5);
    ASSERT_TRUE(pList->IsScrollingNeeded());
    CPx8ScrollBar& bar = pList->GetScrollBar();
    EXPECT_EQ(bar.GetPage(), 5);
    // The range is the highest first row: 20 items less 5 visible rows.
    EXPECT_EQ(bar.GetRange(), 15);
    struct Step
    {
        int select;
        int selection;
        int position;
    };
    // The steps build on each other, each starting from the position the last one left. From
    // position 0, rows 0 to 4 show, so item 5 needs position 1; item 19 needs 19 - 5 + 1 = 15;
    // item 2 then lies above and becomes the first row itself.
    const Step steps[] = {
        {3, 3, 0},    // visible: no scrolling
        {5, 5, 1},    // one row below the last visible row comes into view
        {19, 19, 15}, // far below: it becomes the last visible row
        {2, 2, 2},    // above: it becomes the first
        {20, -1, 2},  // past the end: nothing selected, nothing scrolled
        {-4, -1, 2},
    };
    for (const Step& step : steps) {
        // An index outside the list also returns S_OK; it clears the selection instead of failing.
        ASSERT_EQ(pList->put_SelectedIndex(step.select), S_OK);
        EXPECT_EQ(pList->GetSelection(), step.selection) << step.select;
        EXPECT_EQ(bar.GetPosition(), step.position) << step.select;
    }

    // A list whose items all fit never scrolls.
    CListboxObject* pShort = List("Short");
    pShort->SetItems("One;Two");
    Fit(pShort, 5);
    EXPECT_FALSE(pShort->IsScrollingNeeded());
    pShort->put_SelectedIndex(1);
    EXPECT_EQ(pShort->GetScrollBar().GetPosition(), 0);
}

TEST_F(ListboxObjectTest, PagesAreListedByDescriptionAndSelectedByName)
{
    CListboxObject* pList = List("List");
    // The descriptions differ in case on purpose: sorting has to ignore it, and "Apple tree" and
    // "APPLE TREE" count as the same description.
    const GUID zebra = PageWith("P1", "zebra crossing");
    const GUID apple = PageWith("P2", "Apple tree");
    const GUID twin = PageWith("P3", "APPLE TREE");
    const GUID mango = PageWith("P4", "mango");
    const GUID bare = PageWith("P5", "");

    EXPECT_EQ(pList->AddPage(zebra), E_FAIL) << "a stored list takes no pages";
    pList->SetDataType(CListboxObject::DataPages);
    EXPECT_EQ(pList->AddPage(zebra), E_FAIL) << "not shown";
    Show();
    EXPECT_EQ(pList->AddPage(bare), E_FAIL) << "no description";
    // All four calls succeed, but the twin adds no entry because its description is already
    // listed. The first spelling stays, and the entries are sorted whatever the order of adding.
    for (const GUID& id : {zebra, apple, twin, mango})
        EXPECT_EQ(pList->AddPage(id), S_OK);
    ASSERT_EQ(pList->GetCount(), 3) << "one description, one entry";
    EXPECT_STREQ(pList->GetItemText(0).c_str(), "Apple tree");
    EXPECT_STREQ(pList->GetItemText(1).c_str(), "mango");
    EXPECT_STREQ(pList->GetItemText(2).c_str(), "zebra crossing");
    pList->put_SelectedIndex(2);
    // In a list of pages the selected text is the page's name, not the description shown in the
    // row.
    EXPECT_EQ(ListboxString(&CListboxObject::get_SelectedText, pList), "P1");

    // A group keeps only its pages; a group's pages are added in its order.
    auto* pGroup = m_pDocument->GetPOM()->CreateTypedObject<CPageGroup>("PageGroup");
    ASSERT_NE(pGroup, nullptr);
    pGroup->AddToGroup(mango);
    // This page is in the group but not in the list. Keeping a group's pages only removes entries,
    // so it must not appear.
    pGroup->AddToGroup(bare);
    EXPECT_EQ(pList->KeepPagesOfGroup(nullptr), E_INVALIDARG);
    ASSERT_EQ(pList->KeepPagesOfGroup(pGroup), S_OK);
    ASSERT_EQ(pList->GetCount(), 1);
    EXPECT_STREQ(pList->GetItemText(0).c_str(), "mango");
    // The group now holds mango, bare and apple. Mango is already listed and bare has no
    // description, so only apple is new and the count goes from 1 to 2. The skipped pages do not
    // make the call fail.
    pGroup->AddToGroup(apple);
    ASSERT_EQ(pList->AddPageGroup(pGroup), S_OK);
    EXPECT_EQ(pList->GetCount(), 2);
    pGroup->Delete();

    // The view's history, newest first, when the list shows it.
    m_pView->Remember(apple);
    m_pView->Remember(zebra);
    // Changing the type alone is not relied on to fill the list; Prepare reads the history from
    // the view, and UnPrepare empties the list again.
    pList->SetDataType(CListboxObject::DataHistory);
    pList->Prepare(m_pView.get());
    ASSERT_EQ(pList->GetCount(), 2);
    EXPECT_STREQ(pList->GetItemText(0).c_str(), "zebra crossing");
    pList->UnPrepare(m_pView.get());
    EXPECT_EQ(pList->GetCount(), 0);
}

TEST_F(ListboxObjectTest, RecordsOfEveryVersionAndTheStoredForm)
{
    // Four different edges, so that fields written in the wrong order would show in the
    // comparison.
    CListboxObject* pList = List("List", {4, 8, 124, 88});
    pList->SetItems("One;Two");
    pList->put_ScrollbarButtonColor(0x102030);
    pList->put_ScrollbarBarColor(0x405060);

    const std::vector<BYTE> record = px8test::RecordOf(pList);
    const size_t dataAt = ListboxKindDataAt(record);
    ASSERT_NE(dataAt, 0u);
    WORD version = 0;
    std::memcpy(&version, &record[dataAt - 2], 2);
    EXPECT_EQ(version, 4);
    ListboxRecordBytes expected;
    // The four edges, followed by the data type, each in two bytes.
    expected << short{4} << short{8} << short{124} << short{88} << short{0};
    // Two empty texts, the background and frame colours, the frame width, the bar's size of 14 and
    // then the selection's two colours and the text colour.
    expected.Text("").Text("") << DWORD{0xC0C0C0} << DWORD{0} << short{1} << short{14} << DWORD{0}
                               << DWORD{0xC0C0C0} << DWORD{0};
    // Font name, size and weight, one byte each for italic and underline, and the number of items
    // in four bytes, as version 4 has it.
    expected.Text("Arial") << WORD{20} << WORD{400} << BYTE{0} << BYTE{0} << DWORD{2};
    expected.Text("One").Text("Two")
        << DWORD{0x102030} << DWORD{pList->GetScrollBar().GetPaperColor()} << DWORD{0x405060};
    // The record may go on after the list's data, so only the expected length is compared.
    ASSERT_GE(record.size(), dataAt + expected.bytes.size());
    EXPECT_EQ(std::vector<BYTE>(record.begin() + static_cast<long>(dataAt),
                                record.begin() + static_cast<long>(dataAt + expected.bytes.size())),
              expected.bytes);

    // Each version's count width; the bar's colours from version 2 on, with the frame colour.
    const auto older = [](WORD v) {
        ListboxRecordBytes data;
        // The -1 is stored in two bytes and must read back as -1, not as 65535.
        data << short{1} << short{2} << short{91} << short{62} << short{-1};
        data.Text("first").Text("second")
            << DWORD{0x111111} << DWORD{0x0000FF} << short{3} << short{12} << DWORD{0x222222}
            << DWORD{0x333333} << DWORD{0x444444};
        data.Text("Courier New") << WORD{14} << WORD{700} << BYTE{1} << BYTE{1};
        // The number of items takes one byte in version 3, four in version 4 and two in versions 0
        // to 2. A wrong width would shift all that follows, starting with "Red".
        if (v == 3)
            data << BYTE{2};
        else if (v == 4)
            data << DWORD{2};
        else
            data << WORD{2};
        data.Text("Red").Text("Green");
        if (v > 1)
            data << DWORD{0x00AA00} << DWORD{0x00BB00} << DWORD{0x00CC00};
        return data.bytes;
    };
    for (WORD v = 0; v <= 4; ++v) {
        CListboxObject* pOld = List(("Old" + std::to_string(v)).c_str());
        // Versions 0 and 1 hold no bar colours. This colour, set beforehand, must then survive the
        // load; later versions replace it.
        pOld->GetScrollBar().SetButtonColor(0x123456);
        ASSERT_EQ(px8test::LoadRecord(pOld, ListboxWithKindData(record, v, older(v))), 1) << v;
        EXPECT_EQ(pOld->GetDataType(), -1) << "sign-extended";
        EXPECT_STREQ(pOld->GetFirstText().c_str(), "first");
        EXPECT_STREQ(pOld->GetSecondText().c_str(), "second");
        EXPECT_EQ(pOld->GetScrollbarSize(), 12);
        EXPECT_EQ(pOld->GetStoredTextColor(), 0x444444u);
        EXPECT_STREQ(pOld->GetFont().c_str(), "Courier New");
        EXPECT_EQ(pOld->GetStoredItems().GetSize(), 2) << v;
        EXPECT_EQ(pOld->GetScrollBar().GetButtonColor(), v > 1 ? 0x00AA00u : 0x123456u) << v;
        // From version 2 on the bar also takes over the list's frame colour, 0x0000FF in this
        // data. Before that it keeps 0.
        EXPECT_EQ(pOld->GetScrollBar().GetFrameColor(), v > 1 ? 0x0000FFu : 0u) << v;
    }
    std::vector<BYTE> cut = older(4);
    // The data ends with three bar colours of four bytes each. Without the last six bytes, the
    // first colour is whole and the second breaks off after two.
    cut.resize(cut.size() - 6);
    cut.insert(cut.begin(), 0); // the stream's form byte
    CJInStream cutStream(cut.data(), static_cast<DWORD>(cut.size()), false);
    CListboxObject* pCut = List("Cut");
    // A failed load is not undone: fields read before the end of the data keep their new values.
    EXPECT_EQ(pCut->LoadM7Plug(&cutStream, 4), E_FAIL);
    EXPECT_STREQ(pCut->GetFont().c_str(), "Courier New") << "read before the cut";

    // The stored form under its keys.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pList);
    ASSERT_TRUE(pList->Save(pStorage, false));
    for (const char* key :
         {"DataType", "BkColor", "Color", "FrameWidth", "SelectedBkColor", "SelectedTextColor",
          "TextColor", "Font", "FontSize", "FontWeight", "Italic", "Underline", "ScrollbarSize",
          "ScrollbarButtonColor", "ScrollbarPaperColor", "ScrollbarBarColor", "Data"}) {
        // The keys are stored with different types, so each type is tried in turn. This proves
        // that a key is present, not which type it has.
        DWORD dword = 0;
        SHORT shortValue = 0;
        WORD word = 0;
        BYTE byte = 0;
        LONG longValue = 0;
        CString string;
        EXPECT_TRUE(pStorage->Load(key, dword) || pStorage->Load(key, shortValue)
                    || pStorage->Load(key, word) || pStorage->Load(key, byte)
                    || pStorage->Load(key, longValue) || pStorage->Load(key, string))
            << key;
    }
    CListboxObject* pStored = List("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_EQ(ListboxString(&CListboxObject::get_Items, pStored), "One;Two;");
    EXPECT_EQ(pStored->GetScrollBar().GetButtonColor(), 0x102030u);
    EXPECT_EQ(pStored->GetScrollBar().GetBarColor(), 0x405060u);

    // A bar colour missing from the storage keeps the bar's own.
    CListboxObject* pPlain = List("Plain");
    CStorage* pPartial = manager.CreateStorage(pPlain);
    // The qualified call skips the list's own Save and writes just the common part. One bar colour
    // is then added by hand, leaving the button and paper colours without a key.
    ASSERT_TRUE(pPlain->CLayoutObject::Save(pPartial, false));
    pPartial->Save("ScrollbarBarColor", DWORD{0x00FF00});
    CListboxObject* pMissing = List("Missing");
    // Colours set before the load show whether a missing key leaves the bar alone or resets it.
    pMissing->GetScrollBar().SetButtonColor(0x123456);
    pMissing->GetScrollBar().SetPaperColor(0x654321);
    ASSERT_TRUE(pMissing->Load(pPartial));
    EXPECT_EQ(pMissing->GetScrollBar().GetButtonColor(), 0x123456u);
    EXPECT_EQ(pMissing->GetScrollBar().GetPaperColor(), 0x654321u);
    EXPECT_EQ(pMissing->GetScrollBar().GetBarColor(), 0x00FF00u);
}

TEST_F(ListboxObjectTest, ListsDrawTheirItemsSelectionAndBar)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(340, 170, false));
    page.p->Fill(nullptr, RGB(230, 230, 230), nullptr);

    // A list that scrolls, with its fourth item selected and the second on top.
    CListboxObject* pList = List("List", {10, 10, 160, 10});
    pList->SetItems("Alpha;Bravo;Charlie;Delta;Echo;Foxtrot;Golf;Hotel");
    Fit(pList, 4);
    // Scripts' colours, after the screen's mapping.
    pList->put_SelectedBkColor(0x800000);
    pList->put_SelectedTextColor(0xFFFFFF);
    pList->put_TextColor(0x000000);
    pList->put_BkColor(0xFFFFFF);
    const int height = pList->GetItemHeight();
    ASSERT_GT(height, 10);
    // Position 1 puts Bravo on the first row. Item 3, Delta, is then the third row shown, so
    // selecting it scrolls nothing.
    pList->put_ScrollPosition(1);
    pList->put_SelectedIndex(3);
    pList->DrawPlug(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    const RECT& rect = pList->GetRect();
    EXPECT_EQ(At(page.p, 10, 30), 0u) << "frame";
    EXPECT_EQ(At(page.p, 12, 12), 0xFFFFFFu) << "background";
    // One pixel of frame and two whole rows lie above the selected one.
    const int selectedTop = rect.top + 1 + 2 * height;
    EXPECT_EQ(At(page.p, 12, selectedTop + 1), 0x000080u) << "the selected row, third shown";
    // Text is checked by counting pixels of its colour in the row, so the result does not hang on
    // the exact shape of the letters.
    EXPECT_GT(Count(page.p, {12, selectedTop, 100, selectedTop + height}, 0xFFFFFF), 10)
        << "its text in the selected text colour";
    EXPECT_GT(Count(page.p, {12, rect.top + 1, 100, rect.top + 1 + height}, 0), 10)
        << "Bravo on the first row";
    // The bar is 14 pixels wide by default, so 7 from the right is its middle.
    EXPECT_NE(At(page.p, rect.right - 7, (rect.top + rect.bottom) / 2), 0xFFFFFFu)
        << "the bar, not the background, at the right";

    // First letters of pages are capitals; a list that fits draws no bar.
    CListboxObject* pPages = List("Pages", {180, 10, 330, 150});
    PageWith("P1", "lower case description");
    pPages->SetDataType(CListboxObject::DataPages);
    pPages->put_BkColor(0xD0F0FF);
    // The new list was created after its page was loaded but AddPage needs a view, so the page is
    // shown first.
    Show();
    ASSERT_EQ(pPages->AddPage(Id("P1")), S_OK);
    pPages->DrawPlug(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    EXPECT_FALSE(pPages->IsScrollingNeeded());
    // x = 325 lies within the last 14 pixels before the right edge at 330, where a bar would be.
    // The background there, 0xD0F0FF with red and blue exchanged, shows that none was drawn.
    EXPECT_EQ(At(page.p, 325, 100), 0xFFF0D0u) << "no bar";
    // Also leaves a picture for looking at; a failed write fails the test.
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/list-boxes.png", 2));
}

// A held arrow steps on each tick and asks for the next one; once let go no timer is made again.
TEST_F(ListboxObjectTest, AHeldArrowRepeatsOnTheTimerUntilLetGo)
{
    CListboxObject* pList = List("List", {10, 10, 160, 10});
    pList->SetItems("A;B;C;D;E;F;G;H");
    // Eight items over three rows leave five positions to scroll, so the ticks have rows to move
    // to.
    Fit(pList, 3);
    ASSERT_TRUE(pList->IsScrollingNeeded());
    CListboxTimerView view(m_pDocument);
    CPx8ScrollBar& bar = pList->GetScrollBar();
    const RECT rect = pList->GetRect();
    // Nothing is drawn in this test, so the bar is given its place by hand: a strip 14 pixels wide
    // along the right edge. The two points lie in the middle of that strip, 3 pixels from its
    // ends, where the arrows are.
    bar.SetBarRect({rect.right - 14, rect.top, rect.right, rect.bottom});
    const POINT lower = {rect.right - 7, rect.bottom - 3};
    const POINT upper = {rect.right - 7, rect.top + 3};

    ScrollBarResult press;
    bar.OnLButtonDown(press, nullptr, lower);
    // The bar only reports the press in its result; the list has to be given that result, with the
    // view, before the ticks can repeat it.
    pList->OnScrollBar(press, &view);
    // Read back instead of assumed, so the checks on the ticks do not depend on how far the press
    // itself moved the bar.
    const int afterPress = bar.GetPosition();
    // Calling TimerEvent directly plays the part of a timer that has run out.
    pList->TimerEvent(&view);
    EXPECT_EQ(bar.GetPosition(), afterPress + 1);
    // Exactly one entry: the tick asked for the next timer with a period of 100, and the press
    // itself recorded none in this view.
    EXPECT_EQ(view.m_timers, std::vector<DWORD>{100});
    pList->TimerEvent(&view);
    EXPECT_EQ(bar.GetPosition(), afterPress + 2);
    EXPECT_EQ(view.m_timers.size(), 2u) << "held: each tick asks for the next";
    ScrollBarResult release;
    bar.OnLButtonUp(release, nullptr, lower); // the release is a click's step of its own
    const int afterRelease = bar.GetPosition();
    pList->TimerEvent(&view);
    EXPECT_EQ(view.m_timers.size(), 2u) << "let go: no new timer";
    EXPECT_EQ(bar.GetPosition(), afterRelease) << "and no step on a late tick";

    // The upper arrow the same way, upward.
    bar.OnLButtonDown(press, nullptr, upper);
    pList->OnScrollBar(press, &view);
    const int afterUpper = bar.GetPosition();
    pList->TimerEvent(&view);
    EXPECT_EQ(bar.GetPosition(), afterUpper - 1);
    // Two requests from the lower arrow and one from this tick. The count must stay at 3 after the
    // release.
    EXPECT_EQ(view.m_timers.size(), 3u);
    bar.OnLButtonUp(release, nullptr, upper);
    const int afterUpperRelease = bar.GetPosition();
    pList->TimerEvent(&view);
    EXPECT_EQ(view.m_timers.size(), 3u);
    EXPECT_EQ(bar.GetPosition(), afterUpperRelease);
}
