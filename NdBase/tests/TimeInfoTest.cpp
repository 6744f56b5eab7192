/*
 * Checks CTimeInfo, a start date with an optional end, and how time types and nodes act on it. A
 * format resolution of -1 marks a date as not set, and the setters keep the end from falling
 * before the start. Objects live in m_table; the storage tests write them out and read them into
 * m_loaded, where they are found again under the same id. The time type's tests rely on type and
 * infos sharing one table.
 */
#include "TimetypesFixture.h"

#include <NdBase/Node.h>
#include <NdBase/TimeInfo.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

using timetypes_test::CTestDateType;
using timetypes_test::RoundTrip;

class TimeInfoTest : public ::testing::Test
{
protected:
    TimeInfoTest()
    {
        // Both tables create their objects through this factory, so the classes are registered
        // before a test asks for one.
        m_factory.RegisterFactoryClass<CTimeInfo>();
        m_factory.RegisterFactoryClass<CTestDateType>();
        m_factory.RegisterFactoryClass<CNode>();
    }

    // A time info with a start and, for an end resolution other than -1, an end.
    CTimeInfo* Dated(double start, int startRes, double end = 0, int endRes = -1)
    {
        auto* pInfo = m_table.CreateTypedObject<CTimeInfo>();
        // The order counts: the resolution makes the start a set date, and SetEndTime does nothing
        // without one. With the resolution still at -1, setting the start would also drop an end.
        pInfo->SetStartFormatResolution(startRes);
        pInfo->SetStartTime(start, false);
        if (endRes != -1) {
            pInfo->SetEndFormatResolution(endRes);
            pInfo->SetEndTime(end, false);
        }
        // Building the info marks it dirty; clearing that lets a test see only its own changes.
        pInfo->ClearDirty();
        return pInfo;
    }

    // Saves one info through the given callback, which decides what fields the record holds, and
    // loads it into m_loaded. The result is null if the id is not found there or belongs to
    // another class. It belongs to the fixture's table and so lasts until the test ends.
    CTimeInfo* Reload(CTimeInfo* pInfo, const std::function<void(CStorage*)>& write)
    {
        EXPECT_TRUE(RoundTrip(m_table, m_loaded,
                              [&](CBinStorageManager& m) { write(m.CreateStorage(pInfo)); }));
        return dynamic_cast<CTimeInfo*>(m_loaded.GetObjectA(pInfo->GetObjectId()));
    }

    // Must come before the two tables, which take its address.
    CFactory m_factory;
    CPOM m_table{&m_factory};
    CPOM m_loaded{&m_factory};
};

TEST_F(TimeInfoTest, ANewInfoHasNoDate)
{
    CTimeInfo info;
    EXPECT_EQ(info.GetStartFormatResolution(), -1);
    EXPECT_EQ(info.GetEndFormatResolution(), -1);
    EXPECT_EQ(info.GetEndTime(), 0);
    EXPECT_EQ(info.GetTimeSpan(), 0);
    EXPECT_EQ(info.GetSetIdentify().GetValue(), 0xffa9a9a9);
    EXPECT_TRUE(info.HasToolTip());

    info.SetEndTime(50, false); // no start: nothing
    EXPECT_EQ(info.GetEndTime(), 0);
    EXPECT_FALSE(info.IsDirty());
}

TEST_F(TimeInfoTest, StartAndEndKeepTheirOrder)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(CTimeInfo&);
        double start, end;
        int startRes, endRes;
    };
    // Each row starts from 100 to 200. A start moved to 250 would pass the end, so both become
    // 250; an end moved to 50 drags the start to 50. The resolutions stay at 2 throughout.
    const Case cases[] = {
        {"a later start pulls the end along", [](CTimeInfo& i) { i.SetStartTime(250, false); }, 250,
         250, 2, 2},
        {"an earlier start keeps the end", [](CTimeInfo& i) { i.SetStartTime(50, false); }, 50, 200,
         2, 2},
        {"an earlier end pulls the start along", [](CTimeInfo& i) { i.SetEndTime(50, false); }, 50,
         50, 2, 2},
        {"a later end keeps the start", [](CTimeInfo& i) { i.SetEndTime(300, false); }, 100, 300, 2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTimeInfo* pInfo = Dated(100, 2, 200, 2);
        c.change(*pInfo);
        EXPECT_EQ(pInfo->GetStartTime(), c.start);
        EXPECT_EQ(pInfo->GetEndTime(), c.end);
        EXPECT_EQ(pInfo->GetStartFormatResolution(), c.startRes);
        EXPECT_EQ(pInfo->GetEndFormatResolution(), c.endRes);
        EXPECT_TRUE(pInfo->IsDirty());
    }

    // Without a start resolution a new start drops the end.
    CTimeInfo* pUndated = Dated(100, 2, 200, 2);
    // With -1 the old start counts as not set, so the next start begins a new single date. The end
    // of 200 is forgotten and GetEndTime then gives the start, 120.
    pUndated->SetStartFormatResolution(-1);
    pUndated->SetStartTime(120, false);
    EXPECT_EQ(pUndated->GetEndFormatResolution(), -1);
    EXPECT_EQ(pUndated->GetTimeSpan(), 0);
    EXPECT_EQ(pUndated->GetEndTime(), 120);

    // A single date: the end follows the start without becoming a period.
    CTimeInfo* pSingle = Dated(100, 1);
    pSingle->SetStartTime(400, false);
    // The end resolution is still -1, so the end reads as the start and the span stays 0.
    EXPECT_EQ(pSingle->GetEndTime(), 400);
    EXPECT_EQ(pSingle->GetTimeSpan(), 0);
}

TEST_F(TimeInfoTest, ANodeWithoutItsInfoViewRedrawsTheInfo)
{
    auto* pNode = m_table.CreateTypedObject<CNode>();
    ASSERT_NE(pNode, nullptr);
    CTimeInfo* pInfo = Dated(100, 1);
    ASSERT_TRUE(pNode->SetTimeInfo(pInfo));
    // Gives the info a box that its local region must still match after the date change.
    pInfo->Create(Gdiplus::Rect(10, 20, 30, 8));
    pInfo->SetStartTime(300, false); // outside a map no node shows its info view
    Gdiplus::Rect bounds;
    pInfo->GetLocalRegion()->GetBounds(&bounds, nullptr);
    EXPECT_EQ(bounds.X, 10);
    EXPECT_EQ(bounds.Y, 20);
    EXPECT_EQ(bounds.Width, 30);
    EXPECT_EQ(bounds.Height, 8);
}

TEST_F(TimeInfoTest, BoxesBeyondTheIntRangeKeepTheirRegion)
{
    // A damaged file's box: its size lies past the int range once taken from its float edges.
    const struct
    {
        Gdiplus::Rect box;
        Gdiplus::Point inside;
    } cases[] = {{{0, 0, 30, INT_MAX}, {10, 1000000}}, {{INT_MIN, 20, INT_MAX, 8}, {-1000, 24}}};
    for (const auto& c : cases) {
        auto* pNode = m_table.CreateTypedObject<CNode>();
        CTimeInfo* pInfo = Dated(100, 1);
        ASSERT_TRUE(pNode->SetTimeInfo(pInfo));
        pInfo->Create(c.box);
        pInfo->SetStartTime(300, false);
        EXPECT_TRUE(pInfo->GetLocalRegion()->IsVisible(c.inside));
    }
}

TEST_F(TimeInfoTest, UnchangedValuesChangeNothing)
{
    // Start and end get different resolutions, so a setter comparing with the wrong one would be
    // noticed.
    CTimeInfo* pInfo = Dated(100, 2, 200, 3);
    pInfo->SetStartTime(100, false);
    pInfo->SetEndTime(200, false);
    // The resolution setters report whether they changed anything.
    EXPECT_FALSE(pInfo->SetStartFormatResolution(2));
    EXPECT_FALSE(pInfo->SetEndFormatResolution(3));
    // The null id is what a new info already holds, so setting it again is no change either.
    pInfo->SetTimeInfoGroupItemId(ID_NULL_OBJECT);
    EXPECT_FALSE(pInfo->IsDirty());
    EXPECT_TRUE(pInfo->SetEndFormatResolution(1));
    EXPECT_TRUE(pInfo->IsDirty());
}

TEST_F(TimeInfoTest, SavedDatesComeBack)
{
    // The half second shows that fractions survive, and the differing resolutions 3 and 4 would
    // expose swapped fields.
    CTimeInfo* pInfo = Dated(1000.5, 3, 86400 * 400.0, 4);
    const GUID group = CPOM::CreateObjectId();
    pInfo->SetTimeInfoGroupItemId(group);
    CTimeInfo* pLoaded = Reload(pInfo, [&](CStorage* pStorage) { pInfo->Save(pStorage, false); });
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetStartTime(), 1000.5);
    EXPECT_EQ(pLoaded->GetEndTime(), 86400 * 400.0);
    EXPECT_EQ(pLoaded->GetStartFormatResolution(), 3);
    EXPECT_EQ(pLoaded->GetEndFormatResolution(), 4);
    EXPECT_TRUE(IsEqualGUID(pLoaded->GetTimeInfoGroupItemId(), group));
}

TEST_F(TimeInfoTest, OlderRecordsLoadWithTheirDefaults)
{
    CTimeInfo* pInfo = Dated(5, 1);
    // The record holds only these three fields, so all else must come from Load. The start is a
    // 64-bit integer rather than a double, and the end counts from the start: 100 + 30 = 130.
    CTimeInfo* pLoaded = Reload(pInfo, [](CStorage* pStorage) {
        pStorage->Save("StartTime", 100LL); // whole seconds
        pStorage->Save("EndTime", 30.0);
        pStorage->Save("EndIsRelative", true);
    });
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetStartTime(), 100);
    EXPECT_EQ(pLoaded->GetEndTime(), 130);
    // Maps without resolutions show both dates in the first format.
    EXPECT_EQ(pLoaded->GetStartFormatResolution(), 0);
    EXPECT_EQ(pLoaded->GetEndFormatResolution(), 0);
    EXPECT_TRUE(IsEqualGUID(pLoaded->GetTimeInfoGroupItemId(), ID_NULL_OBJECT));

    // A second info with its own id, because m_loaded already holds the first one.
    CTimeInfo* pOther = Dated(5, 1);
    CTimeInfo* pEmpty =
        Reload(pOther, [](CStorage* pStorage) { pStorage->Save("EndIsRelative", false); });
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetStartTime(), 0);
    EXPECT_EQ(pEmpty->GetEndTime(), 0);
}

TEST_F(TimeInfoTest, TheTimeTypeClearsDatesOutsideItsRange)
{
    auto* pType = m_table.CreateTypedObject<CTestDateType>(); // three formats
    const double max = pType->GetMax();
    // The three infos cover a start past the maximum, only an end past it, and dates in range
    // whose resolutions exceed the formats.
    CTimeInfo* pLate = Dated(max + 1, 1, max + 10, 1);
    CTimeInfo* pLateEnd = Dated(100, 1, max + 10, 2);
    CTimeInfo* pFine = Dated(100, 5, 200, 4);

    // The infos are not passed in; the type finds them through the table they share.
    pType->VerifyAllTimeInfoObjects();
    // Losing the start also clears the end, since an end cannot stand without one.
    EXPECT_EQ(pLate->GetStartFormatResolution(), -1);
    EXPECT_EQ(pLate->GetStartTime(), 0);
    EXPECT_EQ(pLate->GetEndFormatResolution(), -1);
    EXPECT_TRUE(pLate->IsDirty());
    EXPECT_EQ(pLateEnd->GetStartTime(), 100);
    // Only the end is dropped, so GetEndTime falls back to the start, 100.
    EXPECT_EQ(pLateEnd->GetEndFormatResolution(), -1);
    EXPECT_EQ(pLateEnd->GetEndTime(), 100);
    // Three formats allow the indexes 0 to 2, so resolutions 5 and 4 are both lowered to 2.
    EXPECT_EQ(pFine->GetStartFormatResolution(), 2);
    EXPECT_EQ(pFine->GetEndFormatResolution(), 2);
    EXPECT_EQ(pFine->GetEndTime(), 200);

    // The three pointers above dangle from here on; the time type itself stays in the table.
    pType->DeleteAllTimeInfoObjects();
    CPersistentObjectList left;
    EXPECT_EQ(m_table.GetObjectsByType("CTimeInfo", left), 0);
    EXPECT_EQ(m_table.GetObjectA(pType->GetObjectId()), pType);
}

TEST_F(TimeInfoTest, TheTimeTypeMakesTimeInfosInItsTable)
{
    auto* pType = m_table.CreateTypedObject<CTestDateType>();
    CTimeInfo* pInfo = pType->CreateTimeInfo(nullptr);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->GetPOM(), &m_table);
    EXPECT_STREQ(pInfo->GetType(), "CTimeInfo");

    // The new info is created in the type's own table, so a type without one can only return null.
    CTestDateType loose; // in no table
    EXPECT_EQ(loose.CreateTimeInfo(nullptr), nullptr);
}

TEST_F(TimeInfoTest, TextsOutsideAMapDocument)
{
    auto* pType = m_table.CreateTypedObject<CTestDateType>();
    // A set date with a valid resolution, so the missing texts below are not due to an unset
    // start.
    CTimeInfo* pInfo = Dated(CTimeStd(2009, 3, 5, 0, 0, 0).GetTime(), 0);
    EXPECT_STREQ(pInfo->GetFormattedStartTime(), "");
    EXPECT_STREQ(pInfo->GetToolTip(), "");
    EXPECT_FALSE(pInfo->IsObjectVisible());
    EXPECT_STREQ(pType->GetInfoGroupText(nullptr), "");
}

} // namespace
