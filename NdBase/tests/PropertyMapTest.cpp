/*
 * Checks named properties, the maps that hold them and style groups, which stack several maps as
 * levels above a map of their own. Values go in through Set or SetAt and are read back as text
 * through Text or TextAt, where level -1 addresses the group's own map. The tests follow a value
 * through type conversion, lookup across levels, merging, deletion and storage. Ownership runs
 * through all of them: a group owns its levels, a map owns its properties, and the object counts
 * of the tables show whether anything is left behind.
 */
#include "PropsFixture.h"

#include <Vault/Storage.h>

namespace {

using props_test::PropsFixture;

class PropertyMapTest : public PropsFixture
{
protected:
    static bool Set(CPropertyMap* pMap, const char* name, CComVariant value)
    {
        // The qualified name bypasses overrides, so for a group or container this writes to the
        // object's own map.
        return pMap->CPropertyMap::SetProperty(name, value);
    }
    static bool SetAt(CStyleGroup* pGroup, const char* name, CComVariant value, int level)
    {
        return pGroup->SetProperty(name, value, level);
    }
    static CString Text(CPropertyMap* pMap, const char* name)
    {
        // A failed lookup leaves the output alone, so this marker is what the caller gets for a
        // missing name.
        CString text("<none>");
        pMap->CPropertyMap::GetProperty(name, text);
        return text;
    }
    static CString TextAt(CStyleGroup* pGroup, const char* name, int level)
    {
        CComVariant value;
        if (!pGroup->GetProperty(name, value, level))
            return "<none>";
        // The value lookup and the object lookup must agree: once the first has succeeded, the
        // second has to find a property that converts to text.
        CBaseProperty* pProperty = pGroup->GetProperty(name, level);
        CString text;
        EXPECT_TRUE(pProperty && pProperty->GetProperty(text));
        return text;
    }

    // Three levels: "Layout" at 0 and 2, "FontInfo" at 1, "PageColor" in the group's own map.
    CStyleGroup* ThreeLevels()
    {
        auto* pGroup = Make<CStyleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* pLevel = Make<CPropertyMap>();
            // Owner and list are separate links. SetOwner does not enter the map in the style
            // list, so both steps are needed.
            pLevel->SetOwner(pGroup);
            pGroup->GetStyles().push_back(pLevel);
        }
        // The levels have to exist by now, because a group without levels puts a value into its
        // own map whatever the level.
        SetAt(pGroup, "Layout", "L0", 0);
        SetAt(pGroup, "Layout", "L2", 2);
        SetAt(pGroup, "FontInfo", "F1", 1);
        SetAt(pGroup, "Layout", "own", -1);
        SetAt(pGroup, "PageColor", "white", -1);
        return pGroup;
    }
};

TEST_F(PropertyMapTest, TypedGettersConvertOrReportFailure)
{
    auto* pMap = Make<CPropertyMap>();
    ASSERT_TRUE(Set(pMap, "int", 42));
    ASSERT_TRUE(Set(pMap, "text", "3.5"));
    ASSERT_TRUE(Set(pMap, "word", "abc"));
    // 0xFF0000FF is 4278190335, more than a signed 32-bit number can hold.
    ASSERT_TRUE(Set(pMap, "color", 0xFF0000FFu));

    int n = -1;
    long l = -1;
    unsigned long u = 0;
    double d = 0;
    float f = 0;
    CString s;
    EXPECT_TRUE(pMap->GetProperty("int", n));
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(pMap->GetProperty("int", s));
    EXPECT_STREQ(s.GetString(), "42");
    EXPECT_TRUE(pMap->GetProperty("text", d));
    EXPECT_DOUBLE_EQ(d, 3.5);
    EXPECT_TRUE(pMap->GetProperty("text", f));
    EXPECT_FLOAT_EQ(f, 3.5f);
    EXPECT_TRUE(pMap->GetProperty("color", u));
    EXPECT_EQ(u, 0xFF0000FFul);
    EXPECT_TRUE(pMap->GetProperty("color", l));
    // In a 32-bit long the colour reads as -16776961. The cast compares the bits and not the sign.
    EXPECT_EQ(static_cast<DWORD>(l), 0xFF0000FFu);

    // A known value, to prove that neither failed call below writes to its output.
    n = 7;
    EXPECT_FALSE(pMap->GetProperty("word", n)); // does not convert
    EXPECT_FALSE(pMap->GetProperty("missing", n));
    EXPECT_EQ(n, 7);
    CComVariant value;
    EXPECT_FALSE(pMap->GetProperty("missing", value));
    EXPECT_EQ(pMap->GetProperty("missing"), nullptr);
}

TEST_F(PropertyMapTest, NamesAreCaseSensitive)
{
    auto* pMap = Make<CPropertyMap>();
    Set(pMap, "Layout", "upper");
    Set(pMap, "layout", "lower");
    EXPECT_EQ(pMap->GetProperties().size(), 2u);
    EXPECT_STREQ(Text(pMap, "Layout").GetString(), "upper");
    EXPECT_STREQ(Text(pMap, "layout").GetString(), "lower");
    EXPECT_STREQ(Text(pMap, "LAYOUT").GetString(), "<none>");
}

TEST_F(PropertyMapTest, SettingAnEqualValueChangesNothing)
{
    auto* pMap = Make<CPropertyMap>();
    Set(pMap, "n", 5);
    auto* pProperty = dynamic_cast<CNamedProperty*>(pMap->GetProperty("n"));
    ASSERT_NE(pProperty, nullptr);
    EXPECT_EQ(pProperty->GetOwner(), pMap);
    EXPECT_STREQ(pProperty->GetPropertyName().GetString(), "n");
    // Property and map are cleared separately, because each keeps its own dirty state and the
    // checks below look at both.
    pProperty->ClearDirty();
    pMap->ClearDirty();
    Set(pMap, "n", 5);
    EXPECT_FALSE(pProperty->IsDirty());
    EXPECT_FALSE(pMap->IsDirty()); // an existing name adds nothing to the map
    Set(pMap, "n", 6);
    // A new value goes into the existing property object, so this pointer is still the one in the
    // map.
    EXPECT_TRUE(pProperty->IsDirty());

    // An empty value takes whatever is set, also an empty one again.
    auto* pEmpty = Make<CBaseProperty>();
    pEmpty->ClearDirty();
    pEmpty->SetProperty(CComVariant());
    EXPECT_TRUE(pEmpty->IsDirty());
}

TEST_F(PropertyMapTest, SettingAPropertyObjectReplacesAnotherOfItsName)
{
    auto* pMap = Make<CPropertyMap>();
    // The cast picks the overload that takes a property object. Null is refused.
    EXPECT_FALSE(pMap->SetProperty(static_cast<CNamedProperty*>(nullptr)));
    auto* pFirst = Make<CNamedProperty>();
    pFirst->SetPropertyName("Layout");
    pFirst->SetProperty(CComVariant("first"));
    EXPECT_TRUE(pMap->SetProperty(pFirst));
    // Setting the object the map already holds reports no change, and it must not be deleted as
    // its own predecessor.
    EXPECT_FALSE(pMap->SetProperty(pFirst));

    auto* pSecond = Make<CNamedProperty>();
    pSecond->SetPropertyName("Layout");
    pSecond->SetProperty(CComVariant("second"));
    // The id is copied now, because the next call deletes pFirst and the pointer may not be used
    // afterwards.
    const GUID firstId = pFirst->GetObjectId();
    EXPECT_TRUE(pMap->SetProperty(pSecond));
    EXPECT_EQ(m_table.GetObjectA(firstId), nullptr); // deleted
    EXPECT_EQ(pMap->GetProperties().size(), 1u);
    EXPECT_EQ(pMap->GetProperty("Layout"), pSecond);
    EXPECT_EQ(pSecond->GetOwner(), pMap);

    pSecond->Delete(); // leaves the map
    EXPECT_TRUE(pMap->GetProperties().empty());
}

TEST_F(PropertyMapTest, StyleGroupAnswersFromTheNearestLowerLevel)
{
    CStyleGroup* pGroup = ThreeLevels();
    const struct
    {
        const char* name;
        int level;
        const char* expected;
    } cases[] = {
        {"Layout", 0, "L0"},        {"Layout", 1, "L0"},      {"Layout", 2, "L2"},
        {"Layout", 7, "L2"},        {"Layout", -1, "own"},    {"FontInfo", 0, "<none>"},
        {"FontInfo", 7, "F1"},      {"FontInfo", 1, "F1"},    {"PageColor", 7, "white"},
        {"PageColor", -1, "white"}, {"Nothing", 2, "<none>"}, {"FontInfo", -1, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.level);
        EXPECT_STREQ(TextAt(pGroup, c.name, c.level).GetString(), c.expected);
    }

    // Level 7 goes down from the last level to the first, then to the group's own map.
    SetAt(pGroup, "Layout", "L1", 1);
    // Levels are deleted from the back, so the indexes of those still in the list do not move.
    pGroup->GetStyles()[2]->Delete();
    EXPECT_STREQ(TextAt(pGroup, "Layout", 7).GetString(), "L1");
    pGroup->GetStyles()[1]->Delete();
    EXPECT_STREQ(TextAt(pGroup, "Layout", 7).GetString(), "L0");
    pGroup->GetStyles()[0]->Delete();
    EXPECT_TRUE(pGroup->GetStyles().empty());
    EXPECT_STREQ(TextAt(pGroup, "Layout", 7).GetString(), "own");
}

TEST_F(PropertyMapTest, StyleGroupSetsOnlyExistingLevels)
{
    CStyleGroup* pGroup = ThreeLevels();
    // With three levels the valid numbers are 0 to 2, and -1 for the group's own map. 3 and -2 lie
    // just outside on either side.
    EXPECT_FALSE(SetAt(pGroup, "Layout", "L3", 3));
    EXPECT_FALSE(SetAt(pGroup, "Layout", "bad", -2));
    // Reading accepts a level that writing refuses. It falls back to level 2, which also shows
    // that "L3" was stored nowhere.
    EXPECT_STREQ(TextAt(pGroup, "Layout", 3).GetString(), "L2");

    auto* pFlat = Make<CStyleGroup>();
    EXPECT_TRUE(SetAt(pFlat, "Layout", "flat", 5)); // no levels: the group's own map
    EXPECT_STREQ(Text(pFlat, "Layout").GetString(), "flat");
}

TEST_F(PropertyMapTest, CreateStyleAppendsTwoSampleLevels)
{
    auto* pGroup = Make<CStyleGroup>();
    CPropertyMap* pFirst = pGroup->CreateStyle();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pGroup->GetStyles().size(), 2u);
    // The return value is the first of the two new levels. The second can be reached only through
    // the list.
    EXPECT_EQ(pGroup->GetStyles()[0], pFirst);
    EXPECT_EQ(pFirst->GetOwner(), pGroup);
    EXPECT_STREQ(Text(pFirst, "Test1").GetString(), "This is a test");
    int level = 0;
    EXPECT_TRUE(pFirst->GetProperty("Level", level));
    EXPECT_EQ(level, 1);
    unsigned long color = 0;
    EXPECT_TRUE(pFirst->GetProperty("Color", color));
    EXPECT_EQ(color, 0xFF0000FFul);
    EXPECT_STREQ(Text(pGroup->GetStyles()[1], "111").GetString(), "222");
    EXPECT_STREQ(TextAt(pGroup, "xxx", -1).GetString(), "xxxyyy");
}

TEST_F(PropertyMapTest, MergingLaysOneStyleOverAnother)
{
    CStyleGroup* pBase = ThreeLevels();
    auto* pOver = Make<CStyleGroup>();
    pOver->SetPropertyName("Over");
    // One level more than the base has, so that the merge must both fill existing levels and add a
    // new one.
    for (int i = 0; i < 4; ++i) {
        auto* pLevel = Make<CPropertyMap>();
        pLevel->SetOwner(pOver);
        pOver->GetStyles().push_back(pLevel);
    }
    SetAt(pOver, "Layout", "new0", 0);
    SetAt(pOver, "BranchShape", "round", 1);
    SetAt(pOver, "Layout", "new3", 3);
    SetAt(pOver, "PageColor", "black", -1);
    SetAt(pOver, "VerticalGap", 12, -1);

    pBase->Merge(pOver);
    EXPECT_STREQ(pBase->GetPropertyName().GetString(), "Over");
    ASSERT_EQ(pBase->GetStyles().size(), 4u);
    EXPECT_STREQ(TextAt(pBase, "Layout", 0).GetString(), "new0");
    EXPECT_STREQ(TextAt(pBase, "BranchShape", 1).GetString(), "round");
    EXPECT_STREQ(TextAt(pBase, "FontInfo", 1).GetString(), "F1"); // kept
    // Level 2 of the upper style is empty, so the value of the base shows through.
    EXPECT_STREQ(TextAt(pBase, "Layout", 2).GetString(), "L2");
    EXPECT_STREQ(TextAt(pBase, "Layout", 3).GetString(), "new3");
    EXPECT_STREQ(TextAt(pBase, "PageColor", -1).GetString(), "black");
    EXPECT_STREQ(TextAt(pBase, "VerticalGap", -1).GetString(), "12");

    // The fourth level and the new whole-style entry are copies owned by the base.
    CPropertyMap* pCopied = pBase->GetStyles()[3];
    EXPECT_NE(pCopied, pOver->GetStyles()[3]);
    EXPECT_EQ(pCopied->GetOwner(), pBase);
    auto* pGap = dynamic_cast<CChild*>(pBase->CPropertyMap::GetProperty("VerticalGap"));
    ASSERT_NE(pGap, nullptr);
    EXPECT_NE(pGap, dynamic_cast<CChild*>(pOver->CPropertyMap::GetProperty("VerticalGap")));
    EXPECT_EQ(pGap->GetOwner(), pBase);
    // Changing the source after the merge shows that the base kept a value of its own and not a
    // shared object.
    SetAt(pOver, "Layout", "changed", 3);
    EXPECT_STREQ(TextAt(pBase, "Layout", 3).GetString(), "new3");
}

TEST_F(PropertyMapTest, DeletingAGroupDeletesItsLevelsAndProperties)
{
    CStyleGroup* pGroup = ThreeLevels();
    const int before = m_table.Size();
    // One group, three level maps and five properties, one for each SetAt call in ThreeLevels.
    EXPECT_EQ(before, 1 + 3 + 5);
    pGroup->Delete();
    EXPECT_EQ(m_table.Size(), 0);
}

TEST_F(PropertyMapTest, GroupSavesAndLoadsEqual)
{
    CStyleGroup* pGroup = ThreeLevels();
    pGroup->SetPropertyName("Classic");
    SetAt(pGroup, "BranchLineWidth", 2.5, 0);
    SetAt(pGroup, "BranchLineColor", 0xFF804020u, 1);
    SetAt(pGroup, "VerticalGap", 15, -1);

    CStyleGroup* pCopy = RoundTrip(pGroup);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetPropertyName().GetString(), "Classic");
    ASSERT_EQ(pCopy->GetStyles().size(), 3u);
    // Runs from the group's own map to one past the last level, so the fallback is compared along
    // with the stored values.
    for (int level = -1; level < 4; ++level) {
        for (const char* name :
             {"Layout", "FontInfo", "PageColor", "BranchLineWidth", "VerticalGap"}) {
            SCOPED_TRACE(testing::Message() << name << " at " << level);
            EXPECT_EQ(TextAt(pCopy, name, level), TextAt(pGroup, name, level));
        }
    }
    double width = 0;
    CComVariant value;
    ASSERT_TRUE(pCopy->GetProperty("BranchLineWidth", value, 0));
    EXPECT_TRUE(pCopy->GetStyles()[0]->GetProperty("BranchLineWidth", width));
    EXPECT_DOUBLE_EQ(width, 2.5);
    // Stored as a signed 32-bit number, the colour still reads back unsigned.
    unsigned long color = 0;
    // 0xFF804020 is -8372192 as a signed 32-bit number. The unsigned getter has to return the
    // original bits.
    EXPECT_TRUE(pCopy->GetStyles()[1]->GetProperty("BranchLineColor", color));
    EXPECT_EQ(color, 0xFF804020ul);
    // Loading must restore the link to the owner as well, since deleting a group relies on its
    // levels belonging to it.
    EXPECT_EQ(pCopy->GetStyles()[1]->GetOwner(), pCopy);
}

TEST_F(PropertyMapTest, ContainerKeepsItsExportFlag)
{
    auto* pContainer = Make<CContainer>();
    EXPECT_TRUE(pContainer->IsContainerDirty());
    pContainer->ClearDirty();
    // The flag is already set in a new container, so this is no change and the object stays clean.
    // Only the switch to false marks it dirty.
    pContainer->SetContainerDirty(true);
    EXPECT_FALSE(pContainer->IsDirty());
    pContainer->SetContainerDirty(false);
    EXPECT_TRUE(pContainer->IsDirty());
    Set(pContainer, "Folder", "/tmp/out");

    CContainer* pCopy = RoundTrip(pContainer);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->IsContainerDirty());
    EXPECT_STREQ(Text(pCopy, "Folder").GetString(), "/tmp/out");

    // Data without the flag leaves a new container dirty.
    auto* pFresh = Make<CContainer>();
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(pFresh);
    // This is the only key written, so Load finds no value for the flag and has to leave the
    // initial one.
    pStorage->Save("PropertyName", "x");
    ASSERT_TRUE(pFresh->Load(pStorage));
    EXPECT_TRUE(pFresh->IsContainerDirty());
}

TEST_F(PropertyMapTest, DamagedMapsDoNotShareProperties)
{
    auto* pFirst = Make<CStyleGroup>();
    auto* pSecond = Make<CStyleGroup>();
    SetAt(pSecond, "Layout", "second", -1);
    auto* pLevel = Make<CPropertyMap>();
    pLevel->SetOwner(pSecond);
    pSecond->GetStyles().push_back(pLevel);
    // As a damaged file would list them: the first group names the second's children.
    pFirst->GetProperties()["Layout"] =
        dynamic_cast<CNamedProperty*>(pSecond->CPropertyMap::GetProperty("Layout"));
    pFirst->GetStyles().push_back(pLevel);

    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager source(&m_table);
        // The first group is saved before the real owner, so its claim on the shared children
        // comes first in the data.
        pFirst->Save(source.CreateStorage(pFirst), true);
        pSecond->Save(source.CreateStorage(pSecond), true);
        ASSERT_TRUE(source.Save(pData, nLength));
    }
    // The borrowed pointers are taken out again, so that the first group no longer lists children
    // that belong to the second.
    pFirst->GetProperties().clear();
    pFirst->GetStyles().clear();
    CBinStorageManager target(&m_other);
    EXPECT_TRUE(target.Load(pData, nLength, false));
    // Save allocated the buffer and the caller has to free it. It must stay valid until Load has
    // returned.
    std::free(pData);
    auto* pFirstCopy = dynamic_cast<CStyleGroup*>(m_other.GetObjectA(pFirst->GetObjectId()));
    auto* pSecondCopy = dynamic_cast<CStyleGroup*>(m_other.GetObjectA(pSecond->GetObjectId()));
    ASSERT_NE(pFirstCopy, nullptr);
    ASSERT_NE(pSecondCopy, nullptr);
    // The children go to the group that owns them, so the first copy comes back empty although its
    // record listed both.
    EXPECT_TRUE(pFirstCopy->GetProperties().empty());
    EXPECT_TRUE(pFirstCopy->GetStyles().empty());
    EXPECT_EQ(pSecondCopy->GetStyles().size(), 1u);
    EXPECT_STREQ(TextAt(pSecondCopy, "Layout", -1).GetString(), "second");

    // The owner goes first. If the other copy still listed the shared children, its own deletion
    // would then reach objects that no longer exist.
    pSecondCopy->Delete();
    pFirstCopy->Delete();
    EXPECT_EQ(m_other.Size(), 0);
}

} // namespace
