/*
 * Tests how a map document, its time type and its time infos work together. The fixture registers
 * the classes with a factory, and the document then creates objects by their registered names. A
 * time type set on the document creates time infos for nodes, and an info turns its stored seconds
 * into text with the format that its resolution number selects in the type. Whether an info is
 * visible and has a tooltip depends on the document node, so MakeTimeLine sets that node before
 * the type.
 */
#include "TimetypesFixture.h"

#include <NdBase/Calendar.h>
#include <NdBase/DirtyFlags.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>

#include <gtest/gtest.h>

namespace {

using timetypes_test::CTestDateType;
using timetypes_test::CTestProjectType;

// A document that runs without a user interface: message boxes return 0 at once and there is no
// main window. The strings 515 and 516 are the labels that the tooltip tests expect in front of
// the dates; other numbers give an empty text.
class CTimeTypeTestDocument : public CNdBaseDocument
{
public:
    using CNdBaseDocument::CNdBaseDocument;
    CString GetAppString(unsigned int nID) override
    {
        return nID == 515 ? "Start: " : nID == 516 ? "End: " : "";
    }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return 0; }
    HWND GetMainWindowHandle() override { return nullptr; }
};

// Stands in for the document node of a time-line map, which is told apart by its type name.
class CTimeLineNode : public CDisplayableObject
{
public:
    void UpdateRegion() override {}
};

class TimeTypeDocumentTest : public ::testing::Test
{
protected:
    TimeTypeDocumentTest()
    {
        m_factory.RegisterFactoryClass<CTimeInfo>();
        m_factory.RegisterFactoryClass<CNode>();
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
        m_factory.RegisterFactoryClass<CCalendar>();
        // The test classes are registered under the type names that the tests pass to Make, so the
        // document creates them in place of the program's own types.
        m_factory.RegisterFactoryClass<CTestDateType>("CTimeTypeDate");
        m_factory.RegisterFactoryClass<CTestProjectType>("CTimeTypeProjectManagement");
        m_factory.RegisterFactoryClass<CTimeLineNode>("CTimeLineDocumentNode");
    }

    // Gives null when the created object is not a T, so a wrong type name shows up as a null
    // pointer in the test.
    template <class T> T* Make(CPOM& table, const char* pszType)
    {
        return dynamic_cast<T*>(table.CreateObject(pszType, ID_NULL_OBJECT));
    }

    void MakeTimeLine()
    {
        m_doc.SetDocumentNode(Make<CDisplayableObject>(m_doc, "CTimeLineDocumentNode"));
        m_doc.SetTimeType(Make<CTimeType>(m_doc, "CTimeTypeDate"));
    }

    // The factory must stay declared before the document. Members are built in this order and
    // destroyed in reverse, so the document's pointer to the factory is valid for its whole life.
    CFactory m_factory;
    CTimeTypeTestDocument m_doc{&m_factory};
};

TEST_F(TimeTypeDocumentTest, CalendarsFindTheProjectThroughTheirDocument)
{
    // The calendar is created before there is a project and is asked again after each change. Its
    // answer must follow the document's current time type, and a plain date type is not a project.
    auto* pCalendar = m_doc.CreateTypedObject<CCalendar>();
    EXPECT_EQ(pCalendar->GetProject(), nullptr);
    m_doc.SetTimeType(Make<CTimeType>(m_doc, "CTimeTypeDate"));
    EXPECT_EQ(pCalendar->GetProject(), nullptr);

    auto* pProject = Make<CTestProjectType>(m_doc, "CTimeTypeProjectManagement");
    m_doc.SetTimeType(pProject);
    EXPECT_EQ(pCalendar->GetProject(), pProject);
    EXPECT_EQ(m_doc.GetProject(), pProject);

    CPOM plain(&m_factory);
    EXPECT_EQ(plain.CreateTypedObject<CCalendar>()->GetProject(), nullptr);
}

TEST_F(TimeTypeDocumentTest, TimeInfosOfATimeLineMapShowTheirDates)
{
    MakeTimeLine();
    CTimeType* pType = m_doc.GetTimeType();
    ASSERT_NE(pType, nullptr);
    auto* pNode = m_doc.CreateTypedObject<CNode>();
    ASSERT_NE(pNode, nullptr);
    pNode->ShowInfoView(false);
    CTimeInfo* pInfo = pType->CreateTimeInfo(pNode);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pNode->GetTimeInfo(), pInfo);
    EXPECT_EQ(pInfo->GetOwner(), static_cast<COwner*>(pNode));

    // The resolution is an index into the type's formats, here %Y, %m %Y and %m %d - %Y. With 0,
    // the date 5 March 2009 shows as 2009; with 1, the end below shows as 7 2010.
    pInfo->SetStartFormatResolution(0);
    pInfo->SetStartTime(CTimeStd(2009, 3, 5, 0, 0, 0).GetTime(), false);
    EXPECT_TRUE(pInfo->IsObjectVisible());
    EXPECT_STREQ(pInfo->GetFormattedStartTime(), "2009");
    EXPECT_STREQ(pInfo->GetToolTip(), pNode->GetName() + "\nStart: 2009");
    EXPECT_STREQ(pType->GetInfoGroupText(pNode), "2009");

    pInfo->SetEndFormatResolution(1);
    pInfo->SetEndTime(CTimeStd(2010, 7, 1, 0, 0, 0).GetTime(), false);
    EXPECT_STREQ(pInfo->GetFormattedEndTime(), "7 2010");
    EXPECT_STREQ(pInfo->GetToolTip(), pNode->GetName() + "\nStart: 2009\\End: 7 2010");
    pInfo->Update(DIRTY_APPEARANCE); // the bar writes the separator out
    EXPECT_STREQ(pInfo->GetLabel(), pNode->GetName() + "\nStart: 2009 - End: 7 2010");
    EXPECT_STREQ(pType->GetInfoGroupText(pNode), "2009 - 7 2010");
    // The second dash belongs to the format %m %d - %Y, while the first one joins start and end.
    pInfo->SetEndFormatResolution(2);
    EXPECT_STREQ(pType->GetInfoGroupText(pNode), "2009 - 7 1 - 2010");
    // A resolution finer than days puts the end on a line of its own.
    pType->LoadSettingsFromIniFile(
        (timetypes_test::BinFolder() + "/resources/timeformats.ini").c_str());
    ASSERT_EQ(pType->GetFormats().size(), 6u);
    pInfo->SetEndFormatResolution(3);
    EXPECT_STREQ(pType->GetInfoGroupText(pNode), "2009\nJul 1, 2010 12:00 AM");
    // Six formats are loaded, so 7 is out of range. The end then has no text, and the group text
    // falls back to the start alone instead of ending in a separator.
    pInfo->SetEndFormatResolution(7); // a format the type lacks
    EXPECT_STREQ(pType->GetInfoGroupText(pNode), "2009");

    // Date texts of a time info use the tick text format, behind the document's labels.
    EXPECT_STREQ(pType->GetTimeText(pInfo),
                 "Start: " + pType->GetTimeText(pInfo->GetStartTime(), "")
                     + "\\End: " + pType->GetTimeText(pInfo->GetEndTime(), ""));
}

TEST_F(TimeTypeDocumentTest, OtherMapsNeitherShowNorExplainTimeInfos)
{
    m_doc.SetTimeType(Make<CTimeType>(m_doc, "CTimeTypeDate"));
    // An info can be made without a node. The document has the same time type as a time line but
    // no time-line node, which is why the info stays hidden even with a valid start time.
    CTimeInfo* pInfo = m_doc.GetTimeType()->CreateTimeInfo(nullptr);
    ASSERT_NE(pInfo, nullptr);
    pInfo->SetStartFormatResolution(0);
    pInfo->SetStartTime(CTimeStd(2009, 3, 5, 0, 0, 0).GetTime(), false);
    EXPECT_FALSE(pInfo->IsObjectVisible());
    EXPECT_STREQ(pInfo->GetToolTip(), "");
    EXPECT_STREQ(pInfo->GetFormattedStartTime(), "2009"); // any map document formats
}

TEST_F(TimeTypeDocumentTest, ReplacingTheTimeTypeRemovesTheOldTimeInfos)
{
    MakeTimeLine();
    auto* pNode = m_doc.CreateTypedObject<CNode>();
    // The info must exist before the type is replaced, otherwise the count of 0 at the end would
    // prove nothing.
    ASSERT_NE(m_doc.GetTimeType()->CreateTimeInfo(pNode), nullptr);
    m_doc.SetTimeType(Make<CTimeType>(m_doc, "CTimeTypeDate"));
    CPersistentObjectList infos;
    EXPECT_EQ(m_doc.GetObjectsByType("CTimeInfo", infos), 0);
}

} // namespace
