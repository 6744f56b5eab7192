/*
 * Exercises a colour list that maps numeric ids to a name and an ARGB value, both in memory and in
 * its stored form. Some tests fill the list through CreateColor or directly through its map and
 * then save it; others write raw keys into a storage and call Load, so the stored format is
 * checked from both ends. Lists come from the fixture's Make, and the hand-made storages come from
 * a manager over the same m_table. A storage is created for a particular list, so the list has to
 * exist first.
 */
#include "PropsFixture.h"

#include <Vault/Storage.h>

namespace {

using props_test::PropsFixture;

// Supplies the six-entry list whose ids and repeated names the lookup and round-trip tests rely
// on.
class ColorListTest : public PropsFixture
{
protected:
    // The default list a new map starts with.
    CColorList* DefaultList()
    {
        // Ids follow the order of these calls, 1 to 6. The name "!" lands on ids 1, 3 and 4, so
        // reordering the calls breaks the expectations on ids below.
        auto* pList = Make<CColorList>();
        pList->CreateColor(0xFFFF0000u, "!");
        pList->CreateColor(0xFF000000u, "158");
        pList->CreateColor(0xFF000000u, "!");
        pList->CreateColor(0xFFFEFEAEu, "!");
        pList->CreateColor(0x00000000u, "256");
        pList->CreateColor(Gdiplus::Color(0xFF000000), "259");
        return pList;
    }
};

TEST_F(ColorListTest, NewColoursTakeTheNextIdAndAreFoundByIdAndName)
{
    CColorList* pList = DefaultList();
    EXPECT_EQ(pList->GetCount(), 6);
    ASSERT_NE(pList->GetColor(5u), nullptr);
    EXPECT_EQ(pList->GetColor(5u)->GetValue(), 0x00000000u);
    EXPECT_EQ(pList->GetColor("!"), pList->GetColor(1u)); // the smallest id of that name
    EXPECT_EQ(pList->GetColor("259")->GetValue(), 0xFF000000u);
    EXPECT_EQ(pList->GetColor("Text Color"), nullptr);
    // Names must match exactly: the trailing blank is enough to miss "158".
    EXPECT_EQ(pList->GetColor("158 "), nullptr);
    EXPECT_STREQ(pList->GetName(4)->GetString(), "!");
    EXPECT_EQ(pList->GetName(7), nullptr);
    // Ids start at 1, so 0 finds nothing. The u suffix matters, because a plain 0 is also a null
    // pointer constant and could match a lookup by name.
    EXPECT_EQ(pList->GetColor(0u), nullptr);
    EXPECT_TRUE(pList->ColorExist(6));
    EXPECT_FALSE(pList->ColorExist(7));

    // Ids are not renumbered: a gap stays, and the next id follows the largest.
    pList->GetColorMap().erase(3);
    // Indexing the map inserts a default entry, here an opaque black one at id 9. The ids are now
    // 1, 2, 4, 5, 6 and 9, so the next new colour gets 10 and neither fills the gap at 3 nor takes
    // 7.
    pList->GetColorMap()[9];
    EXPECT_EQ(pList->GetColorMap()[9].m_color.GetValue(), 0xFF000000u);
    pList->CreateColor(0xFF123456u, "x");
    EXPECT_TRUE(pList->ColorExist(10));
    EXPECT_TRUE(pList->DeleteColor(10));
    EXPECT_FALSE(pList->DeleteColor(3));
    EXPECT_EQ(pList->GetCount(), 7);

    // With no largest id to follow, numbering begins at 1.
    auto* pEmpty = Make<CColorList>();
    pEmpty->CreateColor(0xFF00FF00u, "first");
    EXPECT_TRUE(pEmpty->ColorExist(1));
}

TEST_F(ColorListTest, CreatingAColourMarksTheListDirty)
{
    auto* pList = Make<CColorList>();
    // Clears whatever creation left behind, so the flag seen below can come only from CreateColor.
    pList->ClearDirty();
    pList->CreateColor(0xFF000000u, "158");
    EXPECT_TRUE(pList->IsDirty());
}

TEST_F(ColorListTest, SavesAndLoadsEqual)
{
    CColorList* pList = DefaultList();
    // Leaves ids 1, 3, 4, 5 and 6, so a copy that renumbered its entries would fail.
    pList->GetColorMap().erase(2);
    CColorList* pCopy = RoundTrip(pList);
    ASSERT_NE(pCopy, nullptr);
    // The loop walks the source alone; equal counts are what rule out extra entries in the copy.
    ASSERT_EQ(pCopy->GetCount(), pList->GetCount());
    for (const auto& [id, entry] : pList->GetColorMap()) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(pCopy->ColorExist(id));
        EXPECT_EQ(*pCopy->GetName(id), entry.m_name);
        EXPECT_EQ(pCopy->GetColor(id)->GetValue(), entry.m_color.GetValue());
    }
}

TEST_F(ColorListTest, StoresItsKeysInTheirForms)
{
    auto* pList = Make<CColorList>();
    pList->CreateColor(0xFFFF0000u, "!");
    // Writing through the map picks id 7 directly, which CreateColor would have numbered 2. The
    // gap shows that real ids are stored, not positions.
    pList->GetColorMap()[7].m_name = "259";
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(pList);
    ASSERT_TRUE(pList->Save(pStorage, false));
    LONG count = 0;
    LONG color = 0;
    CString ids;
    CString name;
    // Starts as true so that the false expected below must have come from the storage.
    bool v2 = true;
    EXPECT_TRUE(pStorage->Load("ColorCount", count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(pStorage->Load("ColorIDs", ids));
    // An asterisk follows every id, the last one included.
    EXPECT_STREQ(ids.GetString(), "1*7*");
    EXPECT_TRUE(pStorage->Load("V2", v2));
    EXPECT_FALSE(v2);
    EXPECT_TRUE(pStorage->Load("color_1", color));
    // Colours are stored as signed LONG, where 0xFFFF0000 is -65536; the cast back to DWORD
    // restores the bits for the comparison.
    EXPECT_EQ(static_cast<DWORD>(color), 0xFFFF0000u);
    EXPECT_TRUE(pStorage->Load("name_7", name));
    EXPECT_STREQ(name.GetString(), "259");

    auto* pEmpty = Make<CColorList>();
    CStorage* pEmptyStorage = manager.CreateStorage(pEmpty);
    pEmpty->Save(pEmptyStorage, false);
    // count and ids still hold 2 and "1*7*" from the first list, so these checks prove that an
    // empty list writes both keys too.
    EXPECT_TRUE(pEmptyStorage->Load("ColorCount", count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(pEmptyStorage->Load("ColorIDs", ids));
    EXPECT_TRUE(ids.IsEmpty());
}

TEST_F(ColorListTest, OlderNamesAreBroughtUpToDate)
{
    // One stored name with the two names expected after loading, depending on whether the storage
    // has a "V2" key.
    struct Case
    {
        const char* stored;
        const char* withoutV2;
        const char* withV2False;
    };
    const Case cases[] = {
        {"Branch Color", "158", "Branch Color"},
        {"Background Color 2", "256", "Branch Background Color"},
        {"Text Color", "259", "Text Color"},
        {"Background Color 1", "!", "Root Background Color"},
        {"Hover Color", "!", "!"},
        {"Hoover Color", "!", "!"},
        {"Forground Color", "!", "!"},
        {"Own", "Own", "Own"},
    };
    // The presence of the key decides, not its value: the second pass stores false and still gets
    // the other set of names.
    for (bool hasV2 : {false, true}) {
        auto* pList = Make<CColorList>();
        CBinStorageManager manager(&m_table);
        CStorage* pStorage = manager.CreateStorage(pList);
        CString ids;
        // Row i is stored under id i + 1, so row 0 becomes "name_1", "color_1" and "1*". Its
        // colour is the row index, which shows later that renaming leaves colours with their ids.
        for (size_t i = 0; i < std::size(cases); ++i) {
            CString key;
            key.Format("name_%zu", i + 1);
            pStorage->Save(key, cases[i].stored);
            key.Format("color_%zu", i + 1);
            pStorage->Save(key, static_cast<LONG>(i));
            key.Format("%zu*", i + 1);
            ids += key;
        }
        pStorage->Save("ColorCount", static_cast<LONG>(std::size(cases)));
        pStorage->Save("ColorIDs", ids);
        if (hasV2)
            pStorage->Save("V2", false);
        ASSERT_TRUE(pList->Load(pStorage));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].stored);
            const CString* pName = pList->GetName(static_cast<unsigned>(i + 1));
            ASSERT_NE(pName, nullptr);
            EXPECT_STREQ(pName->GetString(), hasV2 ? cases[i].withV2False : cases[i].withoutV2);
            EXPECT_EQ(pList->GetColor(static_cast<unsigned>(i + 1))->GetValue(), i);
        }
    }
}

TEST_F(ColorListTest, DamagedIdListsLoadWhatTheyCan)
{
    auto* pList = Make<CColorList>();
    pList->CreateColor(0xFF0000FFu, "stale"); // gone after the load
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(pList);
    // Far more than the ids listed below; the load still ends with two entries, so the id list
    // governs and not this count.
    pStorage->Save("ColorCount", static_cast<LONG>(1000000));
    // The pieces "x", "0" and "-2" give no entry, while 3 and 4 do, although 4 lacks its closing
    // asterisk.
    pStorage->Save("ColorIDs", "x*0*-2*3*4");
    // Id 3 gets a name without a colour and id 4 a colour without a name, so each missing key has
    // to fall back by itself.
    pStorage->Save("name_3", "three");
    pStorage->Save("color_4", static_cast<LONG>(0x11223344));
    pStorage->Save("V2", false);
    ASSERT_TRUE(pList->Load(pStorage));
    EXPECT_EQ(pList->GetCount(), 2);
    EXPECT_STREQ(pList->GetName(3)->GetString(), "three");
    EXPECT_EQ(pList->GetColor(3u)->GetValue(), 0xFF000000u); // no colour stored: opaque black
    EXPECT_TRUE(pList->GetName(4)->IsEmpty());
    EXPECT_EQ(pList->GetColor(4u)->GetValue(), 0x11223344u);
    EXPECT_EQ(pList->GetColor("stale"), nullptr);
}

} // namespace
