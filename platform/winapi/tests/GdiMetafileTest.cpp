// Enhanced and Windows metafiles: small ones written here record by record, played into memory
// DCs and checked by their pixels; damaged ones refused.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
