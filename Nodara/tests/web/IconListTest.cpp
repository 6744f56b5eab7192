// A topic's icon row as stored in the map: names found in the picture cache, in order.

#include "web/IconList.h"

#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Parses stored icon texts against the shared picture cache and joins the resulting list back into
// text. The suite first puts blank bitmaps under its own names into the cache, skipping names
// already there, and Cached() looks up the bitmap each parsed record must point to.
class IconListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The cache owns what it holds for the rest of the run.
        auto& bitmaps = CPixelpackager::GetInstance()->m_bitmaps;
        for (const char* name : {"iconlist-flag.png", "iconlist-star.png", "iconlist-old.png",
                                 "iconlist-both.ico", "iconlist-both.png"})
            if (bitmaps.find(name) == bitmaps.end())
                bitmaps[name] = new BitmapEx(16, 16);
    }
    static Gdiplus::Bitmap* Cached(const char* name)
    {
        return CPixelpackager::GetInstance()->GetBitmap(CString(name));
    }
};

TEST_F(IconListTest, StoredTextsGiveTheCachedIconsInOrder)
{
    // A name counts once its ";" is reached, so a last name without one is dropped, as are empty
    // and unknown names. Case is ignored, and an .ico name falls back to the .png unless the cache
    // holds the .ico itself.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"iconlist-flag.png;iconlist-star.png;", "iconlist-flag.png;iconlist-star.png;"},
        {";;iconlist-flag.png;;", "iconlist-flag.png;"},
        {"iconlist-flag.png;iconlist-star.png", "iconlist-flag.png;"},
        {"ICONLIST-Star.PNG;", "iconlist-star.png;"},
        {"iconlist-old.ico;", "iconlist-old.png;"},
        {"iconlist-both.ico;", "iconlist-both.ico;"},
        {"iconlist-star.png;unknown.ico;iconlist-flag.png;",
         "iconlist-star.png;iconlist-flag.png;"},
    };
    for (const auto& [text, joined] : cases) {
        SCOPED_TRACE(text);
        // The list starts with a leftover record to show that parsing replaces the contents.
        CIconList list{{"stale.png", nullptr}};
        EXPECT_EQ(ParseIconList(list, text), 0);
        for (const CIconRecord& icon : list)
            EXPECT_EQ(icon.pBitmap, Cached(icon.name)) << icon.name;
        CString stored;
        EXPECT_EQ(JoinIconList(list, stored), 0);
        EXPECT_EQ(stored, joined);
    }
}

TEST_F(IconListTest, JoiningAppendsToTheGivenText)
{
    // Null bitmaps are enough, since joining uses just the names.
    const CIconList list{{"a.png", nullptr}, {"b.png", nullptr}};
    CString text = "x;";
    JoinIconList(list, text);
    EXPECT_EQ(text, "x;a.png;b.png;");
}

} // namespace
