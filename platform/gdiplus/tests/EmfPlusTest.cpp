// Enhanced metafiles carrying EMF+ drawing records: the records are played (antialiased, with
// transparency, through their transforms) in place of the GDI ones, at the metafile's own
// coordinates, and damaged records are passed over without harm.

#include "GdiplusTest.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

/// Builds an enhanced metafile of EMF+ records, each in a comment of its own.
class EmfPlusFile
{
public:
    /// Bounds in pixels, inclusive as EMF headers hold them.
    explicit EmfPlusFile(RECT bounds = {0, 0, 99, 49})
        : m_bounds(bounds)
    {
        // Written first, so the records a test adds follow it; the last test of the suite damages
        // this one to turn the file back into a plain EMF. Four words of data make it 12 + 16 = 28
        // bytes long.
        Data header;
        header.U32(0xDBC01002).U32(1).U32(96).U32(96);
        Record(0x4001, 1, header);
    }

    /// Little-endian record data.
    class Data
    {
    public:
        // Returns the object itself, so that a record's data can be written as one chain of calls.
        Data& U32(uint32_t v)
        {
            // Shifted out byte by byte, the order is the file's and not the host's: 0xDBC01002
            // becomes 02 10 C0 DB.
            for (int i = 0; i < 4; ++i)
                m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
            return *this;
        }
        // A negative value goes through uint16_t before the shift, so its sign is not shifted in:
        // -2 is 0xFFFE and gives FE FF.
        Data& I16(int16_t v)
        {
            m_bytes.push_back(static_cast<BYTE>(v));
            m_bytes.push_back(static_cast<BYTE>(static_cast<uint16_t>(v) >> 8));
            return *this;
        }
        // Takes the float's bit pattern, not its value: 1.0f is 0x3F800000 and is written 00 00 80
        // 3F. The copy through memcpy avoids reading a float through an integer pointer.
        Data& F(float v)
        {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            return U32(bits);
        }
        // Whole-number constants can stand in the braces because they convert to float exactly; an
        // int variable there would be a narrowing error.
        Data& Fs(std::initializer_list<float> values)
        {
            for (float v : values)
                F(v);
            return *this;
        }
        // May leave the data at a length that is no multiple of 4; Record pads it.
        Data& Byte(BYTE v)
        {
            m_bytes.push_back(v);
            return *this;
        }
        // Open to the outer class, which joins a brush to a pen and copies the bytes into records,
        // and to the damaged-record cases, which pass them to Raw.
        std::vector<BYTE> m_bytes;
    };

    // Gives only the object's data, 12 bytes; the slot and kind come from Object.
    static Data SolidBrush(ARGB colour)
    {
        Data d;
        d.U32(0xDBC01002).U32(0).U32(colour);
        return d;
    }
    // Five words for the pen followed by a complete brush with its own leading word, 20 + 12 = 32
    // bytes.
    static Data SolidPen(float width, ARGB colour)
    {
        Data d;
        d.U32(0xDBC01002).U32(0).U32(0).U32(UnitPixel).F(width);
        const Data brush = SolidBrush(colour);
        d.m_bytes.insert(d.m_bytes.end(), brush.m_bytes.begin(), brush.m_bytes.end());
        return d;
    }

    // Puts a 12-byte header before the data: type and flags share the first word, then come the
    // record's size and the data's size. Five bytes of data would give a size of 12 + 8 = 20, a
    // data size of 5 and three zero bytes at the end.
    EmfPlusFile& Record(uint16_t type, uint16_t flags, const Data& data = Data())
    {
        std::vector<BYTE> r;
        Data head;
        // The flags are widened to unsigned before the shift, as 0x8000 shifted by 16 does not fit
        // a signed int.
        head.U32(type | static_cast<uint32_t>(flags) << 16);
        const size_t padded = (data.m_bytes.size() + 3) / 4 * 4;
        // The first size counts header and padding, the second the data alone; the cases of
        // damaged sizes break just this agreement.
        head.U32(static_cast<uint32_t>(12 + padded))
            .U32(static_cast<uint32_t>(data.m_bytes.size()));
        r = head.m_bytes;
        r.insert(r.end(), data.m_bytes.begin(), data.m_bytes.end());
        r.resize(12 + padded, 0);
        m_records.push_back(r);
        return *this;
    }
    /// A record whose header is written as given, for damaged files.
    EmfPlusFile& Raw(std::vector<BYTE> bytes)
    {
        // Padding keeps the enclosing comment's length a multiple of 4 without touching the sizes
        // written in the bytes, which stay as wrong as the caller made them.
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        m_records.push_back(bytes);
        return *this;
    }
    // The slot goes in the low byte of the flags and the kind above it: slot 1 of kind 2 is
    // 0x0201. Drawing records name the slot later, so the object must be recorded before them.
    EmfPlusFile& Object(uint8_t id, int kind, const Data& data)
    {
        return Record(0x4008, static_cast<uint16_t>(id | kind << 8), data);
    }
    // The flag 0x8000 says that the first word is a colour; without it the word is the slot of a
    // brush object. The 1 after it is the number of rectangles.
    EmfPlusFile& FillRect(ARGB colour, float x, float y, float w, float h)
    {
        Data d;
        d.U32(colour).U32(1).Fs({x, y, w, h});
        return Record(0x400A, 0x8000, d);
    }

    // Builds the body first, because the header in front of it holds the length of the whole file
    // and the number of records.
    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> body;
        auto put = [&body](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                body.push_back(static_cast<BYTE>(v >> (8 * i)));
        };
        // Wraps a record in a GDI comment: four words come before it, so the comment is 16 bytes
        // longer than the record. The comment's data length counts the last of those words too,
        // hence the 4.
        for (const std::vector<BYTE>& r : m_records) {
            put(EMR_GDICOMMENT);
            put(static_cast<uint32_t>(16 + r.size()));
            put(static_cast<uint32_t>(4 + r.size()));
            put(0x2B464D45);
            body.insert(body.end(), r.begin(), r.end());
        }
        // The closing record has no palette entries and ends with its own size once more, 20 bytes
        // in five words.
        for (uint32_t v : {uint32_t(EMR_EOF), 20u, 0u, 16u, 20u})
            put(v);
        std::vector<BYTE> out;
        // Pixels to hundredths of a millimetre at 96 to the inch: 100 pixels give 254000 / 96 =
        // 2645, the fraction dropped. Right and bottom are passed plus one because the bounds
        // include their last pixel.
        const auto frame = [](LONG pixels) { return static_cast<uint32_t>(pixels * 2540 / 96); };
        // These 14 words fill the first 56 of the header's 88 bytes. The record count adds 2 for
        // the header itself and the closing record.
        for (uint32_t v :
             {uint32_t(EMR_HEADER), 88u, uint32_t(m_bounds.left), uint32_t(m_bounds.top),
              uint32_t(m_bounds.right), uint32_t(m_bounds.bottom), frame(m_bounds.left),
              frame(m_bounds.top), frame(m_bounds.right + 1), frame(m_bounds.bottom + 1),
              uint32_t(ENHMETA_SIGNATURE), 0x10000u, static_cast<uint32_t>(88 + body.size()),
              static_cast<uint32_t>(2 + m_records.size())})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<BYTE>(v >> (8 * i)));
        // Two 16-bit fields, the handle count of 1 and a reserved 0, bring the header to 60 bytes.
        for (BYTE b : {1, 0, 0, 0})
            out.push_back(b);
        // The last 28 bytes: no description, no palette, then the device in pixels and in
        // millimetres. 1920 pixels on 508 mm, which is 20 inches, are the 96 to the inch that the
        // frame was computed with.
        for (uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<BYTE>(v >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    RECT m_bounds;
    // Complete records with header and padding, in the order they are played; their lengths are
    // multiples of 4.
    std::vector<std::vector<BYTE>> m_records;
};

// Turns the built bytes into a metafile and its picture, so that the tests below judge records by
// the pixels they leave.
class EmfPlusTest : public gdiplus_test::GdiplusTest
{
protected:
    // The caller owns the metafile. The memory stream has its own copy of the bytes, and the test
    // gives up its reference to the stream as soon as the metafile is constructed.
    static Metafile* Load(const std::vector<BYTE>& bytes)
    {
        IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
        auto* metafile = new Metafile(stream);
        stream->Release();
        return metafile;
    }
    /// The file drawn at its natural size onto a transparent canvas of its frame's size.
    static std::unique_ptr<Bitmap> Draw(const EmfPlusFile& file, int width = 100, int height = 50)
    {
        // Checked with EXPECT because ASSERT cannot be used in a function that returns a value.
        std::unique_ptr<Metafile> metafile(Load(file.Bytes()));
        EXPECT_EQ(Ok, metafile->GetLastStatus());
        auto canvas = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
        Graphics g(canvas.get());
        // Starting from alpha 0 lets the tests tell an unpainted pixel from one painted black.
        g.Clear(Color(0, 0, 0, 0));
        // Source and target have the same size, so a record's coordinates are the canvas's pixels.
        g.DrawImage(metafile.get(), Rect(0, 0, width, height), 0, 0, width, height, UnitPixel);
        return canvas;
    }
};

TEST_F(EmfPlusTest, DrawingRecordsPlayAntialiasedWithTransparency)
{
    EmfPlusFile file;
    // The shift binds tighter than the or, so the flags are 1 | 4 = 5.
    file.Record(0x401E, 1 | 2 << 1); // antialiased
    file.Object(0, 1, EmfPlusFile::SolidBrush(0x800000FF));
    file.Object(1, 2, EmfPlusFile::SolidPen(4, 0xFF00A000));
    file.FillRect(0xFFFF0000, 0, 0, 40, 20);
    EmfPlusFile::Data ellipse;
    // The flags of this record lack 0x8000, so the leading 0 is a slot: the half transparent brush
    // stored above.
    ellipse.U32(0).Fs({50, 0, 40, 40});
    file.Record(0x400E, 0, ellipse); // brush object 0
    EmfPlusFile::Data lines;
    lines.U32(2).Fs({0, 45, 99, 45});
    file.Record(0x400D, 1, lines); // pen object 1
    EmfPlusFile::Data rects;
    // With 0x4000 set the rectangle's four numbers are 16-bit integers: x 10, y 25, width 10 and
    // height 10, with its middle at the sampled pixel 15, 30.
    rects.U32(0xFFFF0000).U32(1).I16(10).I16(25).I16(10).I16(10);
    file.Record(0x400A, 0x8000 | 0x4000, rects);
    std::unique_ptr<Metafile> metafile(Load(file.Bytes()));
    ASSERT_EQ(Ok, metafile->GetLastStatus());
    // The bounds 0..99 and 0..49 include their ends, so the size is one more than right and
    // bottom.
    EXPECT_EQ(100u, metafile->GetWidth());
    EXPECT_EQ(50u, metafile->GetHeight());
    MetafileHeader header{};
    ASSERT_EQ(Ok, metafile->GetMetafileHeader(&header));
    EXPECT_TRUE(header.IsEmfPlus());

    const std::unique_ptr<Bitmap> canvas = Draw(file);
    EXPECT_EQ(0xFFFF0000, PixelAt(*canvas, 20, 10)) << "a colour fill";
    EXPECT_TRUE(Near(PixelAt(*canvas, 70, 20), 0x800000FF, 3)) << "half transparent blue";
    // The ellipse is a circle of radius 20 around 70, 20; this pixel is 18 away in both
    // directions, about 25 in all, though inside the bounding square.
    EXPECT_EQ(0u, PixelAt(*canvas, 52, 2) >> 24) << "outside the ellipse";
    EXPECT_TRUE(Near(PixelAt(*canvas, 30, 45), 0xFF00A000, 2)) << "the pen's line";
    EXPECT_EQ(0xFFFF0000, PixelAt(*canvas, 15, 30)) << "16-bit rectangles";
    // Antialiased: the ellipse's edge has pixels between clear and half opaque.
    int partial = 0;
    // Row 6 lies 14 above the centre, so the edge crosses it near x = 70 - 14.3 = 55.7, within the
    // span searched. Full cover has alpha 0x80, so values above 5 and below 0x7B are partly
    // covered pixels.
    for (int x = 50; x < 70; ++x) {
        const int a = PixelAt(*canvas, x, 20 - 14) >> 24;
        partial += a > 5 && a < 0x7B;
    }
    EXPECT_GT(partial, 0);
}

// Plays transform records, then fills the same 10 x 10 square at the origin, and looks for its
// middle where the arithmetic puts it.
TEST_F(EmfPlusTest, TransformsSavesAndPagesPlaceTheDrawing)
{
    // One transform, save, restore or page record; the values become its floats and are empty
    // where it takes none.
    struct Step
    {
        uint16_t type;
        uint16_t flags;
        std::vector<float> values;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int x, y; // where a 10 x 10 square at the origin lands, its middle
    };
    // With flags 0 a record acts on points before the transform already there, with 0x2000 after
    // it. So scaling prepended to a translation gives 5 * 2 + 30 = 40, and scaling appended to one
    // gives (5 + 15) * 2 = 40. The quarter turn takes 5, 5 to -5, 5 and then to 45, 15. The
    // restore drops the move by 50 and keeps the one by 20. In points the middle is at 5 * 96 / 72
    // = 6.7.
    const Case cases[] = {
        {"translate", {{0x402D, 0, {30, 20}}}, 35, 25},
        {"scale then translate, prepended", {{0x402D, 0, {30, 20}}, {0x402E, 0, {2, 2}}}, 40, 30},
        {"scale then translate, appended",
         {{0x402E, 0, {2, 2}}, {0x402D, 0x2000, {30, 20}}},
         40,
         30},
        {"translate then scale, appended",
         {{0x402D, 0, {15, 10}}, {0x402E, 0x2000, {2, 2}}},
         40,
         30},
        {"set", {{0x402A, 0, {1, 0, 0, 1, 60, 5}}}, 65, 10},
        {"multiply", {{0x402A, 0, {1, 0, 0, 1, 60, 5}}, {0x402C, 0, {1, 0, 0, 1, 10, 10}}}, 75, 20},
        {"rotate a quarter turn", {{0x402D, 0, {50, 10}}, {0x402F, 0, {90}}}, 45, 15},
        {"reset", {{0x402D, 0, {50, 10}}, {0x402B, 0, {}}}, 5, 5},
        {"restore the saved transform",
         {{0x402D, 0, {20, 20}}, {0x4025, 0, {}}, {0x402D, 0, {50, 0}}, {0x4026, 0, {}}},
         25,
         25},
        {"page in points", {{0x4030, 3, {1}}}, 6, 6}, // 10 points are 13.3 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfPlusFile file;
        for (const Step& step : c.steps) {
            EmfPlusFile::Data d;
            // Save and restore carry a number instead of floats; both get 7, so the restore finds
            // its save.
            if (step.type == 0x4025 || step.type == 0x4026)
                d.U32(7);
            for (float v : step.values)
                d.F(v);
            file.Record(step.type, step.flags, d);
        }
        // Must follow the transforms, which act only on what is drawn after them.
        file.FillRect(0xFF0000FF, 0, 0, 10, 10);
        const std::unique_ptr<Bitmap> canvas = Draw(file);
        EXPECT_EQ(0xFF0000FF, PixelAt(*canvas, c.x, c.y));
        int painted = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                painted += (PixelAt(*canvas, x, y) >> 24) != 0;
        EXPECT_GT(painted, 0);
    }
}

// Stores a path and a gradient as objects, then draws with them by slot, with a clip set and taken
// away between fills.
TEST_F(EmfPlusTest, PathsGradientsAndClipsDraw)
{
    EmfPlusFile file;
    // A closed triangle path, a straight segment and a curve.
    EmfPlusFile::Data path;
    // Count first, then the points together, then a type byte for each. The fourth point repeats
    // the first.
    path.U32(0xDBC01002).U32(4).U32(0).Fs({10, 40, 30, 5, 50, 40, 10, 40});
    // Start, line, line, and a line with the bit that closes the figure.
    path.Byte(0).Byte(1).Byte(1).Byte(0x81);
    file.Object(2, 3, path);
    // The low byte of the flags is the path's slot; the colour is in the data because of 0x8000.
    file.Record(0x4014, 0x8000 | 2, EmfPlusFile::Data().U32(0xFF00FF00));
    // A gradient from red to blue across 60..100.
    EmfPlusFile::Data gradient;
    // The second word, 4 where SolidBrush has 0, makes this a gradient; its rectangle starts at x
    // = 60 and is 40 wide.
    gradient.U32(0xDBC01002).U32(4).U32(0).U32(4).Fs({60, 0, 40, 50});
    gradient.U32(0xFFFF0000).U32(0xFF0000FF).U32(0).U32(0);
    file.Object(3, 1, gradient);
    // Clipped to the gradient's left half.
    file.Record(0x4032, 0, EmfPlusFile::Data().Fs({60, 0, 20, 50}));
    // No 0x8000, so 3 is the gradient's slot and 1 the number of rectangles. The rectangle is
    // twice as wide as the clip.
    file.Record(0x400A, 0, EmfPlusFile::Data().U32(3).U32(1).Fs({60, 0, 40, 50}));
    // Without this reset the black square at 95 would fall outside the clip, which ends at 80.
    file.Record(0x4031, 0);
    file.FillRect(0xFF000000, 95, 45, 5, 5);

    const std::unique_ptr<Bitmap> canvas = Draw(file);
    EXPECT_EQ(0xFF00FF00, PixelAt(*canvas, 30, 30)) << "inside the triangle";
    EXPECT_EQ(0u, PixelAt(*canvas, 12, 10) >> 24) << "outside it";
    const ARGB left = PixelAt(*canvas, 61, 25);
    // Just inside the clip and a little under half way from red to blue, so both colours are well
    // present.
    const ARGB middle = PixelAt(*canvas, 78, 25);
    EXPECT_GT(gdiplus_test::Red(left), 240);
    EXPECT_LT(gdiplus_test::Red(middle), gdiplus_test::Red(left));
    EXPECT_GT(gdiplus_test::Blue(middle), 80);
    EXPECT_EQ(0u, PixelAt(*canvas, 90, 25) >> 24) << "cut by the clip";
    EXPECT_EQ(0xFF000000, PixelAt(*canvas, 97, 47)) << "the clip reset";
}

// Expects the drawing cut at the source square and placed by the world transform alone.
TEST_F(EmfPlusTest, TheSourceRectangleTakesTheRecordsCoordinatesUnscaled)
{
    // Coordinates from -1000 to 1000 through a source square of that size, as the
    // presentation's vector drawings are drawn: only the transform scales them.
    EmfPlusFile file({-1000, -1000, 999, 999});
    file.FillRect(0xFFFF0000, -1000, -1000, 1000, 2000);
    file.FillRect(0xFF0000FF, 0, -1000, 1000, 2000);
    file.FillRect(0xFF00FF00, 1000, -1000, 500, 2000); // outside the square
    std::unique_ptr<Metafile> metafile(Load(file.Bytes()));
    ASSERT_EQ(Ok, metafile->GetLastStatus());
    Bitmap canvas(120, 60, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        Matrix matrix;
        // Appended steps apply in the order written: x becomes (x + 1000) * 0.05 + 10, so -1000, 0
        // and 1000 land on 10, 60 and 110. In the same way y runs from 5 to 55.
        matrix.Translate(1000, 1000, MatrixOrderAppend);
        matrix.Scale(0.05f, 0.025f, MatrixOrderAppend); // 2000 x 2000 onto 100 x 50
        matrix.Translate(10, 5, MatrixOrderAppend);
        g.MultiplyTransform(&matrix, MatrixOrderAppend);
        // Source and target rectangles are equal, so this call adds no scale of its own.
        g.DrawImage(metafile.get(), Rect(-1000, -1000, 2000, 2000), -1000, -1000, 2000, 2000,
                    UnitPixel);
    }
    EXPECT_EQ(0xFFFF0000, PixelAt(canvas, 20, 30));
    EXPECT_EQ(0xFF0000FF, PixelAt(canvas, 100, 30));
    // The green fill would cover 110 to 135 if it were not cut at the source square.
    EXPECT_EQ(0u, PixelAt(canvas, 112, 30) >> 24) << "beyond the square nothing is drawn";
    EXPECT_EQ(0u, PixelAt(canvas, 5, 30) >> 24);
}

// Puts a damaged record between two good fills: the first must show in each case, the second only
// where playing can go on.
TEST_F(EmfPlusTest, DamagedRecordsArePassedOverAndTheRestPlays)
{
    // A bare 12-byte header with the sizes as given and no data behind it.
    auto header = [](uint16_t type, uint16_t flags, uint32_t size, uint32_t dataSize) {
        EmfPlusFile::Data d;
        d.U32(type | static_cast<uint32_t>(flags) << 16).U32(size).U32(dataSize);
        return d;
    };
    struct Case
    {
        const char* name;
        std::function<void(EmfPlusFile&)> damage;
        bool playsOn; // the fill after the damage is drawn
    };
    // The cases that play on have a true record size, so the next record can be found past the bad
    // contents. In the last three the sizes themselves are wrong, and playing is expected to end
    // there.
    const Case cases[] = {
        {"a count past the data",
         [](EmfPlusFile& f) {
             f.Record(0x400A, 0x8000, EmfPlusFile::Data().U32(~0u).U32(1000000));
         },
         true},
        {"a polygon of a billion points",
         [](EmfPlusFile& f) {
             // 2^30 points of 8 bytes are 2^33 bytes, which is 0 in 32 bits, so a length check
             // must not multiply in that width.
             f.Record(0x400C, 0x8000, EmfPlusFile::Data().U32(~0u).U32(1u << 30).Fs({1, 2}));
         },
         true},
        {"an object beyond the table",
         [](EmfPlusFile& f) { f.Object(200, 1, EmfPlusFile::SolidBrush(0xFF000000)); }, true},
        {"a pen object cut short",
         [](EmfPlusFile& f) {
             EmfPlusFile::Data pen;
             // Ends where more data is due, and lacks the brush that SolidPen puts last. The
             // rectangle after it draws with the same slot.
             pen.U32(0xDBC01002).U32(0).U32(0x0100).U32(2).F(3).U32(1u << 28);
             f.Object(1, 2, pen);
             f.Record(0x400B, 1, EmfPlusFile::Data().U32(1).Fs({0, 0, 99, 49}));
         },
         true},
        {"a path of relative points",
         [](EmfPlusFile& f) {
             f.Object(2, 3, EmfPlusFile::Data().U32(0xDBC01002).U32(2).U32(0x1000).U32(0));
             f.Record(0x4014, 0x8000 | 2, EmfPlusFile::Data().U32(0xFF000000));
         },
         true},
        {"drawing with an empty slot",
         [](EmfPlusFile& f) {
             // Nothing is stored in slot 9, so both records refer to an object that is not there.
             f.Record(0x400E, 0, EmfPlusFile::Data().U32(9).Fs({0, 0, 100, 50}));
             f.Record(0x4015, 9, EmfPlusFile::Data().U32(9));
         },
         true},
        {"a restore without a save",
         [](EmfPlusFile& f) { f.Record(0x4026, 0, EmfPlusFile::Data().U32(3)); }, true},
        {"a record longer than the file",
         [&](EmfPlusFile& f) { f.Raw(header(0x400A, 0, 4000, 100).m_bytes); }, false},
        {"a record shorter than its header",
         [&](EmfPlusFile& f) { f.Raw(header(0x400A, 0, 4, 0).m_bytes); }, false},
        {"data longer than the record",
         [&](EmfPlusFile& f) { f.Raw(header(0x400A, 0, 12, 64).m_bytes); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfPlusFile file;
        file.FillRect(0xFF0000FF, 0, 0, 10, 10);
        c.damage(file);
        file.FillRect(0xFFFF0000, 50, 0, 10, 10);
        const std::unique_ptr<Bitmap> canvas = Draw(file);
        EXPECT_EQ(0xFF0000FF, PixelAt(*canvas, 5, 5)) << "what came before";
        EXPECT_EQ(c.playsOn ? 0xFFFF0000 : 0u, PixelAt(*canvas, 55, 5));
    }
}

TEST_F(EmfPlusTest, WithoutAnEmfPlusHeaderTheGdiRecordsPlay)
{
    // A comment that is not the first EMF+ header: the file is a plain EMF of no drawing.
    EmfPlusFile file;
    std::vector<BYTE> bytes = file.Bytes();
    // Past the 88-byte header and the four words of the first comment lies the low byte of the
    // EMF+ header's type; 0x4001 becomes 0x4002.
    bytes[88 + 16] = 0x02; // the header record's type becomes end-of-file
    std::unique_ptr<Metafile> metafile(Load(bytes));
    ASSERT_EQ(Ok, metafile->GetLastStatus());
    MetafileHeader header{};
    ASSERT_EQ(Ok, metafile->GetMetafileHeader(&header));
    EXPECT_FALSE(header.IsEmfPlus());
    EXPECT_EQ(MetafileTypeEmf, header.GetType());
}

} // namespace
