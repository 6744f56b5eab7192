/*
 * Exercises CTextNote: its defaults, saving and loading, dirty tracking, text search and, side by
 * side with CObjectDot, drawing and hit testing. The fixture gives each test a fresh document that
 * creates its own note, so no state passes between tests. Drawing tests set a box with Create,
 * draw into a small white bitmap and read pixels back, while hit areas are read from the local
 * region after LateUpdate.
 */
#include "AttachedTestSupport.h"

#include <NdBase/DrawInfo.h>
#include <Vault/BinStorage.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

using attachedtest::AttachedFactory;
using attachedtest::RoundTrip;
using attachedtest::ShellDocument;

class TextNoteTest : public ::testing::Test
{
protected:
    // Declaration order matters: the document takes the factory's address, and the note is created
    // through the document, so each member needs the one before it.
    AttachedFactory m_factory;
    ShellDocument m_document{&m_factory};
    CTextNote* m_pNote = m_document.CreateTypedObject<CTextNote>();
};

TEST_F(TextNoteTest, ANewNoteSitsAboveRightWithAWindowOf200By150)
{
    EXPECT_TRUE(m_pNote->GetOffsetPoint().Equals(Gdiplus::Point(100, -100)));
    EXPECT_TRUE(m_pNote->GetSize().Equals(Gdiplus::Size(200, 150)));
    EXPECT_EQ(m_pNote->GetDrawingLayer(), 3);
    EXPECT_STREQ(m_pNote->GetEvaluatedName().GetString(), "Comment");
}

TEST_F(TextNoteTest, ANoteComesBackEqual)
{
    // All three values differ from those of a new note, so a copy that merely kept its defaults
    // would fail below.
    m_pNote->SetText("Call Ann\r\nabout the plan");
    m_pNote->SetOffsetpoint(Gdiplus::Point(-40, 25));
    m_pNote->SetSize(Gdiplus::Size(320, 90));
    CPOM reloaded(&m_factory);
    CTextNote* pCopy = RoundTrip(m_document, m_pNote, reloaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetText().GetString(), "Call Ann\r\nabout the plan");
    EXPECT_TRUE(pCopy->GetOffsetPoint().Equals(Gdiplus::Point(-40, 25)));
    EXPECT_TRUE(pCopy->GetSize().Equals(Gdiplus::Size(320, 90)));
}

TEST_F(TextNoteTest, AMapWithoutWindowSizeLoadsTheDefaultSize)
{
    // Moves the size away from the default first; the 200 by 150 expected below can then only come
    // from Load, which runs on this same note.
    m_pNote->SetSize(Gdiplus::Size(10, 10));
    CBinStorageManager manager(&m_document);
    CStorage* pStorage = manager.CreateStorage(m_pNote);
    pStorage->Save("NoteText", "old map");
    ASSERT_TRUE(m_pNote->Load(pStorage));
    EXPECT_TRUE(m_pNote->GetSize().Equals(Gdiplus::Size(200, 150)));
    EXPECT_STREQ(m_pNote->GetText().GetString(), "old map");
}

TEST_F(TextNoteTest, SettersRecordOnlyChanges)
{
    m_pNote->ClearDirty();
    // These repeat the values a new note already has, so the setters must leave the dirty flag
    // alone. Replacing in the empty text finds nothing and must not set it either.
    m_pNote->SetOffsetpoint(Gdiplus::Point(100, -100));
    m_pNote->SetSize(Gdiplus::Size(200, 150));
    m_pNote->SetText("");
    EXPECT_EQ(m_pNote->ReplaceTextA("word", "other", 0, 0), 0);
    EXPECT_FALSE(m_pNote->IsDirty());
    m_pNote->SetText("a word");
    EXPECT_TRUE(m_pNote->IsDirty());
    // "WORD" matches "word" with these arguments, so the search ignores case here; the result is
    // the number of replacements.
    EXPECT_EQ(m_pNote->ReplaceTextA("WORD", "note", 0, 1), 1);
    EXPECT_STREQ(m_pNote->GetText().GetString(), "a note");
    EXPECT_TRUE(m_pNote->FindTextA("note", 1, 1));
}

/// A 40 x 40 bitmap to draw on, and the colour at a point of it.
class DrawTarget
{
public:
    // The graphics object is built on the bitmap, and the draw info points at the graphics object,
    // so the bitmap has to be declared first.
    DrawTarget()
        : m_bitmap(40, 40, Gdiplus::PixelFormat32bppARGB)
        , m_graphics(&m_bitmap)
    {
        // Opaque white is the known background: a pixel that still reads 0xFFFFFFFF was not
        // painted.
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        m_graphics.FillRectangle(&white, 0, 0, 40, 40);
        m_info.pGraphics = &m_graphics;
    }
    Gdiplus::ARGB At(int x, int y)
    {
        Gdiplus::Color color;
        m_bitmap.GetPixel(x, y, &color);
        return color.GetValue();
    }

    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
    DrawInfo m_info;
};

TEST_F(TextNoteTest, MarkersWithoutPictureDrawDiscsUnlessTheirPassLeavesThemOut)
{
    auto* pDot = m_document.CreateTypedObject<CObjectDot>();
    struct Case
    {
        CDisplayableObject* pObject;
        Gdiplus::ARGB fill;
        // The bit in nFlags that leaves this kind of marker out of a drawing pass: 2 for the note,
        // 1 for the dot.
        DWORD skipFlag;
    };
    const Case cases[] = {{m_pNote, 0xFFFFF58F, 2}, {pDot, 0xFF8CE614, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pObject->GetTypeT().GetString());
        c.pObject->Create(Gdiplus::Rect(10, 10, 20, 20));
        {
            DrawTarget target;
            c.pObject->Draw(target.m_info);
            EXPECT_EQ(target.At(20, 20), c.fill);
            EXPECT_EQ(target.At(2, 2), 0xFFFFFFFFu);
        }
        // Two separate reasons to draw nothing: the marker's own flag in render mode 1, or render
        // mode 2 without flags. The first pair is spelled out to fix the element type for the bare
        // {0, 2}.
        for (const auto& [flags, mode] : {std::pair<DWORD, int>(c.skipFlag, 1), {0, 2}}) {
            DrawTarget target;
            target.m_info.nFlags = flags;
            target.m_info.nRenderMode = mode;
            c.pObject->Draw(target.m_info);
            EXPECT_EQ(target.At(20, 20), 0xFFFFFFFFu);
        }
        // The hit area is two units wider than the marker on every side.
        c.pObject->LateUpdate();
        // The box runs from 10 to 30, so the hit area runs from 8 to 32. The far edge is
        // exclusive: 31 is inside, 32 is not.
        EXPECT_TRUE(c.pObject->GetLocalRegion()->IsVisible(8, 8));
        EXPECT_FALSE(c.pObject->GetLocalRegion()->IsVisible(7, 7));
        EXPECT_TRUE(c.pObject->GetLocalRegion()->IsVisible(31, 31));
        EXPECT_FALSE(c.pObject->GetLocalRegion()->IsVisible(32, 32));
    }
}

TEST_F(TextNoteTest, MarkersAtTheEndsOfIntKeepTheirHitArea)
{
    // Boxes a damaged map may hold: growing them by the margin passes the ends of int.
    auto* pDot = m_document.CreateTypedObject<CObjectDot>();
    // The first two boxes start at INT_MIN, where subtracting the margin would wrap around; the
    // third is INT_MAX wide, where adding it would. Each point lies well within its box.
    const struct
    {
        Gdiplus::Rect box;
        Gdiplus::Point inside;
    } cases[] = {{{INT_MIN, 10, 20, 20}, {INT_MIN + 10, 20}},
                 {{10, INT_MIN, 20, 20}, {20, INT_MIN + 10}},
                 {{0, 0, INT_MAX, 20}, {1000000, 10}}};
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (CDisplayableObject* pObject :
         {static_cast<CDisplayableObject*>(m_pNote), static_cast<CDisplayableObject*>(pDot)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << pObject->GetTypeT().GetString() << " at " << c.box.X << "," << c.box.Y);
            pObject->Create(c.box);
            pObject->LateUpdate();
            EXPECT_TRUE(pObject->GetLocalRegion()->IsVisible(c.inside));
            DrawTarget target;
            // No pixel is checked; drawing such a box only has to run through.
            pObject->Draw(target.m_info);
        }
    }
}

} // namespace
