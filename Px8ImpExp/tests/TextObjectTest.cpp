// Rich texts on a page: both stored forms at every record version, scripting, where the text
// lies and how it scrolls, the bricks it splits into, its link areas, and what it draws.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/FontElement.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/Px8ScrollBar.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElement.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/TextTabElement.h>

#include <afxrichedit.h>
#include <oleauto.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Shows a page, maps colours as a screen does and counts the timers asked for.
class CTextObjectTestView : public px8test::CPageTreeTestView
{
public:
    using px8test::CPageTreeTestView::CPageTreeTestView;
    long MapColor(DWORD* pDest, const DWORD* pSource, int count, int) override
    {
        // The key colour is nudged to 0xFE00FE and other colours pass through unchanged. A test
        // that later reads 0xFE00FE back therefore knows the colour went through this mapping,
        // since no test sets that value itself.
        for (int i = 0; i < count; ++i)
            pDest[i] = pSource[i] == 0xFF00FF ? 0xFE00FE : pSource[i];
        return S_OK;
    }
    long CreateTimer(CPx8TimerCallback*, DWORD period, int) override
    {
        // The timer is recorded but never started, so nothing fires by itself. A test plays the
        // tick by calling TimerEvent directly and then looks at the periods collected here.
        m_timers.push_back(period);
        return S_OK;
    }
    std::vector<DWORD> m_timers;
};

/// A view over a window of the layer, with its buffers, as a presentation host makes one.
class CTextObjectTestHost : public CPx8View
{
public:
    CTextObjectTestHost(CPx8Document* pDocument, HWND hWnd)
        : m_pDocument(pDocument)
        , m_hWnd(hWnd)
    {}
    // Destroy is called here rather than left to the base destructor, because virtual calls made
    // in this body still reach the overrides below. Once the base destructor runs, GetDocument and
    // GetWindowHandle no longer resolve to this class.
    ~CTextObjectTestHost() override { CPx8View::Destroy(); }
    CPx8Document* GetDocument() override { return m_pDocument; }
    HWND GetWindowHandle() override { return m_hWnd; }

private:
    CPx8Document* m_pDocument;
    HWND m_hWnd;
};

/// Bricks as the brick animation allocates them.
struct TextObjectTestBricks
{
    // The buffer holds a LONG count followed directly by the rectangles, with room for at least
    // one even when the count is 0. Filling it with 0xEE first lets a test tell a brick that was
    // written as empty from one that was not touched.
    explicit TextObjectTestBricks(int count)
        : bytes(sizeof(LONG) + sizeof(RECT) * static_cast<size_t>(std::max(count, 1)), 0xEE)
    {
        // SplitText receives nothing but this structure and the kind, so the count has to be in
        // place before the call; it says how many slots may be filled.
        Get()->count = count;
    }
    SplitTextBricks* Get() { return reinterpret_cast<SplitTextBricks*>(bytes.data()); }
    // The index is not checked, so it must stay below the count given to the constructor.
    const RECT& operator[](int i) { return Get()->bricks[i]; }
    std::vector<BYTE> bytes;
};

class TextObjectTest : public px8test::PresentationTest
{
protected:
    // Registers the text object classes under their kind ids and the parts of a text as plain
    // classes, then creates a document holding one page. New() later asks the document for those
    // parts by their type, which relies on these registrations.
    TextObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
        , m_view(nullptr)
    {
        m_factory.RegisterComFactoryClass<CTextObject>(CTextObject::kKindId);
        m_factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
        m_factory.RegisterPlainFactoryClass<CText>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextLine>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextTabElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CHyperTextElement>(GUID{});
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("texts.px8").c_str(), "Page");
        // The loaded page is held for the whole test and handed back by ReleasePage in the
        // destructor.
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~TextObjectTest() override
    {
        // The page must be unprepared before it is released, but only if Show() prepared it. A
        // test that unprepares the page itself has to clear m_bShown, or it would be unprepared a
        // second time here.
        if (m_pPage) {
            if (m_bShown)
                m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
        // Detach takes the handle out of the wrapper first, so the window is destroyed once and
        // m_edit no longer refers to it when its own destructor runs.
        if (m_edit.GetSafeHwnd())
            DestroyWindow(m_edit.Detach());
    }
    // Creates a text object at the end of the page's object list and gives it the rectangle.
    // Returns null if the page creates nothing or something other than a CTextObject.
    CTextObject* Text(const char* pszName, const RECT& rect = {0, 0, 200, 100})
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        // The position is given by the name of the object to follow, so the current tail is looked
        // up and its name passed on. On an empty page there is no tail and the name is null.
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pText = dynamic_cast<CTextObject*>(m_pPage->CreateObject("Text", pszName, pszAfter));
        if (pText)
            pText->SetRect(rect);
        return pText;
    }
    template <class T> T* New()
    {
        // The object is created through the document's object manager and not with new. If the
        // type is not registered as T, the cast yields null.
        return dynamic_cast<T*>(m_pDocument->GetPOM()->CreateObject(T::_GetType(), ID_NULL_OBJECT));
    }
    /// A text of lines with fixed heights, each holding one tab (which measures nothing).
    CText* FixedLines(CTextObject* pObject, const std::vector<int>& heights)
    {
        auto* pText = New<CText>();
        for (int height : heights) {
            auto* pLine = New<CTextLine>();
            pText->AddLast(pLine);
            pLine->AddLast(New<CTextTabElement>());
            // Ascent and descent together make the wanted height: 20 becomes 16 above the baseline
            // and 4 below. Because the metrics are set by hand and Layout is not called, the
            // results do not depend on the fonts installed.
            pLine->SetMetrics(static_cast<short>(height - 4), 4, 0);
        }
        pObject->SetText(pText);
        return pText;
    }
    /// A text of lines of 16-pixel Arial runs laid out at the object's text width.
    CText* Lines(CTextObject* pObject, const std::vector<std::string>& lines,
                 COLORREF color = 0x000000)
    {
        auto* pText = New<CText>();
        pObject->SetText(pText);
        // The width is read once, so flags, margin and scroll bar size must be set before Lines()
        // is called. Changing them afterwards leaves the lines broken at the old width.
        const RECT text = pObject->GetTextRect();
        for (const std::string& s : lines) {
            auto* pLine = New<CTextLine>();
            pText->AddLast(pLine);
            // An empty string yields a line without a run, which is how the tests get a blank
            // line. It is still laid out below like the others.
            if (!s.empty()) {
                auto* pRun = New<CTextElement>();
                pRun->Init(s.c_str(), "Arial", 16, FW_NORMAL, FALSE, FALSE, color, 0, 0,
                           CTextElement::kNormal);
                pLine->AddLast(pRun);
            }
            pLine->Layout(text.right - text.left);
        }
        return pText;
    }
    void Show()
    {
        // Prepares the page for the test view and remembers it, so that the destructor undoes it.
        // Objects and lines should be in place before this call.
        m_pPage->PreparePage(&m_view);
        m_bShown = true;
    }
    // Returns the version and data of the text object's own record inside a full object record. It
    // finds the kind's GUID and steps back over the length in front of it; pAt, if given, receives
    // the position of that length.
    static std::vector<BYTE> KindRecordOf(const std::vector<BYTE>& record, size_t* pAt = nullptr)
    {
        const GUID id = CTextObject::kKindId;
        const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
        const auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
        EXPECT_NE(at, record.end());
        // A kind record is a 4-byte length, a 16-byte GUID, a 2-byte version and then the data.
        // The search lands on the GUID, so the record begins 4 bytes earlier.
        const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
        if (pAt)
            *pAt = kindAt;
        DWORD length = 0;
        std::memcpy(&length, &record[kindAt], 4);
        // The length counts the data alone, so 2 is added for the version. The first two bytes of
        // the result are therefore the version, and the data starts at index 2.
        return std::vector<BYTE>(at + 16, at + 16 + 2 + length);
    }
    /// The record with its kind record replaced by one of this version and data.
    static std::vector<BYTE> WithKindRecord(std::vector<BYTE> record, WORD version,
                                            const std::vector<BYTE>& data)
    {
        size_t kindAt = 0;
        KindRecordOf(record, &kindAt);
        DWORD oldLength = 0;
        std::memcpy(&oldLength, &record[kindAt], 4);
        const GUID id = CTextObject::kKindId;
        // Room for the 22-byte header: length at 0, GUID at 4 and version at 20. The data is
        // appended after it.
        std::vector<BYTE> kind(4 + 16 + 2);
        const auto newLength = static_cast<DWORD>(data.size());
        std::memcpy(&kind[0], &newLength, 4);
        std::memcpy(&kind[4], &id, 16);
        std::memcpy(&kind[20], &version, 2);
        kind.insert(kind.end(), data.begin(), data.end());
        // Removes the old kind record whole, its 22 header bytes as well as its data, so that the
        // new one can take the same place and whatever follows it is kept.
        record.erase(record.begin() + static_cast<long>(kindAt),
                     record.begin() + static_cast<long>(kindAt + 22 + oldLength));
        record.insert(record.begin() + static_cast<long>(kindAt), kind.begin(), kind.end());
        DWORD outer = 0;
        std::memcpy(&outer, &record[0], 4);
        // The enclosing record's length at offset 0 counts the kind record too, so it has to
        // follow the change. Data that shrinks from 50 to 47 bytes takes 3 off; the 22 header
        // bytes are the same before and after.
        outer = outer - oldLength + newLength;
        std::memcpy(&record[0], &outer, 4);
        return record;
    }
    /// The record ended after n bytes of the kind's data, as a short file would end it.
    static std::vector<BYTE> CutInKind(std::vector<BYTE> record, size_t n)
    {
        // The inner length is left as it was, so a cut inside the data leaves it promising more
        // than is there. If n is the full data size, the cut only drops what follows the kind
        // record, and a reader wanting more data meets the end at once.
        size_t kindAt = 0;
        KindRecordOf(record, &kindAt);
        record.erase(record.begin() + static_cast<long>(kindAt + 22 + n), record.end());
        // The enclosing record has a 22-byte header of its own that its length does not count.
        // Correcting the length keeps the outer frame consistent, so a failed load comes from the
        // kind's data.
        const auto length = static_cast<DWORD>(record.size() - 22);
        std::memcpy(record.data(), &length, 4);
        return record;
    }
    static IDispatch* Dispatch(CTextObject* pObject)
    {
        // The cast through IScriptLayoutObject settles which interface's IDispatch is used. Names
        // looked up through it reach the shared properties such as Width as well as the text's
        // own, such as ScrollbarButtonColor.
        return static_cast<IScriptLayoutObject*>(pObject);
    }
    // Sets a property the way a script does: the name is resolved to an id and the value goes in
    // through Invoke. An unknown name returns the lookup's error, and Invoke is not reached.
    static HRESULT PutByName(CTextObject* pObject, const char16_t* pszName, LONG value)
    {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(pszName)};
        HRESULT hr = Dispatch(pObject)->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        // Automation requires the new value of a property put to be passed as a named argument
        // with this id; without it Invoke does not recognise the value.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&v, &named, 1, 1};
        return Dispatch(pObject)->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                         nullptr, nullptr);
    }
    static LONG GetByName(CTextObject* pObject, const char16_t* pszName)
    {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(pszName)};
        EXPECT_EQ(Dispatch(pObject)->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        EXPECT_EQ(Dispatch(pObject)->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                            nullptr, nullptr),
                  S_OK);
        // Properties come back in different variant types, such as a boolean or a long. Converting
        // to VT_I4 first lets the callers compare plain numbers.
        VariantChangeType(&result, &result, 0, VT_I4);
        return result.lVal;
    }
    static int Darkness(CSurfaceBase* pSurface, int x, int y)
    {
        const DWORD pixel = SurfaceFixture::Pixel(pSurface, x, y);
        return 255
               - static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF))
                     / 3;
    }
    /// Pixels in the rectangle that differ from the colour (0x00RRGGBB).
    static int Differing(CSurfaceBase* pSurface, const RECT& rect, DWORD pixel)
    {
        // Right and bottom are exclusive, as in a RECT, and the top byte of a pixel is masked off.
        // Pixels read as 0x00RRGGBB while the colours set on objects are COLORREFs, 0x00BBGGRR, so
        // a frame set to 0x0000C0 is expected as 0xC00000.
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += (SurfaceFixture::Pixel(pSurface, x, y) & 0xFFFFFF) != pixel;
        return n;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    CTextObjectTestView m_view;
    CPage* m_pPage = nullptr;
    // True only while a Show() still has to be undone by the destructor.
    bool m_bShown = false;
    // Attached by the test that makes its own control; the destructor destroys the window if one
    // is still attached.
    CRichEditCtrl m_edit;
};

} // namespace

TEST_F(TextObjectTest, ANewTextIsTransparentWithoutTextAndDrawsNothing)
{
    CTextObject* pText = Text("Text");
    ASSERT_NE(pText, nullptr);
    // The low bits include 0x002 for transparent, and 0x100 aligns the text to the top. Other
    // tests add 0x030 for the scroll bar, or use 0x200 for bottom and 0x300 for centre alignment.
    EXPECT_EQ(pText->GetFlags(), 0x103u);
    EXPECT_TRUE(pText->IsTransparent());
    EXPECT_FALSE(pText->IsScrollBarShown());
    EXPECT_EQ(pText->GetBkColor(), 0xD0D0D0u);
    EXPECT_EQ(pText->GetFrameColorValue(), 0u);
    EXPECT_EQ(pText->GetScrollBarSize(), 14);
    EXPECT_EQ(pText->GetMargin(), 0);
    EXPECT_EQ(pText->GetText(), nullptr);
    EXPECT_FALSE(pText->CanRotate());
    EXPECT_FALSE(pText->AlphaSupport());
    EXPECT_TRUE(pText->OpacitySupport());
    EXPECT_EQ(pText->ShadowSupport(), 513);
    EXPECT_EQ(GetByName(pText, u"ScrollbarButtonColor"), 0xC0C0C0);
    EXPECT_EQ(GetByName(pText, u"ScrollbarBarColor"), 0xFF8080);
    EXPECT_EQ(GetByName(pText, u"Transparent"), 1);
    EXPECT_EQ(pText->put_Line(0), E_FAIL) << "no lines to go to";
    // Without any text the object still counts as one brick, so it can be animated as a whole.
    EXPECT_EQ(pText->BrickCount(0), 1);

    Held<CAdvSurface> page(m_manager->CreateAdvSurface(220, 120, false));
    // Fill takes a COLORREF, so 0x123456 is read back from the surface as 0x563412. Finding that
    // value across the whole surface shows that the draw changed no pixel.
    page.p->Fill(nullptr, 0x123456, nullptr);
    pText->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_EQ(Differing(page.p, {0, 0, 220, 120}, 0x563412), 0);
}

TEST_F(TextObjectTest, RecordIsByteExactAndReadsBack)
{
    CTextObject* pText = Text("Text", {10, 20, 110, 90});
    // Each setting gets a value of its own that differs from the default, so a field that is
    // swapped or skipped shows up in the bytes.
    pText->SetFlags(0x231);
    pText->SetMargin(3);
    pText->SetScrollBarSize(12);
    pText->SetUseFlashDeviceFonts(1);
    ASSERT_EQ(pText->put_ScrollbarButtonColor(0x112233), S_OK);
    ASSERT_EQ(pText->put_ScrollbarBarColor(0x445566), S_OK);
    pText->GetScrollBar()->SetPaperColor(0x778899);
    Lines(pText, {"One", "Two"});
    // Tab stops belong to the text, not to the object, so this comes after Lines() has given the
    // object its text.
    pText->GetText()->SetTabStops({40});

    const std::vector<BYTE> record = px8test::RecordOf(pText);
    const std::vector<BYTE> kind = KindRecordOf(record);
    // Version 7, rectangle, flags, background, frame, margin, then the bar's size and colours.
    const BYTE head[] = {7,    0,    10,   0,    20,   0,    110,  0, 90,   0,    0x31, 0x02, 0,
                         0,    0xD0, 0xD0, 0xD0, 0,    0,    0,    0, 0,    3,    0,    12,   0,
                         0x33, 0x22, 0x11, 0,    0x99, 0x88, 0x77, 0, 0x66, 0x55, 0x44, 0};
    // The 38 fixed bytes are the version (2), the rectangle as four 16-bit values (8), flags,
    // background and frame (4 each), margin and bar size (2 each) and three bar colours (12). The
    // paper colour sits between button and bar colour, which is not the order in which they were
    // set above.
    ASSERT_GT(kind.size(), sizeof(head) + 3);
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), kind.begin()));
    // The text's own data: one tab stop at 40, lines marked 1 and ended by 0.
    const BYTE textHead[] = {1, 0, 40, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(textHead), std::end(textHead), kind.begin() + sizeof(head)));
    // AutoAdjustHeight, the reserved flag and UseFlashDeviceFonts close the record.
    const BYTE tail[] = {0, 0, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), kind.end() - 4));

    CTextObject* pCopy = Text("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetRect().left, 10);
    EXPECT_EQ(pCopy->GetRect().bottom, 90);
    EXPECT_EQ(pCopy->GetFlags(), 0x231u);
    EXPECT_EQ(pCopy->GetMargin(), 3);
    EXPECT_EQ(pCopy->GetScrollBarSize(), 12);
    EXPECT_EQ(pCopy->GetUseFlashDeviceFonts(), 1);
    ASSERT_NE(pCopy->GetScrollBar(), nullptr);
    EXPECT_EQ(pCopy->GetScrollBar()->GetButtonColor(), 0x112233u);
    EXPECT_EQ(pCopy->GetScrollBar()->GetPaperColor(), 0x778899u);
    EXPECT_EQ(pCopy->GetScrollBar()->GetBarColor(), 0x445566u);
    ASSERT_NE(pCopy->GetText(), nullptr);
    EXPECT_EQ(std::string(pCopy->GetText()->GetText().c_str()), "One\rTwo\r");
    EXPECT_EQ(pCopy->GetFirstVisibleLine(), pCopy->GetText()->GetFirst());
    // Loading does not lay the lines out; it only notes that this is still to be done.
    EXPECT_TRUE(pCopy->IsLayoutPending());
    EXPECT_EQ(px8test::RecordOf(pCopy).size(), record.size());

    // Reading again replaces the lines rather than adding to them.
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(pCopy->GetText()->GetLineCount(), 2);

    // A record cut inside the text fails.
    EXPECT_NE(px8test::LoadRecord(Text("Short"), CutInKind(record, sizeof(head) - 2 + 6)), 1);
}

TEST_F(TextObjectTest, OlderRecordVersionsReadWhatTheyHold)
{
    CTextObject* pSource = Text("Source", {0, 0, 100, 60});
    FixedLines(pSource, {20, 20});
    const std::vector<BYTE> base = px8test::RecordOf(pSource);
    // The version-7 data without its closing three bytes: rectangle to text.
    const std::vector<BYTE> kind = KindRecordOf(base);
    // Skips the 2-byte version at the front and drops AutoAdjustHeight, the reserved flag and
    // UseFlashDeviceFonts at the end. What remains is the part shared by the seven versions tested
    // here, to which each case adds its own ending.
    const std::vector<BYTE> common(kind.begin() + 2, kind.end() - 3);

    struct Case
    {
        WORD version;
        std::vector<BYTE> after; // what follows the text
        // The values expected after the load. 9 marks a field that this version does not hold, so
        // the value loaded beforehand must still be there.
        int autoHeight, reserved, flashFonts;
    } const cases[] = {
        {1, {}, 9, 9, 9},
        {2, {1, 0, 2, 0, 3, 0}, 9, 9, 9}, // three 16-bit values, skipped
        {3, {1, 0, 2, 0, 3, 0}, 9, 9, 9},
        {4, {}, 9, 9, 9},
        {5, {1}, 1, 9, 9},
        {6, {1, 0}, 1, 0, 9},
        {7, {0, 1, 1}, 0, 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CTextObject* pText = Text(("Old" + std::to_string(n++)).c_str());
        // Values the record does not hold stay as they were.
        const std::vector<BYTE> preset = WithKindRecord(base, 7, [&] {
            // The same object first reads a version-7 record whose three closing bytes are all 9.
            // No tested ending contains a 9, so one that survives proves that the older record
            // left the field alone.
            std::vector<BYTE> d = common;
            d.insert(d.end(), {9, 9, 9});
            return d;
        }());
        ASSERT_EQ(px8test::LoadRecord(pText, preset), 1);
        std::vector<BYTE> data = common;
        data.insert(data.end(), c.after.begin(), c.after.end());
        // For version 5 the data ends with a single 1: AutoAdjustHeight becomes 1, while the other
        // two fields keep their 9. Version 7 holds all three, and no 9 remains.
        ASSERT_EQ(px8test::LoadRecord(pText, WithKindRecord(base, c.version, data)), 1);
        EXPECT_EQ(pText->GetRect().right, 100);
        // Two lines and not four: the second load replaced the lines of the first.
        EXPECT_EQ(pText->GetText()->GetLineCount(), 2);
        EXPECT_EQ(pText->GetAutoAdjustHeightValue(), c.autoHeight);
        EXPECT_EQ(pText->GetReservedFlag(), c.reserved);
        EXPECT_EQ(pText->GetUseFlashDeviceFonts(), c.flashFonts);
    }
    // A version-3 record without its three skipped values is short.
    EXPECT_NE(px8test::LoadRecord(Text("Short"),
                                  CutInKind(WithKindRecord(base, 3, common), common.size())),
              1);
}

TEST_F(TextObjectTest, StoredFormKeepsItsKeysAndAMissingBarColourKeepsTheBars)
{
    CTextObject* pText = Text("Text", {5, 6, 205, 106});
    pText->SetFlags(0x0131);
    pText->SetMargin(4);
    pText->SetScrollBarSize(16);
    pText->put_AutoAdjustHeight(0);
    pText->put_ScrollbarButtonColor(0x102030);
    pText->put_ScrollbarBarColor(0x405060);
    Lines(pText, {"Stored"});

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pText);
    ASSERT_TRUE(pText->Save(pStorage, true));
    for (const char* key : {"BkColor", "FrameColor", "ScrollBarSize", "UseFlashDeviceFonts",
                            "Margin", "AutoAdjustHeight", "Flags", "ScrollbarButtonColor",
                            "ScrollbarPaperColor", "ScrollbarBarColor"}) {
        // The keys are stored in different integer types, so each is tried as four of them and one
        // match is enough. This checks that the key exists; the values are checked by loading them
        // into another object below.
        DWORD value = 0;
        SHORT shortValue = 0;
        WORD wordValue = 0;
        LONG longValue = 0;
        EXPECT_TRUE(pStorage->Load(key, value) || pStorage->Load(key, shortValue)
                    || pStorage->Load(key, wordValue) || pStorage->Load(key, longValue))
            << key;
    }

    CTextObject* pStored = Text("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_EQ(pStored->GetFlags(), 0x131u);
    EXPECT_EQ(pStored->GetMargin(), 4);
    EXPECT_EQ(pStored->GetScrollBarSize(), 16);
    ASSERT_NE(pStored->GetScrollBar(), nullptr);
    EXPECT_EQ(pStored->GetScrollBar()->GetButtonColor(), 0x102030u);
    EXPECT_EQ(pStored->GetScrollBar()->GetBarColor(), 0x405060u);
    ASSERT_NE(pStored->GetText(), nullptr);
    EXPECT_EQ(std::string(pStored->GetText()->GetText().c_str()), "Stored\r");

    // A storage written without the bar colours: the bar keeps the ones it has.
    CTextObject* pPlain = Text("Plain");
    CStorage* pPlainStorage = manager.CreateStorage(pPlain);
    ASSERT_TRUE(pPlain->Save(pPlainStorage, false));
    // The object was saved without a scroll bar, so overwriting its flags produces a storage that
    // asks for a bar but has no colours for it.
    pPlainStorage->Save("Flags", static_cast<DWORD>(0x133));
    CTextObject* pTarget = Text("Target");
    // Setting a bar colour also switches the bar on, so the target already has a bar with this
    // colour when the storage is loaded into it.
    pTarget->put_ScrollbarBarColor(0x0A0B0C);
    ASSERT_TRUE(pTarget->Load(pPlainStorage));
    ASSERT_NE(pTarget->GetScrollBar(), nullptr);
    EXPECT_EQ(pTarget->GetScrollBar()->GetBarColor(), 0x0A0B0Cu);
    EXPECT_EQ(pTarget->GetScrollBar()->GetButtonColor(), 0xC8D0D4u);
}

TEST_F(TextObjectTest, ScriptSwitchesBarAndAutomaticHeightAgainstEachOther)
{
    CTextObject* pText = Text("Text", {0, 0, 200, 300});
    pText->SetFlags(0x101); // framed
    FixedLines(pText, {20, 20, 20});
    pText->SetMargin(5);

    // Through the common interface and the own one, by name.
    EXPECT_EQ(GetByName(pText, u"Width"), 200);
    // The bar is off at this point; setting one of its colours is enough to switch it on.
    ASSERT_EQ(PutByName(pText, u"ScrollbarButtonColor", 0x00FF00), S_OK);
    EXPECT_TRUE(pText->IsScrollBarShown());
    ASSERT_NE(pText->GetScrollBar(), nullptr);
    EXPECT_EQ(pText->GetScrollBar()->GetButtonColor(), 0x00FF00u);

    // Automatic height removes the bar and follows the text: 3 x 20, frame, margin 5.
    ASSERT_EQ(pText->put_AutoAdjustHeight(1), S_OK);
    EXPECT_FALSE(pText->IsScrollBarShown());
    EXPECT_EQ(pText->GetScrollBar(), nullptr);
    // The top is at 0, so the bottom equals the height: 60 for the lines, 10 for the margin above
    // and below, and 2 for the frame make 72.
    EXPECT_EQ(pText->GetRect().bottom, 72);
    // No taller than the document's window.
    m_pDocument->SetWindowHeight(50);
    pText->AdjustHeight();
    EXPECT_EQ(pText->GetRect().bottom, 50);
    // Put back before the next step, since the limit of 50 would otherwise hide the change from 72
    // to 70.
    m_pDocument->SetWindowHeight(480);
    // Transparent loses the frame's two pixels.
    ASSERT_EQ(PutByName(pText, u"Transparent", 1), S_OK);
    // Setting the property adjusts the height on its own; AdjustHeight is not called here. 60 for
    // the lines and 10 for the margin leave 70.
    EXPECT_EQ(pText->GetRect().bottom, 70);

    // The bar turns automatic height off.
    ASSERT_EQ(pText->put_Scrollbar(1), S_OK);
    EXPECT_TRUE(pText->IsScrollBarShown());
    LONG automatic = 1;
    pText->get_AutoAdjustHeight(&automatic);
    EXPECT_EQ(automatic, 0);
    ASSERT_EQ(pText->put_Scrollbar(0), S_OK);
    EXPECT_FALSE(pText->IsScrollBarShown());

    // Alignment bits only.
    pText->put_VerticalAlign(0x7FF);
    // Of 0x7FF only the bits in 0x300 may be taken over. The rest of the flags must stay 0x003,
    // including the transparent bit set above.
    EXPECT_EQ(pText->GetFlags() & 0xFFFFFCFFu, 0x103u & 0xFFFFFCFFu);
    LONG align = 0;
    pText->get_VerticalAlign(&align);
    EXPECT_EQ(align, 0x300);
}

TEST_F(TextObjectTest, ScriptBackgroundLastsUntilTheNextScreenPreparation)
{
    CTextObject* pText = Text("Text");
    pText->SetFlags(0x101);
    Lines(pText, {"x"});
    // A colour set by script is a current colour kept beside the stored one. Records are written
    // from the stored colour, so the copy below loads 0xD0D0D0 and not the script's red.
    ASSERT_EQ(pText->put_BkColor(0x0000FF), S_OK);
    EXPECT_EQ(GetByName(pText, u"BkColor"), 0x0000FF);
    EXPECT_EQ(pText->GetBkColor(), 0xD0D0D0u) << "the stored colour";
    CTextObject* pCopy = Text("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, px8test::RecordOf(pText)), 1);
    EXPECT_EQ(pCopy->GetBkColor(), 0xD0D0D0u);

    // Preparing for the screen derives the current colour from the stored one again, which
    // discards what the script had set.
    pText->PrepareForScreen(&m_view, nullptr);
    EXPECT_EQ(GetByName(pText, u"BkColor"), 0xD0D0D0);
    // The key colour is shown as its substitute.
    CTextObject* pKeyed = Text("Keyed");
    ASSERT_EQ(px8test::LoadRecord(pKeyed, px8test::RecordOf(pText)), 1);
    pKeyed->put_FrameColor(0xFF00FF);
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pKeyed);
    pKeyed->Save(pStorage, false);
    // Writing the key colour straight into the storage and loading it makes it the stored colour,
    // which is the one the preparation maps. MapColor of the test view then turns it into
    // 0xFE00FE.
    pStorage->Save("FrameColor", static_cast<DWORD>(0xFF00FF));
    pKeyed->Load(pStorage);
    pKeyed->PrepareForScreen(&m_view, nullptr);
    EXPECT_EQ(GetByName(pKeyed, u"FrameColor"), 0xFE00FE);
}

TEST_F(TextObjectTest, TextRectangleAndOriginFollowFrameMarginBarAndAlignment)
{
    struct Case
    {
        DWORD flags;
        WORD margin;
        std::vector<int> lines;
        RECT text;
        POINT origin;
    } const cases[] = {
        // Framed, margin 3, bar 14: 4 in from the left and top, 18 from the right.
        {0x131, 3, {20}, {14, 24, 92, 76}, {14, 24}},
        {0x133, 3, {20}, {13, 23, 93, 77}, {13, 23}},      // transparent: no frame
        {0x201, 0, {20, 10}, {11, 21, 109, 79}, {11, 49}}, // bottom
        {0x301, 0, {20, 10}, {11, 21, 109, 79}, {11, 35}}, // centre: (58 - 30) / 2
        {0x301, 0, {30, 31}, {11, 21, 109, 79}, {11, 21}}, // taller than the rectangle: top
        {0x301, 0, {}, {11, 21, 109, 79}, {11, 21}},       // no lines
        {0x101, 0, {20}, {11, 21, 109, 79}, {11, 21}},     // top
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        CTextObject* pText = Text(("T" + std::to_string(n++)).c_str(), {10, 20, 110, 80});
        // The order matters: flags and margin are in place before the rectangles are asked for.
        // FixedLines does not use the text width, so it could not be upset by them.
        pText->SetFlags(c.flags);
        pText->SetMargin(c.margin);
        FixedLines(pText, c.lines);
        // In the first case the left edge is 10 + 1 + 3 = 14 and the right edge 110 - 1 - 3 - 14 =
        // 92. For bottom alignment the lines of 20 and 10 end at 79, so the origin is 79 - 30 =
        // 49.
        const RECT text = pText->GetTextRect();
        EXPECT_EQ(text.left, c.text.left);
        EXPECT_EQ(text.top, c.text.top);
        EXPECT_EQ(text.right, c.text.right);
        EXPECT_EQ(text.bottom, c.text.bottom);
        EXPECT_EQ(pText->GetTextOrigin().x, c.origin.x);
        EXPECT_EQ(pText->GetTextOrigin().y, c.origin.y);
    }
}

TEST_F(TextObjectTest, ScrollingWalksWholeLinesAndStepsSnapToThem)
{
    // Five lines of 20 in a text rectangle of 58 (framed, 60 high).
    CTextObject* pText = Text("Text", {0, 0, 100, 60});
    pText->SetFlags(0x131);
    FixedLines(pText, {20, 20, 20, 20, 20});
    Show();
    // The range is the text height plus one line's height, less the visible height: 100 + 20 - 58
    // = 62. The bar is given the same range, with the 58 visible pixels as its page.
    EXPECT_EQ(pText->GetScrollRangeValue(), 100 + 20 - 58);
    ASSERT_NE(pText->GetScrollBar(), nullptr);
    EXPECT_EQ(pText->GetScrollBar()->GetRange(), 62);
    EXPECT_EQ(pText->GetScrollBar()->GetPage(), 58);

    struct Case
    {
        int asked, used, line, offset;
    } const cases[] = {
        {-5, 0, 0, 0},  {0, 0, 0, 0},   {19, 19, 0, 19}, {20, 20, 1, 0},
        {45, 45, 2, 5}, {62, 62, 3, 2}, {500, 62, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const int redraws = m_view.m_nObjectRedraws;
        EXPECT_EQ(pText->ScrollTo(c.asked), c.used);
        LONG line = -1;
        pText->get_Line(&line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(pText->GetLineOffset(), c.offset);
        EXPECT_EQ(pText->GetScrollPosition(), c.used);
        EXPECT_GT(m_view.m_nObjectRedraws, redraws) << "a shown text asks to be drawn again";
    }

    // Steps: back from the first line does nothing; forward snaps to the next line's top.
    pText->ScrollTo(0);
    ScrollBarResult back{1, ScrollBarResult::kStepBack, 0};
    pText->OnScrollBar(back, &m_view);
    EXPECT_EQ(pText->GetScrollPosition(), 0);
    // Starts in the middle of the first line, so that a plain step by one line height would end at
    // 27 and can be told from a snap to the next line's top at 20.
    pText->ScrollTo(7);
    ScrollBarResult forward{1, ScrollBarResult::kStepForward, 0};
    pText->OnScrollBar(forward, &m_view);
    EXPECT_EQ(pText->GetScrollPosition(), 20);
    // The bar's own position is not snapped: 7 plus one line of 20 is 27, while the text stands at
    // 20.
    EXPECT_EQ(pText->GetScrollBar()->GetPosition(), 27);
    pText->OnScrollBar(back, &m_view);
    EXPECT_EQ(pText->GetScrollPosition(), 0);
    ScrollBarResult thumb{1, ScrollBarResult::kThumbMoved, 41};
    pText->OnScrollBar(thumb, &m_view);
    EXPECT_EQ(pText->GetScrollPosition(), 41);

    // Line: the third line at the top reads 2; 99 goes to the last line, which the range
    // stops short of.
    ASSERT_EQ(pText->put_Line(2), S_OK);
    LONG line = 0;
    pText->get_Line(&line);
    EXPECT_EQ(line, 2);
    // The last line starts at 80, beyond the range of 62, so the text stops at 62 and the bar
    // follows it there.
    ASSERT_EQ(PutByName(pText, u"Line", 99), S_OK);
    EXPECT_EQ(GetByName(pText, u"ScrollPosition"), 62);
    EXPECT_EQ(pText->GetScrollBar()->GetPosition(), 62);
    EXPECT_EQ(GetByName(pText, u"ScrollRange"), 62);
}

TEST_F(TextObjectTest, AShortTextHasANegativeRangeAndMovesDown)
{
    CTextObject* pText = Text("Text", {0, 0, 100, 100});
    FixedLines(pText, {20, 20});
    // Prepares this one object and not the page, so Show()'s flag stays clear and the destructor
    // has no page to unprepare.
    pText->Prepare(&m_view);
    EXPECT_EQ(pText->GetScrollRangeValue(), 40 + 20 - 100);
    // With a range of -40 the upper limit wins over the lower limit of 0, so even a request for 0
    // ends at -40. The first line stays the first visible one and carries the negative offset.
    EXPECT_EQ(pText->ScrollTo(0), -40);
    EXPECT_EQ(pText->GetLineOffset(), -40);
    EXPECT_EQ(pText->GetFirstVisibleLine(), pText->GetText()->GetFirst());
}

// Without a control the text comes from the clipboard, pasted into a control made at the text's
// width for the purpose: the runs keep their formats and the lines their breaks.
TEST_F(TextObjectTest, WithoutAControlTheClipboardsRichTextIsRead)
{
    // Loads the library that registers the rich edit window class; without it no such control can
    // be created.
    ASSERT_TRUE(AfxInitRichEdit2());
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 \\b Bold\\b0  "
                            "plain\\par Second line}";
    // A window of the program first, as the clipboard belongs to the running application.
    HWND hOwner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(hOwner, nullptr);
    // The clipboard must be opened by a window and emptied before data is set, as emptying it
    // makes that window the owner.
    ASSERT_TRUE(OpenClipboard(hOwner));
    EmptyClipboard();
    // Clipboard data must be in movable global memory. The extra byte carries the closing zero.
    // Once SetClipboardData succeeds the system owns the block, so it is not freed here.
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
    std::memcpy(GlobalLock(hData), rtf.c_str(), rtf.size() + 1);
    GlobalUnlock(hData);
    SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), hData);
    CloseClipboard();
    DestroyWindow(hOwner);

    CTextObject* pText = Text("Pasted", {0, 0, 300, 200});
    // Gives the object a text beforehand, so that the comparison below also shows that reading
    // replaces it and does not append.
    Lines(pText, {"replaced"});
    ASSERT_EQ(pText->ReadFromRichEdit(nullptr), 1);
    CText* pModel = pText->GetText();
    ASSERT_NE(pModel, nullptr);
    EXPECT_STREQ(pModel->GetText().c_str(), "Bold plain\rSecond line\r");
    ASSERT_EQ(pModel->GetLineCount(), 2);
    CTextLine* pFirst = pModel->GetFirst();
    // The change from bold to normal splits the first line into two runs. The blank after "Bold"
    // follows the end of the bold format, so it belongs to the second run.
    auto* pBold = dynamic_cast<CTextElement*>(pFirst->GetFirst());
    ASSERT_NE(pBold, nullptr);
    auto* pPlain = dynamic_cast<CTextElement*>(pBold->m_pNext);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_STREQ(pBold->GetText().c_str(), "Bold");
    EXPECT_STREQ(pPlain->GetText().c_str(), " plain");
    EXPECT_EQ(pBold->GetFontElement()->GetFont()->GetWeight(), FW_BOLD);
    EXPECT_EQ(pPlain->GetFontElement()->GetFont()->GetWeight(), FW_NORMAL);
    // The size in the rich text is 24 half-points, that is 12 points or 16 pixels at 96 dots per
    // inch. The sign is negative because Windows uses that for character height without internal
    // leading.
    EXPECT_EQ(pBold->GetFontElement()->GetFont()->GetHeight(), -16) << "12 points";
    EXPECT_EQ(pText->GetFirstVisibleLine(), pFirst);
    EXPECT_TRUE(pText->IsLayoutPending());

    // The temporary control is gone with the read: no window is left behind to paste into.
    EXPECT_EQ(FindWindowExA(GetDesktopWindow(), nullptr, "RICHEDIT20A", nullptr), nullptr);
}

TEST_F(TextObjectTest, AHeldArrowRepeatsOnTheTimerUntilLetGo)
{
    CTextObject* pText = Text("Text", {0, 0, 100, 60});
    pText->SetFlags(0x131);
    FixedLines(pText, {20, 20, 20, 20, 20});
    Show();
    CPx8ScrollBar* pBar = pText->GetScrollBar();
    ASSERT_NE(pBar, nullptr);
    // The bar has not been drawn, so its place is set by hand: 14 pixels wide at the object's
    // right edge. The point pressed below, y = 55, falls into the arrow at its lower end.
    pBar->SetBarRect({86, 0, 100, 60});
    ScrollBarResult press;
    pBar->OnLButtonDown(press, nullptr, {92, 55}); // the lower arrow
    pText->OnScrollBar(press, &m_view);
    // The press itself may already have scrolled the text, so the position is noted here and the
    // timer's step is measured from it.
    const int afterPress = pText->GetScrollPosition();
    pText->TimerEvent(&m_view);
    EXPECT_EQ(pText->GetScrollPosition(), afterPress + 20);
    // The press and the first tick together have asked for exactly one timer with a period of 100.
    EXPECT_EQ(m_view.m_timers, std::vector<DWORD>{100});
    ScrollBarResult release;
    pBar->OnLButtonUp(release, nullptr, {92, 55});
    // A tick may still arrive after the button is released. It must not ask for another timer, or
    // the repetition would never end.
    pText->TimerEvent(&m_view);
    EXPECT_EQ(m_view.m_timers.size(), 1u) << "let go: no new timer";
}

// The second argument of SplitText chooses the kind: 0 splits into lines, 1 into words and 2 into
// characters. Neighbouring bricks take over blank space, so that the bricks together cover the
// object.
TEST_F(TextObjectTest, BricksCoverTheVisibleLinesWordsAndCharacters)
{
    CTextObject* pText = Text("Text", {0, 0, 300, 100});
    Lines(pText, {"ab cd", "", "e"});
    CText* pModel = pText->GetText();
    // Replaces the heights that the font gave with 15 + 5, after Lines() has laid the lines out.
    // The bands are then 0 to 20, 20 to 40 and 40 to 60, whatever the font.
    for (CTextLine* p = pModel->GetFirst(); p; p = p->m_pNext)
        p->SetMetrics(15, 5, 0); // 20-pixel bands
    pText->Prepare(&m_view);

    // The blank line counts for nothing, so there are two line bricks, three words (ab, cd, e) and
    // five characters without the blank. An unknown kind such as 7 counts as one.
    EXPECT_EQ(pText->BrickCount(0), 2);
    EXPECT_EQ(pText->BrickCount(1), 3);
    EXPECT_EQ(pText->BrickCount(2), 5);
    EXPECT_EQ(pText->BrickCount(7), 1);

    TextObjectTestBricks lines(2);
    pText->SplitText(lines.Get(), 0);
    EXPECT_EQ(lines[0].top, 0);
    EXPECT_EQ(lines[0].bottom, 40) << "the blank line joins the brick above";
    EXPECT_EQ(lines[0].right, 300);
    EXPECT_EQ(lines[1].top, 40);
    EXPECT_EQ(lines[1].bottom, 100) << "the last brick reaches the object's bottom";

    TextObjectTestBricks chars(5);
    pText->SplitText(chars.Get(), 2);
    EXPECT_EQ(chars[0].left, 0);
    EXPECT_EQ(chars[1].left, chars[0].right);
    EXPECT_GT(chars[2].left, chars[1].right - 1) << "c starts after the blank";
    EXPECT_EQ(chars[3].right, 300) << "the line's last brick reaches the right";
    EXPECT_EQ(chars[3].bottom, 40);
    EXPECT_EQ(chars[4].left, 0);
    EXPECT_EQ(chars[4].bottom, 100);

    TextObjectTestBricks words(3);
    pText->SplitText(words.Get(), 1);
    EXPECT_EQ(words[0].left, 0);
    // The first word must end where its last character b ends, allowing one pixel of difference
    // between measuring the word whole and by its characters. The second word begins right there,
    // so no gap opens at the blank.
    EXPECT_NEAR(words[0].right, chars[1].right, 1);
    EXPECT_EQ(words[1].left, words[0].right);
    EXPECT_EQ(words[1].right, 300);
    EXPECT_EQ(words[2].top, 40);
    EXPECT_EQ(words[2].bottom, 100);

    // More bricks asked than lines give: the rest stay empty.
    TextObjectTestBricks spare(5);
    // The count offers five slots but the text has two line bricks. Since the buffer was filled
    // with 0xEE, zeros in the remaining slots prove that SplitText cleared them.
    pText->SplitText(spare.Get(), 0);
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(IsRectEmpty(&spare[i]) && spare[i].left == 0 && spare[i].bottom == 0) << i;
    // An unknown kind writes nothing.
    TextObjectTestBricks none(1);
    pText->SplitText(none.Get(), 9);
    // The first byte of the first rectangle still has the filling, so the slot was not even
    // cleared.
    EXPECT_EQ(none.bytes[sizeof(LONG)], 0xEE);
}

TEST_F(TextObjectTest, ATabOnlyLineGivesNoCharacterBrick)
{
    CTextObject* pText = Text("Text", {0, 0, 200, 80});
    Lines(pText, {"ab"});
    auto* pTabLine = New<CTextLine>();
    pText->GetText()->AddLast(pTabLine);
    pTabLine->AddLast(New<CTextTabElement>());
    // The tab measures nothing, so the line is given its height by hand.
    pTabLine->SetMetrics(15, 5, 0);
    pText->Prepare(&m_view);
    EXPECT_EQ(pText->BrickCount(2), 2);
    TextObjectTestBricks chars(2);
    pText->SplitText(chars.Get(), 2);
    // The tab line gives no brick of its own, so b is the last one. It reaches the object's right
    // edge and also its bottom, covering the tab line's band.
    EXPECT_EQ(chars[1].right, 200);
    EXPECT_EQ(chars[1].bottom, 80);
}

TEST_F(TextObjectTest, LinkAreasJoinTheSubObjectsAndFollowScrolling)
{
    CTextObject* pText = Text("Text", {10, 10, 210, 40});
    pText->SetFlags(0x101);
    Lines(pText, {"first", "second", "third"});
    CTextLine* pThird = pText->GetText()->GetLast();
    auto* pLink = New<CHyperTextElement>();
    pLink->Init("link", "Arial", 16, FW_NORMAL, FALSE, FALSE, 0xFF0000, 0, 0,
                CTextElement::kNormal);
    auto* pArea = New<CHyperTextObject>();
    // The run in the line and the area on the page are two objects. This ties them together, so
    // that drawing the run can place the area.
    pLink->SetHyperTextObject(pArea);
    pThird->AddLast(pLink);
    // The link was added after Lines() had laid out this line, so it is laid out again. 198 is the
    // object's width of 200 less the two frame pixels.
    pThird->Layout(198);
    Show();
    ASSERT_NE(pText->GetSubObjectList(), nullptr);
    EXPECT_EQ(pText->GetSubObjectList()->GetFirstObject(), pArea);

    Held<CAdvSurface> page(m_manager->CreateAdvSurface(220, 60, false));
    pText->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    // Drawing places the area. A link whose line is not visible gets a left edge of -1, so it
    // cannot be hit where it is not seen.
    EXPECT_EQ(pArea->GetRect().left, -1) << "the third line lies below the box";

    const int lineHeight = pText->GetText()->GetFirst()->GetHeight();
    // Two line heights bring the third line to the top. The area moves only with the next draw,
    // which is why the text is drawn again before its rectangle is read.
    pText->ScrollTo(2 * lineHeight);
    pText->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    const RECT area = pArea->GetRect();
    // The word "third" stands before the link on the same line, so the link begins to the right of
    // the text's left edge at 11.
    EXPECT_GT(area.left, 11);
    EXPECT_EQ(area.top, 11);
    // The page finds the link area under the point, inside its text.
    const POINT inside = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    EXPECT_EQ(m_pPage->GetObjectList()->GetObjectAtPos(inside, TRUE, TRUE, FALSE, FALSE), pArea);

    // Deleting the text object deletes its text and link areas, and nothing twice.
    m_pPage->UnPreparePage(&m_view);
    m_bShown = false;
    m_pPage->GetObjectList()->DeleteElement(pText);
    EXPECT_EQ(m_pPage->GetObjectList()->GetCount(), 0);
}

TEST_F(TextObjectTest, ReadsARichEditAtItsTextWidth)
{
    ASSERT_TRUE(AfxInitRichEdit2());
    HWND hwnd = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    m_edit.Attach(hwnd);
    m_edit.SetWindowText("alpha\r\nbeta\r\ngamma");
    CTextObject* pText = Text("Text", {0, 0, 300, 200});
    ASSERT_EQ(pText->ReadFromRichEdit(&m_edit), 1);
    ASSERT_NE(pText->GetText(), nullptr);
    // Each line of the model ends with a carriage return, the last one too, although the control's
    // text had no break after "gamma".
    EXPECT_EQ(std::string(pText->GetText()->GetText().c_str()), "alpha\rbeta\rgamma\r");
    EXPECT_EQ(pText->GetFirstVisibleLine(), pText->GetText()->GetFirst());
    EXPECT_TRUE(pText->IsLayoutPending());

    // And back: the control gets the lines again.
    m_edit.SetWindowText("");
    pText->WriteToRichEdit(&m_edit);
    CString written;
    m_edit.GetWindowText(written);
    // Only the first word is compared, so the check does not depend on how the control writes its
    // line breaks.
    EXPECT_EQ(std::string(written.GetString()).substr(0, 5), "alpha");
}

TEST_F(TextObjectTest, DrawsFrameBackgroundTextAndBar)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(440, 150, false));
    page.p->Fill(nullptr, 0xFFFFFF, nullptr);

    // Framed, grey background, margin 5, a scroll bar, dark blue text.
    CTextObject* pFramed = Text("Framed", {10, 10, 210, 110});
    pFramed->SetFlags(0x131);
    // Flags and margin come before Lines(), as the lines are broken at the width those settings
    // leave.
    pFramed->SetMargin(5);
    pFramed->put_ScrollbarBarColor(0xF08080);
    Lines(pFramed,
          {"A framed rich text", "with a margin of 5,", "a scroll bar and", "more lines than",
           "fit into its box", "so that it scrolls."},
          0x800000);
    // Transparent: antialiased text straight onto the page.
    CTextObject* pClear = Text("Clear", {230, 10, 430, 110});
    Lines(pClear, {"Transparent text", "drawn antialiased", "over the page"}, 0x008000);
    Show();
    pFramed->PrepareForScreen(&m_view, nullptr);
    pClear->PrepareForScreen(&m_view, nullptr);
    // This has to follow PrepareForScreen, which would replace the script's colour with the stored
    // one.
    pFramed->put_FrameColor(0x0000C0);
    pFramed->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    pClear->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/rich-texts.png", 2));

    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 10, 50) & 0xFFFFFF, 0xC00000u) << "frame";
    // The point lies between the frame's bottom row at 109 and the end of the text rectangle at
    // 104, so no letter can cover it.
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 12, 108) & 0xFFFFFF, 0xD0D0D0u) << "background";
    EXPECT_EQ(SurfaceFixture::Pixel(page.p, 9, 50) & 0xFFFFFF, 0xFFFFFFu) << "outside";
    // Text only inside the text rectangle: none in the margin or under the bar.
    const RECT text = pFramed->GetTextRect();
    EXPECT_GT(Differing(page.p, text, 0xD0D0D0), 50);
    EXPECT_EQ(Differing(page.p, {11, 11, 16, 109}, 0xD0D0D0), 0) << "left margin";
    // The text rectangle ends at 110 - 1 - 5 = 104 and the bar begins at 210 - 1 - 14 = 195. This
    // strip is what lies between them and the frame.
    EXPECT_EQ(Differing(page.p, {11, 104, 195, 109}, 0xD0D0D0), 0) << "bottom margin";
    EXPECT_GT(Differing(page.p, {196, 11, 209, 109}, 0xD0D0D0), 100) << "the bar";
    // The antialiased text has edge pixels between green and white, and nothing is drawn
    // around it.
    int partial = 0;
    for (int y = 10; y < 110; ++y)
        for (int x = 230; x < 430; ++x) {
            const DWORD p = SurfaceFixture::Pixel(page.p, x, y) & 0xFFFFFF;
            const int g = (p >> 8) & 0xFF;
            // Counts pixels that are neither white nor the full text colour but have a green value
            // between the two. Such mixtures arise only if the letter edges are blended with the
            // page.
            partial += p != 0xFFFFFF && p != 0x008000 && g > 0x80 && g < 0xFF;
        }
    EXPECT_GT(partial, 20);
    EXPECT_EQ(Differing(page.p, {230, 80, 430, 110}, 0xFFFFFF), 0) << "below three lines";
}

TEST_F(TextObjectTest, ScrolledAndAlignedTextsDrawWhereTheySay)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(440, 130, false));
    page.p->Fill(nullptr, 0xFFFFFF, nullptr);
    CTextObject* pScrolled = Text("Scrolled", {10, 10, 210, 70});
    pScrolled->SetFlags(0x131);
    Lines(pScrolled, {"line 1", "line 2", "line 3", "line 4", "line 5"});
    CTextObject* pBottom = Text("Bottom", {230, 10, 430, 120});
    pBottom->SetFlags(0x201);
    Lines(pBottom, {"bottom aligned"});
    Show();
    pScrolled->PrepareForScreen(&m_view, nullptr);
    pBottom->PrepareForScreen(&m_view, nullptr);
    const int lineHeight = pScrolled->GetText()->GetFirst()->GetHeight();
    // One and a half lines: the first is scrolled out and the second is cut through the middle.
    pScrolled->put_ScrollPosition(lineHeight + lineHeight / 2);
    pScrolled->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    pBottom->DrawPlug(page.p, nullptr, nullptr, &m_view, DRAW_BACKBUFFER);
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/rich-texts-scrolled.png", 2));

    // Half of "line 2" is cut at the top: ink touches the text rectangle's top row.
    EXPECT_GT(Differing(page.p, {12, 11, 150, 13}, 0xD0D0D0), 0);
    // The bar's thumb has moved down from the top of its track.
    int start = 0;
    int length = 0;
    pScrolled->GetScrollBar()->GetThumb(start, length);
    // The bar begins at the object's top, 10, with a 14-pixel arrow above the track. A thumb at
    // rest would start at 24, so a larger value shows that it followed the text.
    EXPECT_GT(start, 10 + 14);
    // Bottom alignment: ink in the lowest line band, none in the top half.
    EXPECT_EQ(Differing(page.p, {232, 12, 428, 60}, 0xD0D0D0), 0);
    // The band is one line high and ends at 119, where the frame's last row begins.
    EXPECT_GT(Differing(page.p, {232, 120 - 1 - lineHeight, 428, 119}, 0xD0D0D0), 20);
}

TEST_F(TextObjectTest, OwnSurfaceCarriesTextCoverageAndAnOpaqueBar)
{
    CTextObject* pText = Text("Text", {0, 0, 160, 60});
    pText->SetFlags(0x133);
    Lines(pText, {"Own surface"}, 0x000080);
    Show();
    pText->PrepareForScreen(&m_view, nullptr);
    // The surface is made with an alpha channel, as the coverage is what this test reads. It has
    // the object's size, and the object lies at 0, 0, so positions are the same in both.
    Held<CAdvSurface> own(m_manager->CreateAdvSurface(160, 60, true));
    const POINT offset = {0, 0};
    pText->DrawPlug(own.p, &offset, nullptr, &m_view, DRAW_PLUGSURFACE);
    CAlphaChannel* pAlpha = own.p->GetAlphaChannel();
    ASSERT_NE(pAlpha, nullptr);
    int covered = 0;
    int partial = 0;
    // The bar takes the rightmost 14 pixels, from 146 on. Stopping at 140 keeps its opaque pixels
    // out of the counts for the text.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 140; ++x) {
            const int a = SurfaceFixture::Byte(pAlpha, x, y);
            covered += a > 0;
            // Coverage of 251 and above is taken as full, so that tiny differences do not count as
            // soft edges.
            partial += a > 0 && a < 251;
        }
    EXPECT_GT(covered, 50);
    EXPECT_GT(partial, 10) << "antialiased edges";
    EXPECT_EQ(SurfaceFixture::Byte(pAlpha, 100, 50), 0) << "nothing below the text";
    EXPECT_EQ(SurfaceFixture::Byte(pAlpha, 150, 30), 255) << "the bar is opaque";
    EXPECT_TRUE(surfacepng::Save(pAlpha, PX8_GALLERY_DIR "/rich-text-own-alpha.png", 3));
}

TEST_F(TextObjectTest, TheHostDrawsRichTextsOnItsPage)
{
    // A window class can be registered only once per process under one name. The static keeps a
    // repeated run of this test from registering it again.
    static const ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Px8TextObjectHost";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    HWND hWnd = CreateWindowExA(0, "Px8TextObjectHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 160,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // The host draws into the window above, so the window has to exist before InitializeDD and the
    // view rectangle has to match its size.
    CTextObjectTestHost host(m_pDocument, hWnd);
    host.SetViewRect({0, 0, 320, 160});
    host.InitializeDD();
    host.SetReady(true);
    m_pPage->SetColor(RGB(250, 240, 200));

    CTextObject* pFramed = Text("Framed", {10, 10, 150, 90});
    pFramed->SetFlags(0x131);
    pFramed->SetMargin(4);
    pFramed->put_ScrollbarBarColor(0x80C080);
    Lines(pFramed,
          {"Shown by the host", "on a yellow page,", "framed, with a bar", "that", "scrolls"},
          0x600000);
    // A transparent text with a shadow goes through the composed surface.
    CTextObject* pClear = Text("Clear", {165, 10, 315, 90});
    Lines(pClear, {"Transparent and", "shadowed text"}, 0x0000B0);
    host.SetPage(m_pPage);
    // The host prepares the page here, not Show(), so m_bShown stays false and the host must also
    // unprepare the page at the end.
    host.PreparePage();
    ASSERT_EQ(pClear->put_ShadowOpacity(60), S_OK);
    ASSERT_EQ(pClear->put_ShadowX(2), S_OK);
    ASSERT_EQ(pClear->put_ShadowY(2), S_OK);
    host.InvalidateBackBuffer(nullptr);
    host.InvalidateAnimationBuffer(nullptr);
    host.InvalidateRedraw(nullptr);
    HANDLE hLock = host.GetDisplayMutex();
    // Display runs while the display mutex is held. The wait is limited to ten seconds, so a mutex
    // that is not given back fails the test instead of hanging it.
    ASSERT_EQ(WaitForSingleObject(hLock, 10000), WAIT_OBJECT_0);
    host.Display();
    ReleaseMutex(hLock);

    CAdvSurface* pBack = host.GetBackBuffer();
    ASSERT_NE(pBack, nullptr);
    EXPECT_TRUE(surfacepng::Save(pBack, PX8_GALLERY_DIR "/rich-texts-host.png", 2));
    // RGB(250, 240, 200) is read back from the surface as 0xFAF0C8, red first.
    EXPECT_EQ(SurfaceFixture::Pixel(pBack, 5, 5) & 0xFFFFFF, 0xFAF0C8u) << "the page";
    EXPECT_EQ(SurfaceFixture::Pixel(pBack, 12, 85) & 0xFFFFFF, 0xD0D0D0u) << "the background";
    EXPECT_GT(Differing(pBack, pFramed->GetTextRect(), 0xD0D0D0), 50) << "the text";
    EXPECT_GT(Differing(pBack, {165, 10, 315, 60}, 0xFAF0C8), 50) << "the clear text";
    // The two lines of text and their shadow, moved by 2 pixels, must end above y = 60.
    EXPECT_EQ(Differing(pBack, {165, 60, 315, 90}, 0xFAF0C8), 0) << "below its two lines";

    // Undoes PreparePage and takes the page from the host while both still exist; the fixture's
    // destructor releases the page later.
    host.UnPreparePage();
    host.SetPage(nullptr);
    DestroyWindow(hWnd);
}
