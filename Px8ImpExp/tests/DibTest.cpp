/*
 * Checks a bitmap class from creation to hand-over: row padding and palette size by depth,
 * copying, loading from a packed memory block, and passing its header and bits on. Each test
 * builds its own bitmaps and shares nothing with the others. The last test covers the reference
 * count that decides when an object deletes itself.
 */
#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/RefCountObject.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Dib, RowsArePaddedToFourBytesAndPalettesFollowTheDepth)
{
    struct Case
    {
        int width;
        int height;
        int bits;
        bool created;
        int stride;
        int colors;
    };
    // Rows are rounded up to whole bytes and then to four: 10 pixels of 4 bits take 5 bytes and so
    // a stride of 8. The last row asks for 2^30 pixels of 32 bits, whose size no 32-bit integer
    // holds, so creation has to refuse it.
    const Case cases[] = {
        {100, 10, 24, true, 300, 0},
        {10, 10, 1, true, 4, 2},
        {10, 10, 4, true, 8, 16},
        {10, 10, 8, true, 12, 256},
        {3, 2, 16, true, 8, 0},
        {3, 2, 32, true, 12, 0},
        {10, 10, 12, false, 0, 0},
        {0, 10, 24, false, 0, 0},
        {10, 0, 24, false, 0, 0},
        {-5, 10, 24, false, 0, 0},
        {1 << 30, 1 << 30, 32, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        pravex::CDib dib;
        ASSERT_EQ(dib.Create(c.width, c.height, c.bits), c.created);
        EXPECT_EQ(dib.GetStride(), c.stride);
        EXPECT_EQ(dib.IsPaletted(), c.colors > 0);
        // Without a palette the index is -1, so this line also checks that a negative index is
        // refused.
        EXPECT_EQ(dib.SetPaletteColor(c.colors - 1, RGB(1, 2, 3)), c.colors > 0);
        EXPECT_FALSE(dib.SetPaletteColor(c.colors, RGB(1, 2, 3)));
        if (c.colors > 0) {
            EXPECT_EQ(dib.GetPaletteColor(c.colors - 1), RGB(1, 2, 3));
        }
        EXPECT_EQ(dib.GetPaletteColor(c.colors), 0u);
        if (c.created) {
            EXPECT_EQ(dib.GetHeader()->bmiHeader.biSizeImage,
                      static_cast<DWORD>(c.stride * c.height));
            EXPECT_EQ(dib.GetBitCount(), c.bits);
        }
    }
}

TEST(Dib, ANegativeHeightRunsTopDown)
{
    pravex::CDib dib;
    ASSERT_TRUE(dib.Create(4, -3, 24));
    EXPECT_TRUE(dib.IsTopDown());
    EXPECT_EQ(dib.GetHeight(), 3);
    dib.GetBits()[0] = 7;
    ASSERT_TRUE(dib.Create(4, -3, 24)); // the same size keeps the content
    EXPECT_EQ(dib.GetBits()[0], 7);
}

TEST(Dib, CopiesLoadsAndHandsOverItsBlocks)
{
    pravex::CDib source;
    ASSERT_TRUE(source.Create(3, 2, 8));
    for (int i = 0; i < 256; ++i)
        source.SetPaletteColor(i, RGB(i, 255 - i, 0));
    // Two rows of stride 4 give 8 bytes, each holding its own index; byte 5 is looked up again
    // after the move.
    for (int i = 0; i < source.GetStride() * 2; ++i)
        source.GetBits()[i] = static_cast<BYTE>(i);

    pravex::CDib copy(source);
    EXPECT_EQ(std::memcmp(copy.GetBits(), source.GetBits(), 8), 0);
    EXPECT_EQ(copy.GetPaletteColor(200), RGB(200, 55, 0));

    // A packed DIB that says it uses 4 colours: the rows follow those 4 entries.
    const size_t packedSize = sizeof(BITMAPINFOHEADER) + 4 * sizeof(RGBQUAD) + 8;
    std::vector<BYTE> packed(packedSize);
    BITMAPINFOHEADER header = source.GetHeader()->bmiHeader;
    // At 8 bits a palette would otherwise have 256 entries, and the pixels would be looked for far
    // behind the 4 present.
    header.biClrUsed = 4;
    std::memcpy(packed.data(), &header, sizeof(header));
    packed[sizeof(header) + 4 * sizeof(RGBQUAD)] = 0x55;
    for (size_t size : {packedSize, packedSize - 1}) {
        SCOPED_TRACE(size);
        HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(hDib), packed.data(), size);
        GlobalUnlock(hDib);
        pravex::CDib loaded;
        // A block shorter than its header says fails instead of reading past its end.
        EXPECT_EQ(loaded.LoadFromHandle(hDib), size == packedSize);
        if (size == packedSize) {
            EXPECT_EQ(loaded.GetBits()[0], 0x55);
        }
        // The handle stays with the caller, whether loading worked or not.
        GlobalFree(hDib);
    }

    pravex::CDib target;
    copy.MoveTo(target);
    EXPECT_EQ(copy.GetHeader(), nullptr);
    EXPECT_EQ(target.GetStride(), 4);
    EXPECT_EQ(target.GetBits()[5], 5);
    BITMAPINFO* pHeader = nullptr;
    BYTE* pBits = nullptr;
    // Until Attach takes them back, only these two local pointers refer to the blocks.
    ASSERT_TRUE(target.Detach(&pHeader, &pBits));
    EXPECT_EQ(target.GetWidth(), 0);
    ASSERT_TRUE(target.Attach(pHeader, pBits));
    EXPECT_EQ(target.GetWidth(), 3);
}

TEST(RefCountObject, TheLastReleaseDeletes)
{
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static int deleted = 0;
    struct Counted : pravex::CRefCountObject
    {
        ~Counted() override { ++deleted; }
    };
    auto* object = new Counted;
    // The count starts at 1 for the creator, so the first AddRef gives 2.
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(deleted, 1);
}

} // namespace
