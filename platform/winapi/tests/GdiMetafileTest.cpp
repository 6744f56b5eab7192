// Enhanced and Windows metafiles: small ones written here record by record, played into memory
// DCs and checked by their pixels; damaged ones refused.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Bytes
{
public:
    Bytes& D(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data.push_back(static_cast<BYTE>(v >> (8 * i)));
        return *this;
    }
    Bytes& W(uint16_t v)
    {
        m_data.push_back(static_cast<BYTE>(v));
        m_data.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    std::vector<BYTE>& Data() { return m_data; }

private:
    std::vector<BYTE> m_data;
};

/// An EMF of 100x100 reference pixels (96 dpi) from records given as (type, parameters).
std::vector<BYTE> Emf(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& records)
{
    std::vector<BYTE> body;
    for (const auto& [type, params] : records) {
        Bytes r;
        r.D(type).D(static_cast<uint32_t>(8 + 4 * params.size()));
        for (uint32_t p : params)
            r.D(p);
        body.insert(body.end(), r.Data().begin(), r.Data().end());
    }
    Bytes eof;
    eof.D(EMR_EOF).D(20).D(0).D(0).D(20);
    body.insert(body.end(), eof.Data().begin(), eof.Data().end());
    Bytes h;
    const uint32_t total = 88 + static_cast<uint32_t>(body.size());
    h.D(EMR_HEADER).D(88).D(0).D(0).D(99).D(99); // bounds
    h.D(0).D(0).D(2646).D(2646);                 // frame: 100 px at 96 dpi in 0.01 mm
    h.D(ENHMETA_SIGNATURE).D(0x10000).D(total).D(static_cast<uint32_t>(records.size() + 2));
    h.W(4).W(0).D(0).D(0).D(0).D(3840).D(2880).D(1016).D(762); // handles, device, millimetres
    std::vector<BYTE> out = h.Data();
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A red brush filling the rectangle 10..49 of the picture.
const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> kRedSquare = {
    {EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0}},
    {EMR_SELECTOBJECT, {1}},
    {EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | NULL_PEN}},
    {EMR_RECTANGLE, {10, 10, 49, 49}},
};

class GdiMetafileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr); // a memory DC's own compatible bitmaps are monochrome
        m_bitmap = CreateCompatibleBitmap(screen, 200, 200);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, 200, 200, WHITENESS);
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(GdiMetafileTest, PlaysAnEmfWithItsFrameFittedToTheRectangle)
{
    const std::vector<BYTE> bits = Emf(kRedSquare);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    const RECT twice{0, 0, 200, 200};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &twice));
    EXPECT_EQ(At(19, 19), RGB(255, 255, 255));
    EXPECT_EQ(At(22, 22), RGB(255, 0, 0));
    EXPECT_EQ(At(97, 97), RGB(255, 0, 0));
    EXPECT_EQ(At(103, 103), RGB(255, 255, 255));
    // The DC is as it was: its brush and mapping untouched.
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetMapMode(m_dc), MM_TEXT);

    ENHMETAHEADER header{};
    EXPECT_EQ(GetEnhMetaFileHeader(emf, sizeof header, &header), 88u);
    EXPECT_EQ(header.rclFrame.right, 2646);
    EXPECT_EQ(header.nHandles, 4);
    EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), bits.size());
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
}

// The playback maps its device space after the DC's own mapping, so a DC with a mapping of its
// own places the picture where its logical rectangle lies.
TEST_F(GdiMetafileTest, PlaybackHonoursTheDcsMapping)
{
    const std::vector<BYTE> bits = Emf(kRedSquare);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    SetViewportOrgEx(m_dc, 100, 0, nullptr);
    const RECT same{0, 0, 100, 100};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    SetViewportOrgEx(m_dc, 0, 0, nullptr);
    EXPECT_EQ(At(30, 30), RGB(255, 255, 255));
    EXPECT_EQ(At(130, 30), RGB(255, 0, 0));
    DeleteEnhMetaFile(emf);
}

// A palette record that sets no entries is a damaged file's, not a reason to stop playing.
TEST_F(GdiMetafileTest, SettingNoPaletteEntriesIsSkipped)
{
    constexpr uint32_t kSetPaletteEntries = 50; // the record the recorder never writes
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> records = {
        {EMR_CREATEPALETTE, {1, 0x300 | (1u << 16), 0x00FF0000}},
        {kSetPaletteEntries, {1, 0, 0}},
    };
    records.insert(records.end(), kRedSquare.begin(), kRedSquare.end());
    const std::vector<BYTE> bits = Emf(records);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    const RECT same{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(30, 30), RGB(255, 0, 0));
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiMetafileTest, UnknownRecordsAreSkippedAndDamagedFilesRefused)
{
    auto records = kRedSquare;
    records.insert(records.begin(), {0x7777, {1, 2, 3, 4, 5}}); // no record of ours
    records.insert(records.begin() + 2, {EMR_RECTANGLE, {1}});  // too short to draw
    const std::vector<BYTE> good = Emf(records);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(good.size()), good.data());
    ASSERT_NE(emf, nullptr);
    const RECT same{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(30, 30), RGB(255, 0, 0));
    DeleteEnhMetaFile(emf);

    struct Damage
    {
        const char* what;
        size_t at; // byte offset to overwrite with value, or a length to cut to
        uint32_t value;
        bool cut;
    };
    const Damage damages[] = {
        {"a record running past the end", 88 + 4, 0x10000, false},
        {"a record size no multiple of four", 88 + 4, 30, false},
        {"a zero record size", 88 + 4, 0, false},
        {"no signature", 40, 0, false},
        {"a byte count past the data", 48, 0x7FFFFFFF, false},
        {"cut inside the header", 60, 0, true},
        {"cut inside a record", 100, 0, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<BYTE> bad = good;
        if (d.cut) {
            bad.resize(d.at);
        } else {
            for (int i = 0; i < 4; ++i)
                bad[d.at + i] = static_cast<BYTE>(d.value >> (8 * i));
        }
        HENHMETAFILE refused = SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data());
        EXPECT_EQ(refused, nullptr);
        if (refused)
            DeleteEnhMetaFile(refused);
    }
}

// A bitmap record's pixels must lie inside the record: a short one draws nothing.
TEST_F(GdiMetafileTest, BitmapRecordsAreReadOnlyWithinThemselves)
{
    // EMR_STRETCHDIBITS of a 2x2 32-bit blue bitmap at (10,10) stretched to 20x20.
    std::vector<uint32_t> blit = {
        0, 0, 29, 29, 10, 10, 0, 0, 2, 2, 80, 40, 120, 16, DIB_RGB_COLORS, SRCCOPY, 20, 20};
    for (uint32_t v : {40u, 2u, 2u, 1u | (32u << 16), 0u, 16u, 0u, 0u, 0u, 0u})
        blit.push_back(v);
    for (int i = 0; i < 4; ++i)
        blit.push_back(0x000000FF);
    for (const bool shortBits : {false, true}) {
        SCOPED_TRACE(shortBits);
        auto params = blit;
        if (shortBits)
            params[13] = 0x1000; // claims more pixel bytes than the record holds
        const std::vector<BYTE> bits = Emf({{EMR_STRETCHDIBITS, params}});
        HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
        ASSERT_NE(emf, nullptr);
        PatBlt(m_dc, 0, 0, 200, 200, WHITENESS);
        const RECT same{0, 0, 100, 100};
        EXPECT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
        EXPECT_EQ(At(20, 20), shortBits ? RGB(255, 255, 255) : RGB(0, 0, 255));
        DeleteEnhMetaFile(emf);
    }

    // The same bitmap two bytes further on, its header off the alignment of a BITMAPINFO: it
    // is read all the same (and, under the sanitizers, not in place).
    std::vector<BYTE> raw(blit.size() * 4);
    std::memcpy(raw.data(), blit.data(), raw.size());
    raw.insert(raw.begin() + 72, 2, 0); // record offset 80, after the 8 bytes of type and size
    raw.insert(raw.end(), 2, 0);
    std::vector<uint32_t> shifted(raw.size() / 4);
    std::memcpy(shifted.data(), raw.data(), raw.size());
    shifted[10] = 82;
    shifted[12] = 122;
    const std::vector<BYTE> bits = Emf({{EMR_STRETCHDIBITS, shifted}});
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    PatBlt(m_dc, 0, 0, 200, 200, WHITENESS);
    const RECT same{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(20, 20), RGB(0, 0, 255));
    DeleteEnhMetaFile(emf);
}

int CALLBACK CountRecords(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                          LPARAM param)
{
    auto* types = reinterpret_cast<std::vector<DWORD>*>(param);
    types->push_back(record->iType);
    if (hdc)
        PlayEnhMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
    return record->iType != EMR_SELECTOBJECT || types->size() < 4; // stop at the second select
}

TEST_F(GdiMetafileTest, EnumerationGivesEachRecordAndMayStop)
{
    const std::vector<BYTE> bits = Emf(kRedSquare);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    std::vector<DWORD> types;
    EXPECT_FALSE(EnumEnhMetaFile(nullptr, emf, CountRecords, &types, nullptr));
    EXPECT_EQ(types, (std::vector<DWORD>{EMR_HEADER, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
                                         EMR_SELECTOBJECT}));
    // Played through the callback, the records draw as PlayEnhMetaFile would.
    types.clear();
    const RECT same{0, 0, 100, 100};
    EnumEnhMetaFile(m_dc, emf, CountRecords, &types, &same);
    EXPECT_EQ(types.size(), 4u);
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiMetafileTest, RecordedMetafilePlaysBackWhatWasDrawn)
{
    const RECT frame{0, 0, 2646, 1323}; // 100 x 50 pixels
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "recorded.emf";
    HDC rec = CreateEnhMetaFileA(m_dc, file.c_str(), &frame, "test");
    ASSERT_NE(rec, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    RECT box{50, 10, 90, 40};
    FillRect(rec, &box, green);
    DeleteObject(green);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    EXPECT_EQ(header.rclFrame.right, 2646);
    EXPECT_EQ(header.rclFrame.bottom, 1323);
    const RECT target{0, 0, 100, 50};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &target));
    EXPECT_EQ(At(70, 25), RGB(0, 128, 0));
    EXPECT_EQ(At(20, 25), RGB(255, 255, 255));
    DeleteEnhMetaFile(emf);
    // The file it was recorded for holds the same metafile.
    HENHMETAFILE loaded = GetEnhMetaFileA(file.c_str());
    ASSERT_NE(loaded, nullptr);
    DeleteEnhMetaFile(loaded);
    std::filesystem::remove(file);
}

/// A Windows metafile: header, then (function, parameter words) records and META_EOF.
std::vector<BYTE> Wmf(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records,
                      uint16_t objects)
{
    Bytes body;
    for (const auto& [function, params] : records) {
        body.D(static_cast<uint32_t>(3 + params.size())).W(function);
        for (uint16_t p : params)
            body.W(p);
    }
    body.D(3).W(META_EOF);
    Bytes h;
    h.W(1).W(9).W(0x300).D(static_cast<uint32_t>(9 + body.Data().size() / 2)).W(objects).D(8).W(0);
    std::vector<BYTE> out = h.Data();
    out.insert(out.end(), body.Data().begin(), body.Data().end());
    return out;
}

TEST_F(GdiMetafileTest, PlaysAWindowsMetafileInTheDcsMapping)
{
    const std::vector<BYTE> bits = Wmf(
        {
            {META_SETWINDOWORG, {0, 0}},
            {META_SETWINDOWEXT, {100, 100}},
            {META_CREATEPALETTE, {}},                                  // takes slot 0
            {META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x0000, 0x00FF, 0}}, // slot 1: blue
            {META_SELECTOBJECT, {1}},
            {META_RECTANGLE, {60, 60, 20, 20}}, // bottom, right, top, left
            {META_DELETEOBJECT, {1}},
        },
        2);
    HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(wmf, nullptr);
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetViewportExtEx(m_dc, 200, 200, nullptr);
    ASSERT_TRUE(PlayMetaFile(m_dc, wmf));
    SetMapMode(m_dc, MM_TEXT);
    EXPECT_EQ(At(30, 30), RGB(255, 255, 255));
    EXPECT_EQ(At(80, 80), RGB(0, 0, 255));
    EXPECT_EQ(At(125, 125), RGB(255, 255, 255));
    EXPECT_EQ(GetMetaFileBitsEx(wmf, 0, nullptr), bits.size());
    EXPECT_TRUE(DeleteMetaFile(wmf));

    std::vector<BYTE> bad = bits;
    bad[18] = 0xFF; // the first record's size runs past the end
    bad[19] = 0x7F;
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(bad.size()), bad.data()), nullptr);
    EXPECT_EQ(SetMetaFileBitsEx(10, bits.data()), nullptr);
}

int CALLBACK ReplayRecord(HDC hdc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM)
{
    return PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(objects));
}

TEST_F(GdiMetafileTest, RecordsPlayedIntoAMetafileDcMakeTheSameMetafile)
{
    const std::vector<BYTE> bits = Wmf(
        {
            {META_CREATEPALETTE, {}},                                  // slot 0
            {META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x0000, 0x00FF, 0}}, // slot 1
            {META_DELETEOBJECT, {0}},
            {META_CREATEPENINDIRECT, {PS_SOLID, 1, 0, 0, 0}}, // slot 0 again
            {META_SELECTOBJECT, {1}},
            {META_RECTANGLE, {60, 60, 20, 20}},
        },
        2);
    HMETAFILE source = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(source, nullptr);
    HDC rec = CreateMetaFileA(nullptr);
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(EnumMetaFile(rec, source, ReplayRecord, 0));
    HMETAFILE copy = CloseMetaFile(rec);
    ASSERT_NE(copy, nullptr);
    std::vector<BYTE> copied(GetMetaFileBitsEx(copy, 0, nullptr));
    GetMetaFileBitsEx(copy, static_cast<UINT>(copied.size()), copied.data());
    ASSERT_EQ(copied.size(), bits.size());
    // The records, the size and the two slots in use at most are as in the source; the
    // longest record is the pen's 8 words.
    EXPECT_TRUE(std::equal(bits.begin() + 18, bits.end(), copied.begin() + 18));
    METAHEADER header{};
    std::memcpy(&header, copied.data(), sizeof header);
    EXPECT_EQ(header.mtSize * 2u, bits.size());
    EXPECT_EQ(header.mtNoObjects, 2);
    EXPECT_EQ(header.mtMaxRecord, 8u);
    // It plays as the source does.
    ASSERT_TRUE(PlayMetaFile(m_dc, copy));
    EXPECT_EQ(At(40, 40), RGB(0, 0, 255));
    EXPECT_EQ(CloseMetaFile(rec), nullptr);
    DeleteMetaFile(copy);
    DeleteMetaFile(source);
}

} // namespace

namespace {

// Records the public header leaves out.
constexpr uint32_t kEmrPolyDraw = 56;
constexpr uint32_t kEmrFillRgn = 71;
constexpr uint32_t kEmrFrameRgn = 72;
constexpr uint32_t kEmrInvertRgn = 73;
constexpr uint32_t kEmrMaskBlt = 78;
constexpr uint32_t kEmrPlgBlt = 79;
constexpr uint32_t kEmrCreateMonoBrush = 93;
constexpr uint32_t kEmrCreateDibPatternBrushPt = 94;

/// A bit of everything GDI draws, in a mapping of its own: what the round trip must keep.
void DrawScene(HDC dc)
{
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 200));
    HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 150, 0));
    HFONT font = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldFont = SelectObject(dc, font);

    Rectangle(dc, 5, 5, 60, 40);
    Ellipse(dc, 70, 5, 130, 45);
    SelectObject(dc, hatch);
    const POINT triangle[] = {{140, 45}, {165, 5}, {188, 45}};
    Polygon(dc, triangle, 3);
    MoveToEx(dc, 5, 55, nullptr);
    LineTo(dc, 100, 70);
    const POINT draw[] = {{110, 55}, {150, 55}, {150, 75}, {180, 60}, {188, 75}};
    const BYTE kinds[] = {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
    PolyDraw(dc, draw, kinds, 5);

    SetTextColor(dc, RGB(128, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 8, 80, "Vectors, not pixels", 19);
    RECT band{120, 80, 188, 95};
    HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
    FillRect(dc, &band, teal);

    HRGN rgn = CreateEllipticRgn(10, 100, 60, 140);
    FillRgn(dc, rgn, teal);
    FrameRgn(dc, rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 2);
    DeleteObject(rgn);
    DeleteObject(teal);

    // A bitmap blitted from a memory DC, and a DIB drawn straight from its bits.
    HDC mem = CreateCompatibleDC(dc);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, 20, 20, BLACKNESS);
    RECT inner{5, 5, 15, 15};
    FillRect(mem, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BitBlt(dc, 70, 110, 20, 20, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);

    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    const DWORD pixels[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}; // bottom row first
    StretchDIBits(dc, 100, 110, 20, 20, 0, 0, 2, 2, pixels, &bmi, DIB_RGB_COLORS, SRCCOPY);

    // A mapping of its own and a clip: the records carry both.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 20, 20, nullptr);
    SetViewportOrgEx(dc, 130, 100, nullptr);
    IntersectClipRect(dc, 0, 0, 30, 15); // device 130..190 x 100..130
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Rectangle(dc, 0, 0, 40, 40);
    SelectClipRgn(dc, nullptr);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(hatch);
    DeleteObject(font);
}

int CALLBACK CollectTypes(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param)
{
    reinterpret_cast<std::vector<DWORD>*>(param)->push_back(record->iType);
    return 1;
}

std::vector<DWORD> TypesOf(HENHMETAFILE emf)
{
    std::vector<DWORD> types;
    EnumEnhMetaFile(nullptr, emf, CollectTypes, &types, nullptr);
    return types;
}

bool Has(const std::vector<DWORD>& types, DWORD type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

/// A metafile of 192 x 144 pixels (whole hundredths of a millimetre) drawn by draw.
template <class Fn> HENHMETAFILE RecordMetafile(HDC reference, Fn draw)
{
    const RECT frame{0, 0, 5080, 3810};
    HDC rec = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    if (!rec)
        return nullptr;
    draw(rec);
    return CloseEnhMetaFile(rec);
}

TEST_F(GdiMetafileTest, RecordedCallsPlayBackAsTheSamePixels)
{
    DrawScene(m_dc);
    HENHMETAFILE emf = RecordMetafile(m_dc, DrawScene);
    ASSERT_NE(emf, nullptr);

    const std::vector<DWORD> types = TypesOf(emf);
    for (DWORD type :
         {DWORD{EMR_RECTANGLE}, DWORD{EMR_ELLIPSE}, DWORD{EMR_POLYGON}, DWORD{EMR_LINETO},
          DWORD{kEmrPolyDraw}, DWORD{EMR_EXTTEXTOUTW}, DWORD{EMR_EXTCREATEFONTINDIRECTW},
          DWORD{EMR_CREATEPEN}, DWORD{EMR_CREATEBRUSHINDIRECT}, DWORD{kEmrFillRgn},
          DWORD{kEmrFrameRgn}, DWORD{EMR_STRETCHBLT}, DWORD{EMR_STRETCHDIBITS},
          DWORD{EMR_SETMAPMODE}, DWORD{EMR_EXTSELECTCLIPRGN}})
        EXPECT_TRUE(Has(types, type)) << "record " << type;

    HDC screen = GetDC(nullptr);
    HBITMAP played = CreateCompatibleBitmap(screen, 192, 144);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, played);
    PatBlt(dc, 0, 0, 192, 144, WHITENESS);
    const RECT same{0, 0, 192, 144};
    ASSERT_TRUE(PlayEnhMetaFile(dc, emf, &same));
    int differ = 0;
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 192; ++x)
            differ += GetPixel(dc, x, y) != At(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(GetPixel(dc, 30, 20), RGB(255, 200, 0));     // the rectangle's fill
    EXPECT_EQ(GetPixel(dc, 150, 135), RGB(255, 255, 255)); // clipped away
    EXPECT_EQ(GetPixel(dc, 150, 110), RGB(128, 128, 128));
    SelectObject(dc, old);
    DeleteObject(played);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiMetafileTest, RecordedShapesScaleAsVectors)
{
    HENHMETAFILE emf = RecordMetafile(m_dc, [](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(dc, red);
        Rectangle(dc, 10, 10, 31, 31);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(red);
    });
    ASSERT_NE(emf, nullptr);
    // Twice the size: a bitmap would stretch its pixels, the record draws the larger square.
    const RECT twice{0, 0, 384, 288};
    HDC screen = GetDC(nullptr);
    HBITMAP big = CreateCompatibleBitmap(screen, 384, 288);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, big);
    PatBlt(dc, 0, 0, 384, 288, WHITENESS);
    ASSERT_TRUE(PlayEnhMetaFile(dc, emf, &twice));
    EXPECT_EQ(GetPixel(dc, 21, 21), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 59, 59), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 63, 63), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 17, 17), RGB(255, 255, 255));
    EXPECT_TRUE(Has(TypesOf(emf), EMR_RECTANGLE));
    SelectObject(dc, old);
    DeleteObject(big);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
}

// Drawing no record describes (a flood fill) keeps the whole picture as one bitmap, so nothing
// drawn is lost.
TEST_F(GdiMetafileTest, DrawingWithoutARecordFallsBackToThePicture)
{
    HENHMETAFILE emf = RecordMetafile(m_dc, [](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 10, 10, 40, 40);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(dc, blue);
        ExtFloodFill(dc, 20, 20, RGB(0, 0, 0), FLOODFILLBORDER);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(blue);
        DeleteObject(pen);
    });
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(TypesOf(emf), (std::vector<DWORD>{EMR_HEADER, EMR_STRETCHDIBITS, EMR_EOF}));
    const RECT same{0, 0, 192, 144};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(At(10, 20), RGB(0, 0, 0));
    DeleteEnhMetaFile(emf);
}

/// A 1-bit DIB of 8 x 8 pixels, rows bottom-up: a bit set is white.
std::vector<uint32_t> MonoDib(uint8_t rowBits)
{
    std::vector<uint32_t> words = {40, 8, 8, 1u | (1u << 16), BI_RGB,  32, 0,
                                   0,  2, 0, 0x000000,        0xFFFFFF};
    for (int row = 0; row < 8; ++row)
        words.push_back(rowBits);
    return words;
}

TEST_F(GdiMetafileTest, PlaysRegionPatternMaskAndParallelogramRecords)
{
    // A region of one rectangle, 20..39 square, in RGNDATA.
    const std::vector<uint32_t> region = {32, RDH_RECTANGLES, 1, 16, 20, 20, 40, 40, 20, 20, 40,
                                          40};
    std::vector<uint32_t> fill = {0, 0, 99, 99, 48, 1};
    fill.insert(fill.end(), region.begin(), region.end());
    std::vector<uint32_t> invert = {0, 0, 99, 99, 48};
    invert.insert(invert.end(), region.begin(), region.end());

    // A mono pattern brush: columns 0..3 white (background colour), 4..7 black (text colour).
    std::vector<uint32_t> mono = {2, DIB_RGB_COLORS, 32, 48, 80, 32};
    const std::vector<uint32_t> dib = MonoDib(0xF0);
    mono.insert(mono.end(), dib.begin(), dib.end());

    const std::vector<BYTE> bits = Emf({
        {EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(0, 0, 255), 0}},
        {kEmrFillRgn, fill},
        {kEmrInvertRgn, invert}, // blue turns yellow
        {kEmrCreateMonoBrush, mono},
        {EMR_SETTEXTCOLOR, {RGB(255, 0, 0)}},
        {EMR_SETBKCOLOR, {RGB(0, 255, 0)}},
        {EMR_SELECTOBJECT, {2}},
        {EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | NULL_PEN}},
        {EMR_RECTANGLE, {60, 0, 77, 9}},
    });
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    const RECT same{0, 0, 100, 100};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(30, 30), RGB(255, 255, 0));
    EXPECT_EQ(At(45, 30), RGB(255, 255, 255));
    // The pattern: a set bit takes the background colour, a clear one the text colour.
    EXPECT_EQ(At(64, 4), RGB(0, 255, 0));
    EXPECT_EQ(At(61, 4), RGB(255, 0, 0));
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiMetafileTest, PlaysMaskAndParallelogramBlits)
{
    // Source: a 2 x 2 32-bit DIB, all red; mask: the first column of an 8 x 8 1-bit DIB set.
    const std::vector<uint32_t> source = {40, 2, 2, 1u | (32u << 16), BI_RGB,   16,       0,
                                          0,  0, 0, 0xFF0000,         0xFF0000, 0xFF0000, 0xFF0000};
    const std::vector<uint32_t> mask = MonoDib(0x80);
    // EMR_MASKBLT: SRCCOPY where the mask is set, the destination kept elsewhere.
    std::vector<uint32_t> maskBlt = {0,
                                     0,
                                     99,
                                     99,
                                     10,
                                     10,
                                     2,
                                     2,
                                     MAKEROP4(SRCCOPY, 0x00AA0029),
                                     0,
                                     0,
                                     0x3F800000,
                                     0,
                                     0,
                                     0x3F800000,
                                     0,
                                     0,
                                     0,
                                     DIB_RGB_COLORS,
                                     128,
                                     40,
                                     168,
                                     16,
                                     0,
                                     0,
                                     DIB_RGB_COLORS,
                                     184,
                                     48,
                                     232,
                                     32};
    maskBlt.insert(maskBlt.end(), source.begin(), source.end());
    maskBlt.insert(maskBlt.end(), mask.begin(), mask.end());

    // EMR_PLGBLT: the 2 x 2 red source onto the parallelogram (50,50) (70,50) (60,70).
    std::vector<uint32_t> plg = {0,
                                 0,
                                 99,
                                 99,
                                 50,
                                 50,
                                 70,
                                 50,
                                 60,
                                 70,
                                 0,
                                 0,
                                 2,
                                 2,
                                 0x3F800000,
                                 0,
                                 0,
                                 0x3F800000,
                                 0,
                                 0,
                                 0,
                                 DIB_RGB_COLORS,
                                 140,
                                 40,
                                 180,
                                 16,
                                 0,
                                 0,
                                 DIB_RGB_COLORS,
                                 0,
                                 0,
                                 0,
                                 0};
    plg.insert(plg.end(), source.begin(), source.end());

    const std::vector<BYTE> bits = Emf({{kEmrMaskBlt, maskBlt}, {kEmrPlgBlt, plg}});
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    const RECT same{0, 0, 100, 100};
    ASSERT_TRUE(PlayEnhMetaFile(m_dc, emf, &same));
    EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(At(11, 11), RGB(255, 255, 255)); // outside the mask
    // The parallelogram leans right: its top row starts at 50, its bottom row at 60.
    EXPECT_EQ(At(52, 51), RGB(255, 0, 0));
    EXPECT_EQ(At(52, 68), RGB(255, 255, 255));
    EXPECT_EQ(At(66, 68), RGB(255, 0, 0));
    DeleteEnhMetaFile(emf);

    // A source rectangle past a picture's limits (a side over 32767, over 64 Mi pixels) is
    // refused before it is copied: nothing is drawn.
    const std::pair<uint32_t, uint32_t> huge[] = {{40000, 2}, {2, 40000}, {9000, 9000}};
    for (const auto& [cx, cy] : huge) {
        SCOPED_TRACE(testing::Message() << cx << " x " << cy);
        PatBlt(m_dc, 0, 0, 200, 200, WHITENESS);
        std::vector<uint32_t> big = plg;
        big[12] = cx;
        big[13] = cy;
        const std::vector<BYTE> hugeBits = Emf({{kEmrPlgBlt, big}});
        HENHMETAFILE hugeEmf =
            SetEnhMetaFileBits(static_cast<UINT>(hugeBits.size()), hugeBits.data());
        ASSERT_NE(hugeEmf, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(m_dc, hugeEmf, &same));
        EXPECT_EQ(At(52, 51), RGB(255, 255, 255));
        EXPECT_EQ(At(66, 68), RGB(255, 255, 255));
        DeleteEnhMetaFile(hugeEmf);
    }
}

TEST_F(GdiMetafileTest, BoundsWiderThanIntStandForAMissingFrame)
{
    // No usable frame, and bounds from -2e9 to 2e9: their width passes int, yet they still
    // map onto the target, logical 0 to its middle.
    std::vector<BYTE> bits =
        Emf({{EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(255, 0, 0), 0}},
             {EMR_SELECTOBJECT, {1}},
             {EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | NULL_PEN}},
             {EMR_RECTANGLE, {static_cast<uint32_t>(-1000000000), 0, 1000000000, 99}}});
    const int32_t header[] = {-2000000000, 0, 2000000000, 99, 0, 0, 0, 0}; // bounds, frame
    std::memcpy(bits.data() + 8, header, sizeof header);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(emf, nullptr);
    const RECT target{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(m_dc, emf, &target));
    EXPECT_EQ(At(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(At(10, 50), RGB(255, 255, 255));
    DeleteEnhMetaFile(emf);
}

TEST_F(GdiMetafileTest, DamagedNewRecordsAreRefusedNotReadPast)
{
    // Each record claims more than it holds: nothing is drawn, nothing read outside.
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> damaged[] = {
        {{kEmrFillRgn, {0, 0, 99, 99, 4000, 1, 32, 1, 1, 16}}},
        {{kEmrPolyDraw, {0, 0, 99, 99, 1000000, 5, 5}}},
        {{kEmrMaskBlt, {0, 0, 99, 99, 1, 1}}},
        {{kEmrPlgBlt, {0, 0, 99, 99, 50, 50, 70, 50, 60, 70, 0, 0, 2, 2}}},
        {{kEmrCreateDibPatternBrushPt, {1, DIB_RGB_COLORS, 32, 5000, 80, 5000}},
         {EMR_SELECTOBJECT, {1}},
         {EMR_RECTANGLE, {0, 0, 50, 50}}},
    };
    for (const auto& records : damaged) {
        const std::vector<BYTE> bits = Emf(records);
        HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
        ASSERT_NE(emf, nullptr);
        const RECT same{0, 0, 100, 100};
        PlayEnhMetaFile(m_dc, emf, &same);
        DeleteEnhMetaFile(emf);
    }
    EXPECT_EQ(At(25, 25), RGB(255, 255, 255));
}

} // namespace
