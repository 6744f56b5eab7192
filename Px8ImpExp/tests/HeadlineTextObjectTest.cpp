// Headlines: settings and their script limits, both stored forms, the bricks the brick
// animation cuts them into, and how they draw: filled outlines, smooth glyphs, turned, and
// composited with a shadow on a shown page.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/HeadlineTextObject.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = SurfaceFixture;

// Room for the bricks of the texts below, laid out as the animation's record is.
struct HeadlineBricks
{
    // Must stay in front of the rectangles, because Get reinterprets this struct as the
    // animation's record. The caller fills it in before SplitText, which writes no more bricks
    // than it says.
    LONG count = 0;
    // The longest split below is four characters, so eight leaves space behind the last brick.
    RECT rect[8] = {};
    SplitTextBricks* Get() { return reinterpret_cast<SplitTextBricks*>(this); }
};

// The box of pixels that differ from the background, right and bottom exclusive.
RECT HeadlineInk(CSurfaceBase* surface, const RECT& area, DWORD background)
{
    // Starts inside out so that the first differing pixel sets all four sides. With no such pixel
    // the box stays inverted, and its right side equals area.left.
    RECT ink = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The top byte is masked off, so a pixel that differs in alpha alone does not count as
            // ink.
            if ((Probe::Pixel(surface, x, y) & 0xFFFFFF) != background) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

// Adds the predicate's result as 0 or 1. It is a plain function pointer, so the lambdas passed in
// cannot capture anything.
int HeadlineCount(CSurfaceBase* surface, const RECT& area, bool (*counts)(DWORD pixel))
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += counts(Probe::Pixel(surface, x, y) & 0xFFFFFF);
    return n;
}

class HeadlineTextObjectTest : public px8test::PresentationTest
{
protected:
    // The display manager makes the surfaces the tests draw on. The headline class is registered
    // before the document is made, so that Headline can create the kind by name.
    HeadlineTextObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
    {
        m_factory.RegisterComFactoryClass<CHeadlineTextObject>(CHeadlineTextObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("headlines.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~HeadlineTextObjectTest() override
    {
        if (m_pPage) {
            // A view exists only in tests that show the page. The page is taken off it before
            // being released, while the view and the display manager are still alive.
            if (m_pView)
                m_pPage->UnPreparePage(m_pView.get());
            Pages().ReleasePage(m_pPage);
        }
    }
    // Creates a headline behind the page's last object, whose name is passed as the one to follow,
    // or null on an empty page. Null text leaves the headline without any.
    CHeadlineTextObject* Headline(const char* pszName, const RECT& rect, const char16_t* text)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pHeadline = dynamic_cast<CHeadlineTextObject*>(
            m_pPage->CreateObject("HeadlineText", pszName, pszAfter));
        EXPECT_NE(pHeadline, nullptr);
        if (!pHeadline)
            return nullptr;
        // The rectangle comes before the text because a new text builds the outline at once.
        pHeadline->SetRect(rect);
        if (text)
            PutText(pHeadline, text);
        return pHeadline;
    }
    static void PutText(CHeadlineTextObject* pHeadline, const char16_t* text)
    {
        BSTR value = SysAllocString(text);
        EXPECT_EQ(pHeadline->put_Text(value), S_OK);
        // The string stays the caller's after a property put, so it is freed here.
        SysFreeString(value);
    }
    /// A property through the object's IDispatch, by name, as a script sets it.
    static HRESULT PutByName(CHeadlineTextObject* pHeadline, const char16_t* name, VARIANT value)
    {
        // Goes through the headline's own interface to choose one IDispatch.
        IDispatch* pDispatch = static_cast<IHeadlineTextObject*>(pHeadline);
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        const HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        // Automation requires the new value of a property put to be passed as a named argument
        // with this id.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        return pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                 nullptr);
    }
    // A full LONG lets a test pass values outside the range of a SHORT, such as 40000, through the
    // conversion in Invoke.
    static VARIANT Long(LONG value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
    // Returns a new surface filled with one colour. The callers hand it to Held, which keeps it
    // for the length of their block.
    CAdvSurface* Canvas(int width, int height, DWORD colour, bool alpha = false)
    {
        CAdvSurface* surface = m_manager->CreateAdvSurface(width, height, alpha);
        surface->Fill(nullptr, colour, nullptr);
        return surface;
    }

    // Declared before the view, so it is destroyed after it.
    std::unique_ptr<CDisplayManager> m_manager;
    std::unique_ptr<px8test::CPageTreeTestView> m_pView;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(HeadlineTextObjectTest, ANewHeadlineHasItsDefaultsAndDrawsNothingWithoutText)
{
    CHeadlineTextObject* pHeadline = Headline("Headline", {10, 10, 110, 50}, nullptr);
    ASSERT_NE(pHeadline, nullptr);
    EXPECT_STREQ(pHeadline->GetFaceName().c_str(), "Arial");
    EXPECT_EQ(pHeadline->GetWeight(), 400);
    EXPECT_EQ(pHeadline->GetTextColor(), 0u);
    EXPECT_EQ(pHeadline->GetAntialiasing(), 1);
    EXPECT_EQ(pHeadline->NeedAlpha(), TRUE);
    EXPECT_EQ(pHeadline->ShadowSupport(), 513);
    BSTR type = nullptr;
    pHeadline->get_ObjectType(&type);
    EXPECT_EQ(std::string(CString(type).GetString()), "HeadlineText");
    SysFreeString(type);

    // Without text there is no outline to make, which the call reports as false with no points
    // left.
    EXPECT_FALSE(pHeadline->MakePoints());
    EXPECT_EQ(pHeadline->GetPointCount(), 0);
    Held<CAdvSurface> page(Canvas(120, 60, 0xC0C0C0));
    // Both ways of drawing are tried, straight to the page and into the headline's own surface.
    for (DRAWCONTEXT context : {DRAW_BACKBUFFER, DRAW_PLUGSURFACE})
        pHeadline->DrawPlug(page.p, nullptr, nullptr, nullptr, context);
    const RECT all = {0, 0, 120, 60};
    // Untouched, the inverted box has its right side at the area's left, which is 0.
    EXPECT_EQ(HeadlineInk(page.p, all, 0xC0C0C0).right, 0) << "nothing drawn";
}

TEST_F(HeadlineTextObjectTest, TheRecordIsExactAndBothStoredFormsReadBack)
{
    CHeadlineTextObject* pHeadline = Headline("Headline", {0, 0, 200, 60}, u"Hi");
    BSTR face = SysAllocString(u"Arial");
    pHeadline->put_Font(face);
    SysFreeString(face);
    pHeadline->put_Italic(1);
    pHeadline->put_Weight(700);
    pHeadline->put_TextColor(0x123456);
    pHeadline->put_Antialiasing(0);
    pHeadline->put_Rotate(12.5);
    pHeadline->put_RotateCenterX(-3);
    pHeadline->put_RotateCenterY(4);

    const std::vector<BYTE> record = px8test::RecordOf(pHeadline);
    // The length counts only what follows the version: 4 for the text, 7 for the face, 2 for the
    // flags, 2 for the weight, 4 for the colour, 1 for antialiasing, 8 for the turn and 4 for the
    // centre make 32. Strings are a 2-byte length and their characters with no terminator, and
    // numbers are stored low byte first, so -3 is FD FF.
    const BYTE kind[] = {32,   0,    0,    0, // data length: no rectangle in it
                         0x25, 0xDA, 0x4A, 0x65, 0x28, 0xA3, 0xD3, 0x11, 0xA9,
                         0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48, 1,    0, // version
                         2,    0,    'H',  'i',                             // text
                         5,    0,    'A',  'r',  'i',  'a',  'l',           // face
                         1,    0,                                           // italic, underline
                         0xBC, 0x02,                                        // weight 700
                         0x56, 0x34, 0x12, 0,                               // colour
                         0,                                                 // no antialiasing
                         0,    0,    0,    0,    0,    0,    0x29, 0x40,    // 12.5 degrees
                         0xFD, 0xFF, 4,    0};                              // centre offset
    // The headline's block sits inside a larger record, so it is found by its 16-byte kind id; its
    // length field starts 4 bytes earlier.
    const auto at = std::search(record.begin(), record.end(), kind + 4, kind + 20);
    ASSERT_NE(at, record.end());
    // Makes sure the expected bytes fit before the end of the record, as the comparison below does
    // not check it.
    ASSERT_GE(record.end() - at, static_cast<long>(sizeof(kind) - 4));
    EXPECT_TRUE(std::equal(std::begin(kind), std::end(kind), at - 4));

    CHeadlineTextObject* pCopy = Headline("Copy", {0, 0, 10, 10}, nullptr);
    // The copy starts with another rectangle and no text, so the values checked next must come
    // from the record.
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_STREQ(pCopy->GetText().c_str(), "Hi");
    EXPECT_EQ(pCopy->GetItalic(), 1);
    EXPECT_EQ(pCopy->GetWeight(), 700);
    EXPECT_EQ(pCopy->GetTextColor(), 0x123456u);
    EXPECT_EQ(pCopy->GetAntialiasing(), 0);
    EXPECT_EQ(pCopy->GetRotation(), 12.5);
    EXPECT_EQ(pCopy->GetRotateCenter().x, -3);
    EXPECT_EQ(pCopy->GetRotateCenter().y, 4);
    EXPECT_EQ(px8test::RecordOf(pCopy).size(), record.size());

    // Cut inside the turn: the read stops there and fails.
    const size_t kindAt = static_cast<size_t>(at - record.begin()) - 4;
    // Keeps the 22-byte head and 20 of the 32 data bytes. Those 20 end with the antialiasing byte
    // (4 + 7 + 2 + 2 + 4 + 1), so the turn and the centre offset are missing.
    std::vector<BYTE> cut(record.begin(), record.begin() + static_cast<long>(kindAt + 22 + 20));
    const DWORD shortLength = 20;
    // The block's own length is changed to match, so that the reader meets the end of the block
    // where the turn should start.
    std::memcpy(&cut[kindAt], &shortLength, 4);
    DWORD outer = 0;
    std::memcpy(&outer, &cut[0], 4);
    // The record around it is shorter by the same 12 bytes, 32 - 20. With both lengths consistent,
    // the failure comes from the missing field and not from a bad frame.
    outer -= 12;
    std::memcpy(&cut[0], &outer, 4);
    EXPECT_NE(px8test::LoadRecord(Headline("Short", {0, 0, 10, 10}, nullptr), cut), 1);

    // The Vault form under its own keys.
    CBinStorageManager manager(m_pDocument->GetPOM());
    // The same headline is written by property name this time. The loads below use the stored
    // types: a LONG for the flags, a SHORT for the weight, a double for the turn and a POINT for
    // the centre offset.
    CStorage* pStorage = manager.CreateStorage(pHeadline);
    ASSERT_TRUE(pHeadline->Save(pStorage, false));
    CString text;
    ASSERT_TRUE(pStorage->Load("Text", text));
    EXPECT_STREQ(text.GetString(), "Hi");
    ASSERT_TRUE(pStorage->Load("FaceName", text));
    EXPECT_STREQ(text.GetString(), "Arial");
    LONG value = 0;
    ASSERT_TRUE(pStorage->Load("Italic", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(pStorage->Load("Underline", value));
    ASSERT_TRUE(pStorage->Load("Antialiasing", value));
    SHORT weight = 0;
    ASSERT_TRUE(pStorage->Load("Weight", weight));
    EXPECT_EQ(weight, 700);
    DWORD colour = 0;
    ASSERT_TRUE(pStorage->Load("TextColor", colour));
    EXPECT_EQ(colour, 0x123456u);
    double turn = 0;
    ASSERT_TRUE(pStorage->Load("Rotate", turn));
    EXPECT_EQ(turn, 12.5);
    POINT centre{};
    ASSERT_TRUE(pStorage->Load("RotateCenter", centre));
    EXPECT_EQ(centre.x, -3);
    EXPECT_EQ(centre.y, 4);
    // A third headline reads the store back, which shows that Load and Save agree on the keys.
    CHeadlineTextObject* pStored = Headline("Stored", {0, 0, 10, 10}, nullptr);
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_STREQ(pStored->GetText().c_str(), "Hi");
    EXPECT_EQ(pStored->GetWeight(), 700);
    EXPECT_EQ(pStored->GetRotation(), 12.5);
    EXPECT_EQ(pStored->GetTextColor(), 0x123456u);
    ULONG shown = 0;
    pStored->get_TextColor(&shown);
    EXPECT_EQ(shown, 0x123456u) << "the colour read is the one shown until the screen maps it";
}

TEST_F(HeadlineTextObjectTest, ScriptPropertiesKeepTheirLimits)
{
    CHeadlineTextObject* pHeadline = Headline("Headline", {0, 0, 200, 60}, nullptr);
    // Weights keep their low 16 bits, compared as signed values.
    struct WeightCase
    {
        // The value is cut to 16 bits first and then held between 100 and 900. 65836 keeps 300,
        // while 40000 becomes -25536 and so ends at 100. Bold is reported from 700 upwards.
        LONG put;
        WORD stored;
        SHORT bold;
    } const weights[] = {
        {50, 100, 0},    {1000, 900, 1}, {0x10000 + 300, 300, 0}, {-5, 100, 0},
        {40000, 100, 0}, {800, 800, 1},  {699, 699, 0},           {700, 700, 1},
    };
    for (const WeightCase& c : weights) {
        SCOPED_TRACE(c.put);
        ASSERT_EQ(PutByName(pHeadline, u"Weight", Long(c.put)), S_OK);
        EXPECT_EQ(pHeadline->GetWeight(), c.stored);
        SHORT bold = -1;
        pHeadline->get_Bold(&bold);
        EXPECT_EQ(bold, c.bold);
    }
    ASSERT_EQ(PutByName(pHeadline, u"Bold", Long(1)), S_OK);
    // Bold has no storage of its own here: setting it chooses weight 700, and clearing it chooses
    // 400.
    EXPECT_EQ(pHeadline->GetWeight(), 700);
    ASSERT_EQ(PutByName(pHeadline, u"Bold", Long(0)), S_OK);
    EXPECT_EQ(pHeadline->GetWeight(), 400);
    ASSERT_EQ(PutByName(pHeadline, u"Italic", Long(-1)), S_OK);
    EXPECT_EQ(pHeadline->GetItalic(), -1) << "sign-extended";

    // A new text makes the outline at once, off any shown page; a new weight does not.
    PutText(pHeadline, u"Go");
    ASSERT_GT(pHeadline->GetPointCount(), 0);
    // Copied before the weight changes, to compare with the points afterwards.
    const std::vector<POINT> before = pHeadline->GetTransformedPoints();
    pHeadline->put_Weight(900);
    const std::vector<POINT> after = pHeadline->GetTransformedPoints();
    // Given both ends, this also fails when the numbers of points differ.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end(),
                           [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }));
    pHeadline->put_Bold(0);
    EXPECT_NE(pHeadline->GetTransformedPoints().size(), 0u);

    // No put compares: the same value still changes the page.
    m_pPage->ClearDirty();
    // Antialiasing is already 1 on a new headline, so this put changes no value and must still
    // mark the page.
    pHeadline->put_Antialiasing(1);
    EXPECT_TRUE(m_pPage->IsDirty());
    ASSERT_EQ(PutByName(pHeadline, u"TextColor", Long(0x00FF00)), S_OK);
    ULONG colour = 0;
    pHeadline->get_TextColor(&colour);
    EXPECT_EQ(colour, 0x00FF00u);
}

TEST_F(HeadlineTextObjectTest, BricksFollowWordsAndCharactersOfTheOutline)
{
    CHeadlineTextObject* pHeadline = Headline("Headline", {20, 30, 222, 80}, nullptr);
    // Expected counts for each kind of brick. Blanks are not counted as characters, yet a text of
    // blanks still gives one brick. An unknown kind counts as one, and a turned headline has none
    // of any kind.
    struct CountCase
    {
        const char16_t* text;
        double turn;
        int lines, words, characters, other;
    } const counts[] = {
        {u"ab cd", 0, 1, 2, 4, 1},
        {u"   ", 0, 1, 1, 1, 1},
        {u"one", 0, 1, 1, 3, 1},
        {u"ab cd", 30, 0, 0, 0, 0},
    };
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.turn);
        PutText(pHeadline, c.text);
        pHeadline->put_Rotate(c.turn);
        EXPECT_EQ(pHeadline->BrickCount(BrickLines), c.lines);
        EXPECT_EQ(pHeadline->BrickCount(BrickWords), c.words);
        EXPECT_EQ(pHeadline->BrickCount(BrickCharacters), c.characters);
        EXPECT_EQ(pHeadline->BrickCount(static_cast<BrickType>(7)), c.other);
    }
    // Back to no turn, since a turned headline has no bricks to split.
    pHeadline->put_Rotate(0);
    PutText(pHeadline, u"ab cd");
    // From the rectangle: 222 - 20 wide and 80 - 30 high. Bricks are measured from the headline's
    // own corner, not from the page's.
    const LONG width = 202;
    const LONG height = 50;

    HeadlineBricks words;
    // SplitText takes the number of bricks from the record, so it must be set before the call.
    words.count = pHeadline->BrickCount(BrickWords);
    pHeadline->SplitText(words.Get(), BrickWords);
    EXPECT_EQ(words.rect[0].left, 1);
    // The second word starts one pixel after the first ends, so the blank between them belongs to
    // neither.
    EXPECT_EQ(words.rect[1].left, words.rect[0].right + 1);
    EXPECT_EQ(words.rect[1].right, width - 2) << "the whole text is the outline's width";
    // A loose range around the middle of the 202 pixels, as the two words are of similar width.
    EXPECT_GT(words.rect[0].right, 60);
    EXPECT_LT(words.rect[0].right, 110);

    HeadlineBricks characters;
    characters.count = pHeadline->BrickCount(BrickCharacters);
    pHeadline->SplitText(characters.Get(), BrickCharacters);
    // Character bricks lie 2 pixels to the right of the word bricks: 1 becomes 3, and the last
    // right side moves from 200 to 202.
    EXPECT_EQ(characters.rect[0].left, 3);
    EXPECT_EQ(characters.rect[1].right, words.rect[0].right + 2) << "b ends the first word";
    EXPECT_EQ(characters.rect[2].left, words.rect[0].right + 3) << "the blank has no ink";
    EXPECT_EQ(characters.rect[3].right, width);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(characters.rect[i].top, 0);
        // Bricks split the text across its width only, so each keeps the full height.
        EXPECT_EQ(characters.rect[i].bottom, height);
        EXPECT_LT(characters.rect[i].left, characters.rect[i].right);
    }

    HeadlineBricks lines;
    lines.count = 1;
    pHeadline->SplitText(lines.Get(), BrickLines);
    // The list's temporary array lives until the end of this statement, long enough for the
    // comparison.
    EXPECT_TRUE(EqualRect(&lines.rect[0], std::data({RECT{0, 0, width, height}})));

    // Other kinds write nothing; a caller's short count is never written past; bricks a maker
    // leaves out are empty.
    const RECT mark = {7, 7, 7, 7};
    HeadlineBricks other;
    other.count = 1;
    other.rect[0] = mark;
    pHeadline->SplitText(other.Get(), static_cast<BrickType>(7));
    EXPECT_TRUE(EqualRect(&other.rect[0], &mark));
    HeadlineBricks few;
    // The text has four characters but the record claims one brick, so the second rectangle must
    // keep its mark.
    few.count = 1;
    few.rect[1] = mark;
    pHeadline->SplitText(few.Get(), BrickCharacters);
    EXPECT_EQ(few.rect[0].left, 3);
    EXPECT_TRUE(EqualRect(&few.rect[1], &mark));
    PutText(pHeadline, u"   ");
    HeadlineBricks blank;
    blank.count = pHeadline->BrickCount(BrickWords);
    blank.rect[0] = mark;
    pHeadline->SplitText(blank.Get(), BrickWords);
    EXPECT_TRUE(IsRectEmpty(&blank.rect[0]));
}

TEST_F(HeadlineTextObjectTest, FilledOutlinesAndSmoothGlyphsFillTheRectangle)
{
    const RECT all = {0, 0, 240, 100};
    const RECT box = {10, 10, 210, 70};
    const auto black = [](DWORD p) { return p == 0; };
    // Neither pure black nor pure white: such pixels can come only from blending at the edges of
    // black text on a white page.
    const auto between = [](DWORD p) { return p != 0 && p != 0xFFFFFF; };

    CHeadlineTextObject* pHeadline = Headline("Headline", box, u"HOI");
    ASSERT_GT(pHeadline->GetPointCount(), 0);
    // Without antialiasing DrawPlug fills the outline instead of drawing glyph masks.
    pHeadline->put_Antialiasing(0);
    Held<CAdvSurface> filled(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(filled.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
    const RECT ink = HeadlineInk(filled.p, all, 0xFFFFFF);
    EXPECT_NEAR(ink.left, box.left, 1) << "the outline is stretched to the rectangle";
    EXPECT_NEAR(ink.top, box.top, 1);
    EXPECT_NEAR(ink.right, box.right, 1);
    EXPECT_NEAR(ink.bottom, box.bottom, 1);
    // Three pixels in from the left and half way down, where the first letter must be solid.
    EXPECT_EQ(Probe::Pixel(filled.p, box.left + 3, 40) & 0xFFFFFF, 0u) << "the H's stem";
    EXPECT_EQ(HeadlineCount(filled.p, all, between), 0) << "filled without antialiasing";

    // Drawn into its own surface (context 3) an antialiased headline is filled, not smoothed.
    pHeadline->put_Antialiasing(1);
    Held<CAdvSurface> own(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(own.p, nullptr, nullptr, nullptr, DRAW_PLUGSURFACE);
    EXPECT_EQ(HeadlineCount(own.p, all, between), 0);
    // The same outline is filled in both contexts, so the black pixels must agree exactly.
    EXPECT_EQ(HeadlineCount(own.p, all, black), HeadlineCount(filled.p, all, black));
    Held<CAdvSurface> smooth(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(smooth.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
    EXPECT_GT(HeadlineCount(smooth.p, all, between), 50) << "smoothed edges";
    // The curves of the O continue their figures: filled, it covers what the glyphs cover.
    const auto inkedHere = [](DWORD p) { return (p & 0xFF) < 128; };
    const int smoothInk = HeadlineCount(smooth.p, all, inkedHere);
    // Pixels at least half dark stand for the area of the smooth glyphs. An eighth either way
    // allows for the different treatment of edges.
    EXPECT_NEAR(HeadlineCount(filled.p, all, black), smoothInk, smoothInk / 8);
    // Glyph masks keep their own margins, so the ink may start or end up to 3 pixels inside the
    // rectangle.
    const RECT soft = HeadlineInk(smooth.p, all, 0xFFFFFF);
    EXPECT_GE(soft.left, box.left);
    EXPECT_LE(soft.left, box.left + 3);
    EXPECT_LE(soft.right, box.right + 1);
    EXPECT_GE(soft.right, box.right - 3);

    // A fully covered glyph pixel has alpha 251, not 255: white text on black is not quite
    // white, and the coverage the glyphs leave in an alpha channel peaks at 251.
    pHeadline->put_TextColor(0xFFFFFF);
    Held<CAdvSurface> dark(Canvas(240, 100, 0x000000));
    pHeadline->DrawPlug(dark.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
    int brightest = 0;
    // One row through the middle of the letters is enough to meet fully covered pixels.
    for (int x = box.left; x < box.right; ++x)
        brightest = std::max(brightest, static_cast<int>(Probe::Pixel(dark.p, x, 40) & 0xFF));
    EXPECT_GE(brightest, 245);
    EXPECT_LT(brightest, 255);
    // An empty channel with the canvas's dimensions, so what it holds after the call is the
    // coverage of the glyphs alone.
    Held<CAlphaChannel> coverage(m_manager->CreateAlphaChannel(240, 100));
    coverage.p->Fill(nullptr, 0);
    ASSERT_EQ(pHeadline->DrawSmoothAlpha(coverage.p, box), S_OK);
    int peak = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 240; ++x)
            peak = std::max(peak, Probe::Byte(coverage.p, x, y));
    EXPECT_EQ(peak, 251);

    // Only the weight changed: the filled outline is the old one, the smooth glyphs bolder.
    pHeadline->put_TextColor(0);
    // Drawn at the original weight, as the reference for the bolder drawing below.
    Held<CAdvSurface> smoothBefore(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(smoothBefore.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
    pHeadline->put_Weight(900);
    Held<CAdvSurface> filledAfter(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(filledAfter.p, nullptr, nullptr, nullptr, DRAW_PLUGSURFACE);
    // A put of the weight does not rebuild the outline, so the fill covers exactly as many pixels
    // as before.
    EXPECT_EQ(HeadlineCount(filledAfter.p, all, black), HeadlineCount(filled.p, all, black));
    Held<CAdvSurface> smoothAfter(Canvas(240, 100, 0xFFFFFF));
    pHeadline->DrawPlug(smoothAfter.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
    const auto inked = [](DWORD p) { return (p & 0xFF) < 128; };
    // Bold must cover over a tenth more; multiplying before dividing keeps the integer arithmetic
    // from losing the margin.
    EXPECT_GT(HeadlineCount(smoothAfter.p, all, inked),
              HeadlineCount(smoothBefore.p, all, inked) * 11 / 10);

    // The clip holds for both drawings.
    const RECT clip = {0, 0, 60, 100};
    for (LONG antialiasing : {0, 1}) {
        SCOPED_TRACE(antialiasing);
        pHeadline->put_Antialiasing(static_cast<SHORT>(antialiasing));
        Held<CAdvSurface> clipped(Canvas(240, 100, 0xFFFFFF));
        pHeadline->DrawPlug(clipped.p, nullptr, &clip, nullptr, DRAW_BACKBUFFER);
        const RECT within = HeadlineInk(clipped.p, all, 0xFFFFFF);
        EXPECT_LE(within.right, clip.right);
        // Ink has to reach the clip's edge as well, otherwise a drawing that produced nothing
        // would pass.
        EXPECT_GT(within.right, clip.right - 3);
    }
}

TEST_F(HeadlineTextObjectTest, TurnedHeadlinesTurnTheirTextTheSurfaceAndTheHitTest)
{
    // 160 x 40 turned a quarter clockwise about its centre (330, 120) stands 40 x 160.
    const RECT box = {250, 100, 410, 140};
    CHeadlineTextObject* pHeadline = Headline("Headline", box, u"Turn");
    pHeadline->put_Rotate(90.0);
    const RECT surface = pHeadline->GetObjectSurfaceRectPlug();
    // Half the height, 20, now lies on either side of x = 330, and half the width, 80, above and
    // below y = 120.
    EXPECT_NEAR(surface.left, 310, 1);
    EXPECT_NEAR(surface.right, 350, 1);
    EXPECT_NEAR(surface.top, 40, 1);
    EXPECT_NEAR(surface.bottom, 200, 1);
    // This point is above the unturned box, whose top is 100, but inside the turned one, which
    // starts at 40.
    EXPECT_TRUE(pHeadline->InsideObj({330, 50})) << "turned onto the vertical";
    // This one is inside the unturned box, but left of the turned one, which starts at 310.
    EXPECT_FALSE(pHeadline->InsideObj({260, 120})) << "the unturned end";

    const RECT all = {0, 0, 480, 240};
    for (SHORT antialiasing : {0, 1}) {
        SCOPED_TRACE(antialiasing);
        pHeadline->put_Antialiasing(antialiasing);
        Held<CAdvSurface> page(Canvas(480, 240, 0xFFFFFF));
        pHeadline->DrawPlug(page.p, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
        const RECT ink = HeadlineInk(page.p, all, 0xFFFFFF);
        // The limits are the turned rectangle, 310 to 350 by 40 to 200, with 2 pixels of slack for
        // rounding and edges.
        EXPECT_GE(ink.left, 308);
        EXPECT_LE(ink.right, 352);
        EXPECT_GE(ink.top, 38);
        EXPECT_LE(ink.bottom, 202);
        // Unturned text could be at most about 40 high, so this height shows that the glyphs were
        // turned and not merely moved.
        EXPECT_GT(ink.bottom - ink.top, 140);
        // Clockwise: the text runs downwards, so the first letter's top bar (a T) is at the
        // top and to the right of the text's middle.
        const RECT top = {300, 38, 360, 60};
        const RECT topRight = {331, 38, 360, 60};
        const auto dark = [](DWORD p) { return (p & 0xFF) < 128; };
        // The right part begins just past the middle at 330. Holding over half of the dark pixels
        // means that the bar of the T faces right, as a clockwise turn requires.
        EXPECT_GT(HeadlineCount(page.p, topRight, dark), HeadlineCount(page.p, top, dark) / 2);
    }
}

TEST_F(HeadlineTextObjectTest, AGalleryOfHeadlinesOnAShownPage)
{
    // Made before the headlines, but the page is prepared on it only once they all exist. The
    // fixture's destructor undoes that step because m_pView is set.
    m_pView = std::make_unique<px8test::CPageTreeTestView>(m_pDocument);
    CHeadlineTextObject* pFilled = Headline("Filled", {10, 10, 230, 60}, u"Headline");
    pFilled->put_Antialiasing(0);
    CHeadlineTextObject* pSmooth = Headline("Smooth", {10, 70, 230, 120}, u"Smooth Ag");
    pSmooth->put_TextColor(RGB(30, 60, 200));
    CHeadlineTextObject* pShadowed = Headline("Shadowed", {10, 140, 230, 200}, u"Shadow");
    pShadowed->put_TextColor(RGB(230, 120, 20));
    pShadowed->put_Bold(1);
    CHeadlineTextObject* pTurned = Headline("Turned", {250, 90, 450, 130}, u"Turned 30");
    pTurned->put_TextColor(RGB(200, 30, 30));
    pTurned->put_Rotate(30.0);
    CHeadlineTextObject* pStyled = Headline("Styled", {250, 170, 450, 210}, u"Italic line");
    pStyled->put_Italic(1);
    pStyled->put_Underline(1);
    pStyled->put_TextColor(RGB(20, 140, 60));
    // Filled, the outline carries the underline; the glyph masks have none.
    CHeadlineTextObject* pUnderlined = Headline("Underlined", {250, 10, 450, 50}, u"Outline");
    pUnderlined->put_Underline(1);
    pUnderlined->put_Antialiasing(0);
    m_pPage->PreparePage(m_pView.get());
    // The shadow is set while the page is already shown, so the headline has to take it up without
    // being prepared again.
    pShadowed->put_ShadowOpacity(70);
    pShadowed->put_ShadowX(5);
    pShadowed->put_ShadowY(5);
    pShadowed->put_ShadowBlur(3);

    Held<CAdvSurface> page(Canvas(460, 230, RGB(235, 235, 225)));
    // Draw, unlike DrawPlug in the tests above, takes the view and puts the shadow and the text
    // together on the page.
    for (CHeadlineTextObject* p : {pFilled, pSmooth, pShadowed, pTurned, pStyled, pUnderlined})
        p->Draw(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    // Writes the picture into the gallery folder for viewing; a failed save fails the test.
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/headlines.png", 2));

    // The shadowed headline came through its own surface: colour where the glyphs cover it,
    // the shadow's darker page below and right of the glyphs, the page elsewhere.
    const RECT shadowed = {10, 140, 240, 210};
    // Pixels hold red in bits 16 to 23, whereas RGB puts it in the lowest byte. The limits enclose
    // the text colour, 230, 120, 20.
    const auto orange = [](DWORD p) {
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 100 && ((p >> 8) & 0xFF) < 140
               && (p & 0xFF) < 50;
    };
    // Red below 180 leaves out the orange text, and blue below 180 leaves out the page, so what
    // remains is mostly shadow.
    const auto shade = [](DWORD p) { return (p & 0xFF) < 180 && ((p >> 16) & 0xFF) < 180; };
    EXPECT_GT(HeadlineCount(page.p, shadowed, orange), 500);
    EXPECT_GT(HeadlineCount(page.p, shadowed, shade), 200);
    // A point above and to the left of the headline, where neither the text nor its shadow falls,
    // keeps the page's 235, 235, 225.
    EXPECT_EQ(Probe::Pixel(page.p, 5, 135) & 0xFFFFFF, static_cast<DWORD>(0xEBEBE1));
    // The limit on green keeps the orange headline, with its green of 120, from counting as red.
    const auto red = [](DWORD p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80; };
    // Turned by 30 degrees, the 200 x 40 box reaches about 97 pixels to the sides of its centre
    // (350, 110) and 67 above and below it, which fits this area.
    const RECT turnedArea = {240, 40, 460, 180};
    EXPECT_GT(HeadlineCount(page.p, turnedArea, red), 300);
}
