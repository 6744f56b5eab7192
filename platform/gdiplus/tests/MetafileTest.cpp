// Windows metafiles through GDI+: loaded from streams, drawn by playing them through GDI, with
// their header, their records enumerated, and recoloured by image attributes.

#include "GdiplusTest.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

// Appends the low byte first, whatever the host's own byte order, since metafiles are
// little-endian: 88 goes out as 58 00 00 00.
void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Put16(std::vector<BYTE>& out, uint16_t v)
{
    // Low byte before high byte, so 0x0300 is stored as 00 03.
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

/// A 40x20-pixel EMF (96 dpi) whose left half is filled red.
std::vector<BYTE> RedHalfEmf()
{
    // The records are built before the header, because the header has to state the size of the
    // whole file.
    std::vector<BYTE> body;
    // Each row is a whole record: its type, its size in bytes, then its parameters. The second
    // word must be four times the number of words in the row, as a reader steps from record to
    // record by it: six words make 24, three make 12. The end record repeats its size as its last
    // word.
    const std::vector<std::vector<uint32_t>> records = {
        {EMR_CREATEBRUSHINDIRECT, 24, 1, BS_SOLID, RGB(255, 0, 0), 0},
        {EMR_SELECTOBJECT, 12, 1},
        {EMR_SELECTOBJECT, 12, ENHMETA_STOCK_OBJECT | NULL_PEN},
        {EMR_RECTANGLE, 24, 0, 0, 19, 19},
        {EMR_EOF, 20, 0, 0, 20},
    };
    for (const auto& r : records)
        for (uint32_t v : r)
            Put32(body, v);
    std::vector<BYTE> out;
    // These fourteen words, the two 16-bit values and the seven words after them come to 56 + 4 +
    // 28 = 88 bytes, the size given in the second word. The bounds 39 and 19 are inclusive pixels;
    // the frame is in hundredths of a millimetre, 40 * 2540 / 96 = 1058 by 20 * 2540 / 96 = 529.
    for (uint32_t v :
         {uint32_t(EMR_HEADER), 88u, 0u, 0u, 39u, 19u, 0u, 0u, 1058u, 529u,
          uint32_t(ENHMETA_SIGNATURE), 0x10000u, static_cast<uint32_t>(88 + body.size()), 7u})
        Put32(out, v);
    // The handle count includes slot 0, which is reserved, so one brush in slot 1 makes two.
    Put16(out, 2);
    Put16(out, 0);
    // No description and no palette, then the reference device in pixels and in millimetres. 3840
    // pixels over 1016 mm is 96 to the inch, which is what turns the frame back into 40x20 pixels.
    for (uint32_t v : {0u, 0u, 0u, 3840u, 2880u, 1016u, 762u})
        Put32(out, v);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/// A placeable WMF of 1440 units to the inch covering 0..720 x 0..360 (48x24 pixels), its right
/// half filled blue.
std::vector<BYTE> BlueHalfWmf()
{
    std::vector<BYTE> records;
    auto record = [&](uint16_t function, std::vector<uint16_t> params) {
        // A WMF record counts its size in 16-bit words and includes its own head: two words of
        // size and one of function, hence the 3. The rectangle with four parameters is 7 words
        // long.
        Put32(records, static_cast<uint32_t>(3 + params.size()));
        Put16(records, function);
        for (uint16_t p : params)
            Put16(records, p);
    };
    record(META_SETWINDOWORG, {0, 0});
    // WMF parameters run backwards compared with the GDI call, so the height comes before the
    // width.
    record(META_SETWINDOWEXT, {360, 720});
    // The colour is split into low and high word: 0x0000 and 0x00FF form 0x00FF0000, which is blue
    // because a COLORREF keeps red in its lowest byte.
    record(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x0000, 0x00FF, 0});
    // Objects carry no number of their own in a WMF; they take slots in the order of creation. The
    // brush is therefore 0 and the pen below is 1, and swapping the two creations would break both
    // selections.
    record(META_SELECTOBJECT, {0});
    record(META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0});
    record(META_SELECTOBJECT, {1});
    record(META_RECTANGLE, {361, 721, 0, 360}); // bottom, right, top, left
    record(META_EOF, {});
    std::vector<BYTE> out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    // The bounding box followed by the units per inch. 720 / 1440 is half an inch, 48 pixels at 96
    // dpi, and 360 / 1440 gives 24.
    for (uint16_t v : {0, 0, 720, 360, 1440})
        Put16(out, v);
    Put32(out, 0);
    Put16(out, 0); // checksum, not checked
    for (uint16_t v : {1, 9, 0x300})
        Put16(out, v);
    // The file size in 16-bit words, counting the 9-word standard header but not the placeable one
    // in front of it. After it come the number of objects, brush and pen, and the longest record,
    // which is the pen's 3 + 5 = 8 words.
    Put32(out, static_cast<uint32_t>(9 + records.size() / 2));
    Put16(out, 2);
    Put32(out, 8);
    Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

/// An EMF of width x 20 pixels (96 dpi) painted red up to x = redEnd, with a blue stripe over
/// [blueStart, blueEnd).
std::vector<BYTE> WideEmf(uint32_t width, uint32_t redEnd, uint32_t blueStart, uint32_t blueEnd)
{
    std::vector<BYTE> body;
    // The order of the records matters: the blue rectangle comes after the red one and paints over
    // it. Both brushes are created up front in slots 1 and 2, and selecting the second replaces
    // the first.
    const std::vector<std::vector<uint32_t>> records = {
        {EMR_CREATEBRUSHINDIRECT, 24, 1, BS_SOLID, RGB(255, 0, 0), 0},
        {EMR_CREATEBRUSHINDIRECT, 24, 2, BS_SOLID, RGB(0, 0, 255), 0},
        {EMR_SELECTOBJECT, 12, ENHMETA_STOCK_OBJECT | NULL_PEN},
        {EMR_SELECTOBJECT, 12, 1},
        {EMR_RECTANGLE, 24, 0, 0, redEnd, 20},
        {EMR_SELECTOBJECT, 12, 2},
        {EMR_RECTANGLE, 24, blueStart, 0, blueEnd, 20},
        {EMR_EOF, 20, 0, 0, 20},
    };
    for (const auto& r : records)
        for (uint32_t v : r)
            Put32(body, v);
    // Hundredths of a millimetre: 2540 to 96 pixels.
    const uint32_t frameRight = width / 96 * 2540;
    std::vector<BYTE> out;
    for (uint32_t v :
         {uint32_t(EMR_HEADER), 88u, 0u, 0u, width - 1, 19u, 0u, 0u, frameRight, 529u,
          uint32_t(ENHMETA_SIGNATURE), 0x10000u, static_cast<uint32_t>(88 + body.size()), 10u})
        Put32(out, v);
    // Reserved slot 0 and the two brushes.
    Put16(out, 3);
    Put16(out, 0);
    for (uint32_t v : {0u, 0u, 0u, 3840u, 2880u, 1016u, 762u})
        Put32(out, v);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class MetafileTest : public gdiplus_test::GdiplusTest
{
protected:
    // Builds a metafile from bytes in memory. The stream takes a copy of them, so a temporary
    // vector will do, as in Load(RedHalfEmf()). The caller owns the result and must delete it; a
    // failed load shows up in GetLastStatus, not as a null pointer.
    static Metafile* Load(const std::vector<BYTE>& bytes)
    {
        IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
        auto* metafile = new Metafile(stream);
        // Gives up this function's own reference, without which the stream would never be freed.
        stream->Release();
        return metafile;
    }
};

TEST_F(MetafileTest, EmfAndPlaceableWmfLoadAndDrawScaled)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        UINT width, height;
        MetafileType type;
        int paintedX; // a column the picture paints, in the 2x drawing
        ARGB colour;
    };
    // In the doubled drawing the EMF's red spans columns 0 to 39 of 80, so 10 lies well inside it;
    // the WMF's blue spans 48 to 95 of 96, so 80 does.
    const Case cases[] = {
        {"emf", RedHalfEmf(), 40, 20, MetafileTypeEmf, 10, 0xFFFF0000},
        {"wmf", BlueHalfWmf(), 48, 24, MetafileTypeWmfPlaceable, 80, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Metafile* metafile = Load(c.bytes);
        ASSERT_EQ(Ok, metafile->GetLastStatus());
        EXPECT_EQ(ImageTypeMetafile, metafile->GetType());
        EXPECT_EQ(c.width, metafile->GetWidth());
        EXPECT_EQ(c.height, metafile->GetHeight());
        MetafileHeader header{};
        ASSERT_EQ(Ok, metafile->GetMetafileHeader(&header));
        EXPECT_EQ(c.type, header.GetType());

        Bitmap canvas(2 * c.width, 2 * c.height, PixelFormat32bppARGB);
        {
            // The Graphics lives in a block of its own so that it is finished with the bitmap
            // before the pixels are read.
            Graphics g(&canvas);
            g.Clear(Color(0, 0, 0, 0));
            g.DrawImage(metafile, RectF(0, 0, 2.0f * c.width, 2.0f * c.height));
        }
        // Painted where the picture paints, transparent where it does not.
        EXPECT_TRUE(Near(PixelAt(canvas, c.paintedX, c.height), c.colour, 8));
        // Picks a column in the half that stays bare: 2 * 40 - 10 = 70 for the EMF, whose paint is
        // on the left, and 10 for the WMF. Row c.height is the middle of the doubled canvas.
        const int other = c.paintedX < static_cast<int>(c.width) ? 2 * c.width - 10 : 10;
        EXPECT_EQ(0, PixelAt(canvas, other, c.height) >> 24);
        delete metafile;
    }
}

// A frame far wider than the device, of which a small part is drawn, is played at the size
// that part lands on: a stripe that the whole frame played at the old 4096-pixel cap shrank
// below a pixel keeps its place and colour.
TEST_F(MetafileTest, AHugeFrameDrawnSmallPlaysOnlyWhatShowsAtTheDevicesSize)
{
    constexpr uint32_t kWidth = 96 * 4000; // 384000 pixels
    // The stripe is 30 pixels wide. Squeezed into 4096 columns the frame would have 93.75 pixels
    // to a column, leaving the stripe a third of one.
    Metafile* metafile = Load(WideEmf(kWidth, 192000, 191940, 191970));
    ASSERT_EQ(Ok, metafile->GetLastStatus());
    EXPECT_EQ(kWidth, metafile->GetWidth());
    struct Case
    {
        const char* name;
        REAL sourceX; // of a 200-pixel window drawn 40 wide
        int x;        // in the drawing
        ARGB colour;  // 0: nothing painted
    };
    // One drawn column stands for 200 / 40 = 5 source pixels. From 191900 the stripe thus falls on
    // columns 8 to 13 and the red ends at column 20: x = 10 is source 191950, inside the stripe, x
    // = 17 is 191985, red again, and x = 25 is 192025, beyond the paint.
    const Case cases[] = {
        {"red before the stripe", 191900, 3, 0xFFFF0000},
        {"the stripe", 191900, 10, 0xFF0000FF},
        {"the stripe", 191900, 12, 0xFF0000FF},
        {"red after the stripe", 191900, 17, 0xFFFF0000},
        {"past the red", 191900, 25, 0},
        {"past the red", 191900, 38, 0},
        {"the frame's start", 0, 20, 0xFFFF0000},
        {"the frame's end", static_cast<REAL>(kWidth - 200), 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.x));
        Bitmap canvas(40, 20, PixelFormat32bppARGB);
        {
            Graphics g(&canvas);
            g.Clear(Color(0, 0, 0, 0));
            ASSERT_EQ(Ok,
                      g.DrawImage(metafile, RectF(0, 0, 40, 20), c.sourceX, 0, 200, 20, UnitPixel));
        }
        const ARGB pixel = PixelAt(canvas, c.x, 10);
        // A colour of 0 asks for an untouched pixel, for which the alpha alone decides.
        if (c.colour)
            EXPECT_TRUE(Near(pixel, c.colour, 8));
        else
            EXPECT_EQ(0u, pixel >> 24) << std::hex << pixel;
    }
    // Drawn whole into the same small rectangle it is still the red half.
    Bitmap canvas(40, 20, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        g.DrawImage(metafile, RectF(0, 0, 40, 20));
    }
    // Each column now covers 9600 source pixels, so the red fills columns 0 to 19.
    EXPECT_TRUE(Near(PixelAt(canvas, 5, 10), 0xFFFF0000, 8));
    EXPECT_EQ(0u, PixelAt(canvas, 35, 10) >> 24);
    delete metafile;
}

TEST_F(MetafileTest, AFrameWhoseCornersLieFurtherApartThanAnIntHoldsIsMeasuredWhole)
{
    // A damaged header (found by fuzzing): its frame runs from the lowest int to well past
    // zero, so bottom minus top overflowed an int.
    const std::vector<BYTE> bytes = {
        0x01, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0xFF, 0x00, 0x97, 0xFF, 0xCE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x80, 0x55, 0x0A, 0x00, 0x29, 0x51, 0x50, 0x49, 0x43, 0x20, 0x45, 0x4D, 0x46, 0x01,
        0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00, 0x18, 0xFC, 0xFF, 0xFF, 0x18, 0xFC, 0xFF, 0xFF,
        0xE7, 0x03, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x2A, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x20,
    };
    std::unique_ptr<Metafile> metafile(Load(bytes));
    ASSERT_EQ(Ok, metafile->GetLastStatus());
    EXPECT_GT(metafile->GetHeight(), 100000000u) << "the whole frame, not a wrapped difference";
    Bitmap target(16, 16, PixelFormat32bppARGB);
    Graphics graphics(&target);
    // Drawing such a frame just has to succeed; what lands in the target is not examined.
    EXPECT_EQ(Ok, graphics.DrawImage(metafile.get(), 0, 0, 16, 16));
}

TEST_F(MetafileTest, ImageAttributesRecolourTheDrawing)
{
    Metafile* metafile = Load(RedHalfEmf());
    ImageAttributes attributes;
    // The old colour comes first, the new one second: opaque red turns into (0, 128, 0), the
    // 0xFF008000 expected below.
    const ColorMap map{Color(255, 255, 0, 0), Color(255, 0, 128, 0)};
    attributes.SetRemapTable(1, &map);
    Bitmap canvas(40, 20, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.DrawImage(metafile, Rect(0, 0, 40, 20), 0, 0, 40, 20, UnitPixel, &attributes);
    }
    EXPECT_TRUE(Near(PixelAt(canvas, 5, 10), 0xFF008000, 8));
    delete metafile;
}

// Notes the type and data size of each record in the vector passed as data. Returning FALSE ends
// the enumeration, which happens at a WMF select-object record once three or more are noted. EMF
// records never have that type, so an EMF runs to its end.
BOOL CALLBACK Collect(EmfPlusRecordType type, UINT, UINT size, const BYTE*, void* data)
{
    auto* seen = static_cast<std::vector<std::pair<int, UINT>>*>(data);
    seen->emplace_back(type, size);
    return seen->size() < 3 || type != GDIP_WMF_RECORD_TO_EMFPLUS(META_SELECTOBJECT);
}

TEST_F(MetafileTest, EnumerationGivesTheRecordsAndMayStop)
{
    Bitmap canvas(10, 10, PixelFormat32bppARGB);
    Graphics g(&canvas);
    Metafile* emf = Load(RedHalfEmf());
    std::vector<std::pair<int, UINT>> seen;
    EXPECT_EQ(Ok, g.EnumerateMetafile(emf, RectF(0, 0, 10, 10), Collect, &seen));
    // The size handed to the callback leaves out the 8 bytes of type and size that open an EMF
    // record: the header's 88 becomes 80, the brush's 24 becomes 16 and the end record's 20
    // becomes 12.
    EXPECT_EQ(seen, (std::vector<std::pair<int, UINT>>{{EMR_HEADER, 80},
                                                       {EMR_CREATEBRUSHINDIRECT, 16},
                                                       {EMR_SELECTOBJECT, 4},
                                                       {EMR_SELECTOBJECT, 4},
                                                       {EMR_RECTANGLE, 16},
                                                       {EMR_EOF, 12}}));
    seen.clear();
    Metafile* wmf = Load(BlueHalfWmf());
    // The callback returns FALSE at the fourth record, the first selection after origin, extent
    // and brush, and the call reports that as Aborted.
    EXPECT_EQ(Aborted, g.EnumerateMetafile(wmf, RectF(0, 0, 10, 10), Collect, &seen));
    ASSERT_EQ(seen.size(), 4u);
    // Two 16-bit parameters make 4 bytes; the WMF function number is mapped into the EMF+ range
    // before it reaches the callback.
    EXPECT_EQ(seen[1], std::make_pair(GDIP_WMF_RECORD_TO_EMFPLUS(META_SETWINDOWEXT), 4u));
    delete emf;
    delete wmf;
}

// What may be asked of an image depends on its kind: a metafile is no bitmap.
TEST_F(MetafileTest, BitmapCallsRefuseAMetafile)
{
    Metafile* metafile = Load(RedHalfEmf());
    // The cast changes just the pointer's type, so the compiler can no longer object and the flat
    // functions have to find out the image's kind for themselves.
    auto* asBitmap = reinterpret_cast<GpBitmap*>(metafile->nativeImage());
    ARGB colour = 0;
    EXPECT_EQ(InvalidParameter, DllExports::GdipBitmapGetPixel(asBitmap, 0, 0, &colour));
    HBITMAP hbm = nullptr;
    EXPECT_EQ(InvalidParameter, DllExports::GdipCreateHBITMAPFromBitmap(asBitmap, &hbm, 0));
    BitmapData data{};
    EXPECT_EQ(InvalidParameter, DllExports::GdipBitmapLockBits(asBitmap, nullptr, ImageLockModeRead,
                                                               PixelFormat32bppARGB, &data));
    delete metafile;
}

} // namespace

namespace {

// Travels through the enumeration's untyped data pointer to PlayAllBut. The metafile must be the
// one being enumerated, as records are played through it.
struct Player
{
    Metafile* metafile;
    int skip; // a record type not to play
};

BOOL CALLBACK PlayAllBut(EmfPlusRecordType type, UINT flags, UINT size, const BYTE* data,
                         void* param)
{
    auto* player = static_cast<Player*>(param);
    // A skip of 0 matches no EMF record, since their types start at 1, and no WMF record, since
    // theirs are mapped to far higher numbers.
    if (type != player->skip) {
        EXPECT_EQ(Ok, player->metafile->PlayRecord(type, flags, size, data)) << type;
    }
    return TRUE;
}

TEST_F(MetafileTest, RecordsPlayFromTheEnumerationCallback)
{
    struct Case
    {
        bool wmf;
        int skip;
        int x, y;
        ARGB expected;
    };
    const Case cases[] = {
        {false, 0, 5, 10, 0xFFFF0000},
        {false, EMR_RECTANGLE, 5, 10, 0xFFFFFFFF}, // not played: the canvas shows
        {true, 0, 40, 12, 0xFF0000FF},
        {true, GDIP_WMF_RECORD_TO_EMFPLUS(META_RECTANGLE), 40, 12, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip);
        Metafile* metafile = Load(c.wmf ? BlueHalfWmf() : RedHalfEmf());
        Bitmap canvas(48, 24, PixelFormat32bppARGB);
        {
            Graphics g(&canvas);
            // White shows through wherever the rectangle record was left out, which tells a
            // skipped record from a played one.
            g.Clear(Color(255, 255, 255, 255));
            Player player{metafile, c.skip};
            const RectF where(0, 0, c.wmf ? 48.0f : 40.0f, c.wmf ? 24.0f : 20.0f);
            EXPECT_EQ(Ok, g.EnumerateMetafile(metafile, where, PlayAllBut, &player));
        }
        EXPECT_TRUE(Near(PixelAt(canvas, c.x, c.y), c.expected, 8));
        delete metafile;
    }
}

TEST_F(MetafileTest, PlayRecordOutsideAnEnumerationIsRefused)
{
    Metafile* metafile = Load(RedHalfEmf());
    // The same rectangle data as in RedHalfEmf, well formed and of the right size, so the refusal
    // can come from nothing but the missing enumeration.
    const uint32_t params[] = {0, 0, 19, 19};
    EXPECT_EQ(WrongState,
              metafile->PlayRecord(static_cast<EmfPlusRecordType>(EMR_RECTANGLE), 0, sizeof params,
                                   reinterpret_cast<const BYTE*>(params)));
    EXPECT_EQ(InvalidParameter,
              DllExports::GdipPlayMetafileRecord(
                  nullptr, static_cast<EmfPlusRecordType>(EMR_HEADER), 0, 0, nullptr));
    delete metafile;
}

} // namespace

namespace {

/// Records a 60x30 picture, its left third red and the rest green, into `target`.
void RecordThirds(Metafile& target)
{
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_EQ(target.GetLastStatus(), Ok);
    Graphics graphics(&target);
    // The green covers the whole frame first and the red goes over its left 20 columns. The
    // Graphics ends with this function, before the caller's Metafile, so recording is over when
    // the metafile is closed.
    graphics.Clear(Color(255, 0, 160, 0));
    SolidBrush red(Color(255, 255, 0, 0));
    graphics.FillRectangle(&red, 0, 0, 20, 30);
}

// What the picture export writes must open in other programs: a recording that ends is written
// as a Windows enhanced metafile, to a file or to a stream, and reads back as one.
TEST_F(MetafileTest, ARecordingIsWrittenAsAnEnhancedMetafile)
{
    const std::string path = ::testing::TempDir() + "recorded.emf";
    const std::u16string widePath = gdiplus_test::Wide(path);
    HDC hReference = ::CreateCompatibleDC(nullptr);
    {
        // The metafile is destroyed at the end of the block, which completes the file; it has to
        // happen before the file is opened for reading.
        Metafile toFile(reinterpret_cast<const WCHAR*>(widePath.c_str()), hReference,
                        RectF(0, 0, 60, 30), MetafileFrameUnitPixel, EmfTypeEmfPlusDual);
        RecordThirds(toFile);
    }
    IStream* pStream = nullptr;
    // TRUE ties the memory to the stream, so the last Release frees it as well.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &pStream), S_OK);
    {
        Metafile toStream(pStream, hReference, RectF(0, 0, 60, 30), MetafileFrameUnitPixel,
                          EmfTypeEmfPlusDual);
        RecordThirds(toStream);
    }
    ::DeleteDC(hReference);

    FILE* pFile = std::fopen(path.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    std::vector<BYTE> fileBytes;
    for (int c; (c = std::fgetc(pFile)) != EOF;)
        fileBytes.push_back(static_cast<BYTE>(c));
    std::fclose(pFile);
    STATSTG stat{};
    ASSERT_EQ(pStream->Stat(&stat, STATFLAG_NONAME), S_OK);
    std::vector<BYTE> streamBytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER start{};
    // Reading starts at the stream's current position, so it is set back to the beginning first.
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG nRead = 0;
    pStream->Read(streamBytes.data(), static_cast<ULONG>(streamBytes.size()), &nRead);
    pStream->Release();
    EXPECT_EQ(streamBytes, fileBytes);

    ASSERT_GE(fileBytes.size(), 88u);
    // Reads a header field by its byte offset, copying because the vector's bytes need not be
    // aligned for a 32-bit value. Offsets follow the order RedHalfEmf writes: 32 and 36 are the
    // frame's right and bottom, 40 the signature and 48 the total size.
    const auto word = [&fileBytes](size_t offset) {
        uint32_t v = 0;
        std::memcpy(&v, fileBytes.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), uint32_t(EMR_HEADER));
    EXPECT_EQ(word(40), uint32_t(ENHMETA_SIGNATURE));
    EXPECT_EQ(word(48), fileBytes.size()) << "the header's size is the file's";
    // The frame is the recording's, in hundredths of a millimetre at 96 dots per inch.
    EXPECT_NEAR(word(32), 60 * 2540 / 96, 1);
    // In integers 30 * 2540 / 96 is 793, while the exact value is 793.75; the tolerance of 1
    // admits either rounding.
    EXPECT_NEAR(word(36), 30 * 2540 / 96, 1);

    std::unique_ptr<Metafile> pRead(Load(fileBytes));
    ASSERT_EQ(pRead->GetLastStatus(), Ok);
    EXPECT_EQ(pRead->GetWidth(), 60u);
    EXPECT_EQ(pRead->GetHeight(), 30u);
    Bitmap shown(60, 30, PixelFormat32bppARGB);
    {
        Graphics graphics(&shown);
        graphics.DrawImage(pRead.get(), 0, 0, 60, 30);
    }
    // Column 5 lies in the red third, which ends at 20, and column 50 in the green, whose 160 is
    // 0xA0.
    EXPECT_TRUE(Near(PixelAt(shown, 5, 15), 0xFFFF0000, 8));
    EXPECT_TRUE(Near(PixelAt(shown, 50, 15), 0xFF00A000, 8));
}

} // namespace
