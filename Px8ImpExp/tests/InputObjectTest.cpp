// Input fields: script limits and switches, the text as a number, both stored forms at every
// record version, and what is drawn: frame, background, the inactive bars and the text.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/InputObject.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Little-endian fields of a record, as the object streams write them.
struct InputRecordBytes
{
    std::vector<BYTE> bytes;
    // The width written is that of the argument's type, so callers spell it out: short{5} adds 05
    // 00, while a plain 5 would add four bytes and shift all that follows.
    template <class T> InputRecordBytes& operator<<(T value)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    // A string is a 16-bit length and then its characters with no closing zero; "lead" takes 6
    // bytes and an empty string just the two zero bytes of its length.
    InputRecordBytes& Text(const char* psz)
    {
        *this << static_cast<short>(std::strlen(psz));
        bytes.insert(bytes.end(), psz, psz + std::strlen(psz));
        return *this;
    }
};

/// The kind's part of a layout object's record: where it starts, after its id and version.
size_t InputKindDataAt(const std::vector<BYTE>& record)
{
    const GUID id = CInputObject::kKindId;
    const auto* idBytes = reinterpret_cast<const BYTE*>(&id);
    const auto at = std::search(record.begin(), record.end(), idBytes, idBytes + 16);
    // The 18 bytes skipped are the 16 of the id and the 2 of the version. A real result is
    // therefore at least 18, which leaves 0 free to mean that the id was not found.
    return at == record.end() ? 0 : static_cast<size_t>(at - record.begin()) + 18;
}

/// The record with the kind's data and version replaced, its lengths mended.
std::vector<BYTE> InputWithKindData(std::vector<BYTE> record, WORD version,
                                    const std::vector<BYTE>& data)
{
    // The record must hold the kind's id, as a result of 0 would make the offsets below wrap
    // round. It is taken by value, so the caller's record stays whole and can serve for several
    // versions.
    const size_t dataAt = InputKindDataAt(record);
    // Going back from the data: 2 bytes of version, 16 of id and 4 of length make 22.
    const size_t lengthAt = dataAt - 22;
    DWORD oldLength = 0;
    std::memcpy(&oldLength, &record[lengthAt], 4);
    record.erase(record.begin() + static_cast<long>(dataAt),
                 record.begin() + static_cast<long>(dataAt + oldLength));
    record.insert(record.begin() + static_cast<long>(dataAt), data.begin(), data.end());
    std::memcpy(&record[dataAt - 2], &version, 2);
    const auto newLength = static_cast<DWORD>(data.size());
    std::memcpy(&record[lengthAt], &newLength, 4);
    DWORD outer = 0;
    std::memcpy(&outer, &record[0], 4);
    // The outer length covers the kind's part too, so it moves by the same difference. Swapping 52
    // bytes of data for 63 adds 11 to it; for a shorter replacement the unsigned arithmetic still
    // comes out right.
    outer = outer - oldLength + newLength;
    std::memcpy(&record[0], &outer, 4);
    return record;
}

// The caller owns the string and frees it with SysFreeString once the setter has returned.
BSTR InputBstr(const char* psz)
{
    return CString(psz).AllocSysString();
}

// Copies the field's text into a std::string and frees the BSTR that the getter handed out, so
// callers have nothing to release.
std::string InputText(CInputObject* pInput)
{
    BSTR value = nullptr;
    pInput->get_Text(&value);
    const std::string text = CString(value).GetString();
    SysFreeString(value);
    return text;
}

// Gives the tests of input fields a document with one loaded page, a view to draw for and a
// display manager for the surfaces. The static helpers read pixels without their top byte, so that
// colours compare as plain 0xRRGGBB values.
class InputObjectTest : public px8test::PresentationTest
{
protected:
    InputObjectTest()
        : m_manager(std::make_unique<CDisplayManager>())
    {
        m_factory.RegisterComFactoryClass<CInputObject>(CInputObject::kKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("inputs.px8").c_str(), "Page");
        m_pView = std::make_unique<px8test::CPageTreeTestView>(m_pDocument);
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~InputObjectTest() override
    {
        // The page is given back while the document is still open; Close() comes after it. The
        // view and the manager are members and so outlive this body.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
        Close();
    }
    // Adds a field behind the last object of the page and sets its box, which the drawing test
    // relies on for its coordinates. Returns null if the page creates no such object.
    CInputObject* Input(const char* pszName, const RECT& rect = {0, 0, 160, 60})
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pInput =
            dynamic_cast<CInputObject*>(m_pPage->CreateObject("Input", pszName, pszAfter));
        if (pInput)
            pInput->SetRect(rect);
        return pInput;
    }
    static DWORD At(CSurfaceBase* surface, int x, int y)
    {
        return SurfaceFixture::Pixel(surface, x, y) & 0xFFFFFF;
    }
    // The right and bottom edges are outside the rectangle, as usual for a RECT. Only exact
    // matches count, so blended edge pixels of smoothed text are left out.
    static int Count(CSurfaceBase* surface, const RECT& r, DWORD colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(surface, x, y) == colour ? 1 : 0;
        return n;
    }
    /// The first column, from the left, that holds the colour inside the rectangle; -1 none.
    static int FirstColumn(CSurfaceBase* surface, const RECT& r, DWORD colour)
    {
        // Columns form the outer loop, so the first hit is the leftmost one, whatever its height.
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (At(surface, x, y) == colour)
                    return x;
        return -1;
    }

    std::unique_ptr<CDisplayManager> m_manager;
    std::unique_ptr<px8test::CPageTreeTestView> m_pView;
    CPage* m_pPage = nullptr;
};

} // namespace

TEST_F(InputObjectTest, ScriptSettersKeepTheirLimitsAndSwitches)
{
    CInputObject* pInput = Input("Input");
    ASSERT_NE(pInput, nullptr);
    // One row per call: the setter, the value given, the value expected and how to read it back.
    // The readers capture nothing, so they convert to plain function pointers.
    struct Limit
    {
        HRESULT (CInputObject::*put)(LONG);
        LONG value;
        LONG expected;
        LONG (*read)(CInputObject*);
    };
    const auto fontSize = [](CInputObject* p) { return static_cast<LONG>(p->GetFontSizeValue()); };
    const auto frameWidth = [](CInputObject* p) {
        return static_cast<LONG>(p->GetFrameWidthValue());
    };
    const auto weight = [](CInputObject* p) { return static_cast<LONG>(p->GetWeightValue()); };
    // Values outside the range are pulled to its nearest end: 1 to 500 for the font size, 1 to 10
    // for the frame width, 100 to 900 for the weight. The size is cut to 16 bits before that, as
    // 0x10000 + 30 gives 30; limiting first would give 500.
    const Limit limits[] = {
        {&CInputObject::put_FontSize, 0, 1, fontSize},
        {&CInputObject::put_FontSize, 600, 500, fontSize},
        {&CInputObject::put_FontSize, 0x10000 + 30, 30, fontSize},
        {&CInputObject::put_FrameWidth, -5, 1, frameWidth},
        {&CInputObject::put_FrameWidth, 11, 10, frameWidth},
        {&CInputObject::put_FrameWidth, 4, 4, frameWidth},
        {&CInputObject::PutWeight, 50, 100, weight},
        {&CInputObject::PutWeight, 1000, 900, weight},
        {&CInputObject::PutWeight, 650, 650, weight},
    };
    for (const Limit& limit : limits) {
        EXPECT_EQ((pInput->*limit.put)(limit.value), S_OK);
        EXPECT_EQ(limit.read(pInput), limit.expected) << limit.value;
    }

    VARIANT_BOOL bold = VARIANT_TRUE;
    pInput->get_Bold(&bold);
    EXPECT_EQ(bold, VARIANT_FALSE) << "650 is not bold";
    pInput->PutWeight(700);
    pInput->get_Bold(&bold);
    EXPECT_EQ(bold, VARIANT_TRUE);
    // Taking bold away sets the normal weight 400 and does not bring back the 650 from before.
    pInput->put_Bold(VARIANT_FALSE);
    EXPECT_EQ(pInput->GetWeightValue(), 400);

    // Switching transparency off also makes the field opaque; on again, it stays opaque.
    pInput->SetFlags(CInputObject::kTransparencyAllowed | CInputObject::kTransparent);
    pInput->put_TransparencyAllowed(VARIANT_FALSE);
    EXPECT_EQ(pInput->GetFlags(), 0);
    pInput->put_TransparencyAllowed(VARIANT_TRUE);
    EXPECT_EQ(pInput->GetFlags(), CInputObject::kTransparencyAllowed);

    // A face differing only in case is the same face.
    BSTR face = InputBstr("ARIAL");
    pInput->put_Font(face);
    SysFreeString(face);
    EXPECT_STREQ(pInput->GetFontValue().c_str(), "Arial");
    face = InputBstr("Courier New");
    pInput->put_Font(face);
    SysFreeString(face);
    EXPECT_STREQ(pInput->GetFontValue().c_str(), "Courier New");

    // Colours: background and frame read back in 24 bits, the text colour whole; a hidden frame
    // is bit 31 of both frame colours.
    pInput->put_BkColor(static_cast<LONG>(0x7F112233));
    LONG colour = 0;
    pInput->get_BkColor(&colour);
    EXPECT_EQ(colour, 0x112233);
    // The top byte is hidden only by the getter; the field keeps the value as it was put.
    EXPECT_EQ(pInput->GetStoredBkColor(), 0x7F112233u);
    pInput->put_TextColor(static_cast<LONG>(0x7F445566));
    pInput->get_TextColor(&colour);
    EXPECT_EQ(colour, 0x7F445566);
    ASSERT_EQ(pInput->PutFrameShown(FALSE), S_OK);
    BOOL shown = TRUE;
    pInput->GetFrameShown(&shown);
    EXPECT_FALSE(shown);
    // Hiding sets bit 31 on top of the default colour 0xF0F0F0, so the colour itself is kept and
    // the getter still returns it.
    EXPECT_EQ(pInput->GetStoredFrameColor(), 0x80F0F0F0u);
    pInput->get_FrameColor(&colour);
    EXPECT_EQ(colour, 0xF0F0F0);
    pInput->PutFocusSelect(0x12345);
    SHORT focus = 0;
    pInput->GetFocusSelect(&focus);
    // The value is kept in 16 bits, so 0x12345 loses its leading 1.
    EXPECT_EQ(focus, 0x2345);

    // By name through the field's interface and the common one.
    IDispatch* pDispatch = static_cast<IScriptLayoutObject*>(pInput);
    DISPID valueId = 0;
    // The names belong to different interfaces, yet one dispatch pointer must resolve them all.
    // The id of Value is kept for the calls below.
    for (const char16_t* name : {u"Value", u"TransparencyAllowed", u"Text", u"X"}) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK)
            << static_cast<char>(name[0]);
        if (name[0] == u'V')
            valueId = id;
    }
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_R8;
    argument.dblVal = 42.5;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put = {&argument, &named, 1, 1};
    ASSERT_EQ(pDispatch->Invoke(valueId, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                nullptr),
              S_OK);
    EXPECT_EQ(InputText(pInput), "42.5");
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ASSERT_EQ(pDispatch->Invoke(valueId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(result.dblVal, 42.5);
}

TEST_F(InputObjectTest, ValueIsWrittenAndReadWithTheFieldsDecimals)
{
    CInputObject* pInput = Input("Input");
    struct Row
    {
        double value;
        bool bDecimals;
        WORD decimals;
        const char* point;
        const char* text;
        double read;
    };
    // With decimals on, the number is rounded to that many places: 3.14159 with 2 becomes 3,14 and
    // reads back as 3.14. With them off it is written with up to 15 significant digits, as for a
    // third, and large values get an exponent. The point can be any text; an empty one joins the
    // digits, so 3.25 becomes 325 and reads as 325.
    const Row rows[] = {
        {3.14159, true, 2, ",", "3,14", 3.14},
        {3.25, true, 2, "", "325", 325.0},
        {2.0, true, 0, ".", "2", 2.0},
        {-0.5, true, 3, ".", "-0.500", -0.5},
        {2.5, false, 2, ".", "2.5", 2.5},
        {1.0 / 3.0, false, 2, ".", "0.333333333333333", 0.333333333333333},
        {1e20, false, 2, ".", "1e+20", 1e20},
        {1234.5, false, 2, "dec", "1234dec5", 1234.5},
    };
    for (const Row& row : rows) {
        pInput->SetDecimals(row.decimals, row.bDecimals);
        // The point goes in before the value, because put_Value writes the text at once, and
        // get_Value needs the same point to read it back.
        pInput->SetDecimalPoint(row.point);
        ASSERT_EQ(pInput->put_Value(row.value), S_OK);
        EXPECT_EQ(InputText(pInput), row.text) << row.value;
        double read = 0;
        pInput->get_Value(&read);
        EXPECT_DOUBLE_EQ(read, row.read) << row.text;
    }

    // Texts a person typed: the leading number counts, anything else reads as 0.
    const std::pair<const char*, double> texts[] = {
        {"abc", 0.0},           {"  12.5 kg", 12.5}, {"+7", 7.0}, {"-3,5", -3.5},
        {"1e3 apples", 1000.0}, {"inf", 0.0},        {"", 0.0},   {"--4", 0.0},
    };
    pInput->SetDecimalPoint(",");
    for (const auto& [text, expected] : texts) {
        BSTR value = InputBstr(text);
        pInput->put_Text(value);
        SysFreeString(value);
        // No row expects -1, so a getter that leaves its result untouched fails here.
        double read = -1;
        pInput->get_Value(&read);
        EXPECT_DOUBLE_EQ(read, expected) << text;
    }
}

TEST_F(InputObjectTest, RecordsOfEveryVersionAndTheStoredForm)
{
    CInputObject* pInput = Input("Input", {5, 6, 205, 56});
    pInput->put_FrameWidth(3);
    pInput->SetFlags(CInputObject::kVerticalBar | CInputObject::kNoWordWrap);
    pInput->SetDecimals(4, TRUE);
    pInput->PutFocusSelect(1);
    BSTR text = InputBstr("Hello");
    pInput->put_Text(text);
    SysFreeString(text);

    // The kind's data at version 5, byte for byte.
    const std::vector<BYTE> record = px8test::RecordOf(pInput);
    const size_t dataAt = InputKindDataAt(record);
    ASSERT_NE(dataAt, 0u);
    WORD version = 0;
    std::memcpy(&version, &record[dataAt - 2], 2);
    EXPECT_EQ(version, 5);
    InputRecordBytes expected;
    // The types give the width of each field. What the test did not set appears with its default:
    // no leading text, the two colours, black text, Arial at 20 with weight 400, neither italic
    // nor underlined, alignment 1. The flags are 9, the vertical bar and no word wrap together.
    expected << short{5} << short{6} << short{205} << short{56};
    expected.Text("") << DWORD{0xC0C0C0} << DWORD{0xF0F0F0} << short{3} << DWORD{0};
    expected.Text("Arial") << WORD{20} << WORD{400} << BYTE{0} << BYTE{0} << WORD{1} << WORD{9}
                           << WORD{4} << BYTE{1};
    expected.Text("Hello") << BYTE{1};
    // Keeps the end of the compared range inside the record.
    ASSERT_GE(record.size(), dataAt + expected.bytes.size());
    EXPECT_EQ(std::vector<BYTE>(record.begin() + static_cast<long>(dataAt),
                                record.begin() + static_cast<long>(dataAt + expected.bytes.size())),
              expected.bytes);

    CInputObject* pCopy = Input("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, record), 1);
    EXPECT_EQ(InputText(pCopy), "Hello");
    EXPECT_EQ(pCopy->GetDecimals(), 4);
    EXPECT_TRUE(pCopy->GetEnableDecimals());
    EXPECT_EQ(pCopy->GetFocusSelectValue(), 1);
    EXPECT_EQ(pCopy->GetFrameWidthValue(), 3);
    EXPECT_EQ(pCopy->GetRect().right, 205);

    // Older versions: 0 and 1 carry an unused 16-bit field after the frame colour; 2 has no
    // decimals, 3 no text, 4 no focus selection. What a version lacks keeps its value.
    const auto older = [](WORD v) {
        InputRecordBytes data;
        data << short{1} << short{2} << short{101} << short{42};
        data.Text("lead") << DWORD{0x0000FF} << DWORD{0x00FF00};
        if (v < 2)
            data << WORD{0xBEEF};
        data << short{2} << DWORD{0xFF0000};
        data.Text("Courier New") << WORD{16} << WORD{700} << BYTE{1} << BYTE{1} << WORD{2}
                                 << WORD{8};
        if (v >= 3)
            data << WORD{3} << BYTE{1};
        if (v >= 4)
            data.Text("12.500");
        if (v >= 5)
            data << BYTE{1};
        return data.bytes;
    };
    for (WORD v = 0; v <= 5; ++v) {
        // Each version gets a new field, so nothing read for one version can pass for a value of
        // the next.
        CInputObject* pOld = Input(("Old" + std::to_string(v)).c_str());
        ASSERT_EQ(px8test::LoadRecord(pOld, InputWithKindData(record, v, older(v))), 1) << v;
        EXPECT_STREQ(pOld->GetLeadingText().c_str(), "lead");
        EXPECT_EQ(pOld->GetStoredFrameColor(), 0x00FF00u) << v;
        EXPECT_EQ(pOld->GetFrameWidthValue(), 2) << v;
        EXPECT_EQ(pOld->GetStoredTextColor(), 0xFF0000u) << v;
        EXPECT_STREQ(pOld->GetFontValue().c_str(), "Courier New");
        EXPECT_EQ(pOld->GetFlags(), 8) << v;
        EXPECT_EQ(pOld->GetDecimals(), v >= 3 ? 3 : 2) << v;
        EXPECT_EQ(pOld->GetEnableDecimals(), v >= 3 ? 1 : 0) << v;
        EXPECT_EQ(InputText(pOld), v >= 4 ? "12.500" : "") << v;
        EXPECT_EQ(pOld->GetFocusSelectValue(), v >= 5 ? 1 : 0) << v;
        LONG colour = 0;
        pOld->get_BkColor(&colour);
        EXPECT_EQ(colour, 0x0000FF) << "drawn as stored";
    }

    // Kind data cut inside the font fails; what came before it was read.
    std::vector<BYTE> cut = older(5);
    // Keeps the box (8), the leading text (6), two colours (4 + 4), the frame width (2) and the
    // text colour (4), and then 4 bytes of the font: its length 11 and the letters "Co".
    cut.resize(8 + 6 + 4 + 4 + 2 + 4 + 4);
    cut.insert(cut.begin(), 0); // the stream's form byte
    CJInStream cutStream(cut.data(), static_cast<DWORD>(cut.size()), false);
    CInputObject* pCut = Input("Cut");
    // Called directly with the version, so the data needs no length or id in front. The face is
    // only replaced once it has been read whole, so Arial stays.
    EXPECT_EQ(pCut->LoadM7Plug(&cutStream, 5), E_FAIL);
    EXPECT_EQ(pCut->GetStoredTextColor(), 0xFF0000u);
    EXPECT_STREQ(pCut->GetFontValue().c_str(), "Arial");

    // The stored form under its keys.
    pInput->SetDecimalPoint(",");
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pInput);
    ASSERT_TRUE(pInput->Save(pStorage, false));
    for (const char* key : {"BkColor", "FrameColor", "FrameWidth", "TextColor", "Font", "FontSize",
                            "Weight", "Italic", "Underline", "TextAlign", "Flags", "Decimals",
                            "EnableDecimals", "Text", "FocusSelect", "DecimalPoint"}) {
        DWORD dword = 0;
        SHORT shortValue = 0;
        WORD word = 0;
        BYTE byte = 0;
        LONG longValue = 0;
        CString string;
        // Only the presence of each key matters here, so the load is tried with one type after the
        // other and the first that succeeds is enough.
        EXPECT_TRUE(pStorage->Load(key, dword) || pStorage->Load(key, shortValue)
                    || pStorage->Load(key, word) || pStorage->Load(key, byte)
                    || pStorage->Load(key, longValue) || pStorage->Load(key, string))
            << key;
    }
    CInputObject* pStored = Input("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_EQ(InputText(pStored), "Hello");
    EXPECT_STREQ(pStored->GetDecimalPoint().c_str(), ",");
    // Again the vertical bar and no word wrap, this time by way of the storage.
    EXPECT_EQ(pStored->GetFlags(), 9);
    EXPECT_EQ(pStored->GetDecimals(), 4);
    EXPECT_EQ(pStored->GetFrameWidthValue(), 3);
    EXPECT_EQ(pStored->GetFocusSelectValue(), 1);
}

TEST_F(InputObjectTest, FieldsDrawTheirFrameBarsAndText)
{
    Held<CAdvSurface> page(m_manager->CreateAdvSurface(380, 200, false));
    page.p->Fill(nullptr, RGB(40, 90, 160), nullptr);
    // Bar sizes come from the system settings, so the sampled positions are worked out from them
    // and not fixed.
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const DWORD track = GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;

    // Both bars on a framed field: the vertical bar stops above the horizontal one, which runs
    // up to the vertical bar's column; the corner between them shows the background.
    CInputObject* pBoth = Input("Both", {10, 10, 180, 110});
    pBoth->put_FrameWidth(2);
    pBoth->put_FrameColor(0x000080);
    pBoth->put_BkColor(0xD0FFD0);
    pBoth->put_TextColor(0x000000);
    pBoth->SetFlags(CInputObject::kVerticalBar | CInputObject::kHorizontalBar);
    BSTR text = InputBstr("Typed into the field, on one line");
    pBoth->put_Text(text);
    SysFreeString(text);
    pBoth->PrepareForScreen(m_pView.get(), nullptr);
    pBoth->DrawPlug(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    // The colour was put as 0x000080, red in the low byte; in the surface's order the same red is
    // 0x800000.
    EXPECT_EQ(At(page.p, 10, 60), 0x800000u) << "frame, 0x00BBGGRR read as 0xRRGGBB";
    EXPECT_EQ(At(page.p, 11, 60), 0x800000u) << "two pixels wide";
    EXPECT_EQ(At(page.p, 30, 50), 0xD0FFD0u) << "background";
    // The box ends at 180 and 110, and the frame takes 2 pixels, so the inside ends at 178 and
    // 108. With bars 17 pixels wide the column would start at 161 and the row at 91.
    const int column = 178 - barWidth;
    const int row = 108 - barHeight;
    EXPECT_EQ(At(page.p, column + barWidth / 2, (12 + row) / 2), track) << "vertical track";
    EXPECT_EQ(At(page.p, (12 + column) / 2, row + barHeight / 2), track) << "horizontal track";
    EXPECT_EQ(At(page.p, column + barWidth / 2, row + barHeight / 2), 0xD0FFD0u) << "corner";
    EXPECT_NE(At(page.p, column - 2, row + barHeight / 2), 0xD0FFD0u)
        << "the right arrow ends at the column";
    EXPECT_NE(At(page.p, column + barWidth / 2, row - 2), 0xD0FFD0u)
        << "the down arrow ends above the row";
    // The counted strips leave out 20 pixels at both ends of each bar, where the arrows are drawn
    // and could add black pixels of their own.
    EXPECT_EQ(Count(page.p, {32, row, column - 20, 108}, 0), 0) << "no text in the bottom bar";
    EXPECT_EQ(Count(page.p, {column, 32, 178, row - 20}, 0), 0) << "nor in the right one";
    EXPECT_GT(Count(page.p, {12, 12, column, row}, 0), 30) << "the text";
    // The no-wrap flag is not set on this field; with a horizontal bar its text is still expected
    // to run on in one line.
    EXPECT_EQ(Count(page.p, {12, 50, column, row}, 0), 0) << "one line: no word wrap";

    // No frame: nothing drawn at the edge, the text still inset by the frame width; right
    // aligned text ends before the vertical bar.
    CInputObject* pBare = Input("Bare", {200, 10, 370, 60});
    pBare->put_FrameWidth(8);
    pBare->PutFrameShown(FALSE);
    pBare->put_BkColor(0xE0E0E0);
    pBare->put_TextAlign(0);
    pBare->SetFlags(CInputObject::kVerticalBar);
    text = InputBstr("Mid");
    pBare->put_Text(text);
    SysFreeString(text);
    pBare->DrawPlug(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    EXPECT_EQ(At(page.p, 200, 30), 0xE0E0E0u) << "no frame";
    // This is the last pixel of the box. With the frame hidden the background covers the 8 pixels
    // kept for it as well.
    EXPECT_EQ(At(page.p, 369, 59), 0xE0E0E0u) << "grown to the full box";
    // The box less 8 pixels on each side, and less the bar on the right: 200 + 8 = 208 and 370 - 8
    // = 362.
    const RECT inside = {208, 18, 362 - barWidth, 52};
    const int first = FirstColumn(page.p, {200, 10, 370, 60}, 0);
    // Also catches the -1 that means no black pixel was found at all.
    ASSERT_GE(first, inside.left);
    EXPECT_GT(first, inside.left + 30) << "centred";

    // Word wrap: a long text breaks into lines within the width.
    CInputObject* pWrapped = Input("Wrapped", {200, 80, 370, 190});
    pWrapped->put_BkColor(0xFFFFFF);
    pWrapped->put_FontSize(16);
    text = InputBstr("A longer text that is broken into several lines");
    pWrapped->put_Text(text);
    SysFreeString(text);
    pWrapped->DrawPlug(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    // The text keeps its default black. The two strips, rows 81-99 and 100-119, must both hold
    // some of it, which a single line of this size near the top would not manage.
    EXPECT_GT(Count(page.p, {201, 81, 369, 100}, 0), 10);
    EXPECT_GT(Count(page.p, {201, 100, 369, 120}, 0), 10) << "a second line";

    // A transparent field on the page: the colour key stands wherever it draws nothing, and the
    // text is drawn without blended edges.
    CInputObject* pClear = Input("Clear", {10, 130, 180, 190});
    pClear->SetFlags(CInputObject::kTransparencyAllowed | CInputObject::kTransparent);
    pClear->put_TextColor(0x00FFFF);
    text = InputBstr("See through");
    pClear->put_Text(text);
    SysFreeString(text);
    // The page is prepared before the field's own surface is asked for, and that surface is given
    // back before the page is unprepared.
    m_pPage->PreparePage(m_pView.get());
    Held<CAdvSurface> plug(pClear->GetObjectSurfacePlug(m_pView.get()));
    ASSERT_NE(plug.p, nullptr);
    // The surface has the size of the field, 170 by 60, with its own origin, so this point lies
    // near the bottom, below the text.
    EXPECT_EQ(At(plug.p, 85, 50), 0xFF00FFu) << "the key";
    EXPECT_TRUE(plug.p->HasColorKey());
    const RECT all = {1, 1, 169, 59};
    const int ink = Count(plug.p, all, 0xFFFF00);
    const int key = Count(plug.p, all, 0xFF00FF);
    const int frame = Count(plug.p, all, 0xF0F0F0);
    EXPECT_GT(ink, 20);
    // Text, key and frame colour must add up to all 168 * 58 = 9744 pixels inside the outermost
    // ring. One blended pixel would have a fourth colour and break the sum.
    EXPECT_EQ(ink + key + frame, 168 * 58) << "no blended pixel";
    pClear->Draw(page.p, nullptr, nullptr, m_pView.get(), DRAW_BACKBUFFER);
    pClear->ReleaseObjectSurfacePlug(plug.p, TRUE);
    // The surface has just been given back, so the holder is emptied to leave it nothing to
    // release at the end of the test.
    plug.p = nullptr;
    m_pPage->UnPreparePage(m_pView.get());
    EXPECT_TRUE(surfacepng::Save(page.p, PX8_GALLERY_DIR "/input-fields.png", 2));
}
