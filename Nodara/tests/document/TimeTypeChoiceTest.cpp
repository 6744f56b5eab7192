/*
 * Checks which time type a map has after it is opened, used as the template of a new document, or
 * recovered from a copy. WriteMap saves a one-topic map to the test's folder, and a second
 * document from Reader then loads that file, so the result passes through the stored form. The
 * project management option is supplied through m_app.m_ints and the template path through
 * m_app.m_template, and both must be set before the load. The first two tests run tables of Choice
 * rows, the last a single case.
 */
#include "TestMap.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace doctest {
namespace {

class TimeTypeChoiceTest : public DocumentTest
{
protected:
    /// Writes a map of one topic with the style's root, the time type (none for null) and,
    /// when asked, a time info on the topic; returns its path.
    std::string WriteMap(const char* pszStyle, const char* pszType, bool bTimeInfo)
    {
        // This document is gone when the function returns; only the saved file carries the map on
        // to the reading document.
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        auto* pRoot = pDocument->CreateTypedObject<CDocumentNode>(pszStyle);
        EXPECT_NE(pRoot, nullptr);
        pDocument->SetDocumentNode(pRoot);
        CBaseNode* pTopic = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pTopic);
        // The time info depends on a time type: with a null pszType, bTimeInfo has no effect.
        if (pszType) {
            auto* pType = pDocument->CreateTypedObject<CTimeType>(pszType);
            EXPECT_NE(pType, nullptr);
            pDocument->SetTimeType(pType);
            if (bTimeInfo) {
                auto* pInfo = pDocument->CreateTypedObject<CTimeInfo>("CTimeInfo");
                pTopic->SetTimeInfo(pInfo);
            }
        }
        // The counter gives each row of a table its own file, map0.ndp, map1.ndp and so on, so no
        // row reads the map of an earlier one.
        const std::string path = Path("map" + std::to_string(m_nMaps++) + ".ndp");
        EXPECT_TRUE(pDocument->OnSaveDocument(path.c_str()));
        return path;
    }
    std::unique_ptr<CMindMapDoc> Reader()
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        return pDocument;
    }
    static std::string TypeOf(CMindMapDoc& document)
    {
        // A missing type becomes the text "none", so a failed comparison prints a name and needs
        // no null check in the tests.
        CTimeType* pType = document.GetTimeType();
        return pType ? std::string(pType->GetType().GetString()) : std::string("none");
    }

    int m_nMaps = 0;
};

// One row of a table: the map to write, the option to set and the type expected after loading.
struct Choice
{
    const char* style;
    const char* stored; // null: none
    bool timeInfo;
    int option; // -1: not set
    const char* expected;
};

TEST_F(TimeTypeChoiceTest, AMapReadWithoutATimeTypeGetsOne)
{
    // With nothing stored, an unset option acts like 1 here and gives project management, while 0
    // gives task management. A time line gets dates even with the option at 1, and a stored type
    // is kept whatever the option says.
    const Choice cases[] = {
        {"CTestDocumentNode", nullptr, false, -1, "CTimeTypeProjectManagement"},
        {"CTestDocumentNode", nullptr, false, 0, "CTimeTypeTaskManagement"},
        {"CTestDocumentNode", nullptr, false, 1, "CTimeTypeProjectManagement"},
        {"CTimeLineDocumentNode", nullptr, false, 1, "CTimeTypeDate"},
        {"CTestDocumentNode", "CTimeTypeWeekly", false, 1, "CTimeTypeWeekly"},
        {"CTimeLineDocumentNode", "CTimeTypeTaskManagement", false, -1, "CTimeTypeTaskManagement"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + (c.stored ? c.stored : "none") + " "
                     + std::to_string(c.option));
        // The fake app lives through the whole loop. Without this, a row with option -1 would
        // still see the value set by the row before it.
        m_app.m_ints.clear();
        if (c.option >= 0)
            m_app.m_ints["Project/EnableProjectManagement"] = c.option;
        const std::string path = WriteMap(c.style, c.stored, c.timeInfo);
        std::unique_ptr<CMindMapDoc> pDocument = Reader();
        const time_t before = std::time(nullptr);
        ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        EXPECT_EQ(TypeOf(*pDocument), c.expected);
        // A new project plan starts on the day it is made; planning may move its finish on to
        // a working day.
        if (!c.stored && std::string(c.expected) == "CTimeTypeProjectManagement") {
            CProjectBase* pProject = pDocument->GetProject();
            ASSERT_NE(pProject, nullptr);
            // tm_year counts from 1900, so 2024 is stored as 124.
            const std::tm* pNow = std::localtime(&before);
            CTimeTask start = pProject->GetProjectStartDate();
            EXPECT_EQ(start.GetYear(), pNow->tm_year + 1900);
            EXPECT_EQ(start.GetDayOfMonth(), pNow->tm_mday);
            EXPECT_GE(pProject->GetProjectFinishDate().GetTime(), start.GetTime());
        }
    }
}

TEST_F(TimeTypeChoiceTest, AnEmptyTemplateTakesTheTypeOfItsStyleAndTheOptions)
{
    // Unlike opening, starting from a template replaces a stored type as long as no topic has a
    // time info: the weekly type of the first row becomes task management, while the dated weekly
    // rows stay weekly.
    const Choice cases[] = {
        // Templates read the option with "off" as its default.
        {"CTestDocumentNode", "CTimeTypeWeekly", false, -1, "CTimeTypeTaskManagement"},
        {"CTestDocumentNode", "CTimeTypeWeekly", false, 1, "CTimeTypeProjectManagement"},
        {"CTestDocumentNode", nullptr, false, -1, "CTimeTypeTaskManagement"},
        {"CTimeLineDocumentNode", "CTimeTypeTaskManagement", false, -1, "CTimeTypeDate"},
        {"CTimeLineDocumentNode", "CTimeTypeDate", false, 1, "CTimeTypeDate"},
        // A template with dates keeps its type.
        {"CTimeLineDocumentNode", "CTimeTypeWeekly", true, -1, "CTimeTypeWeekly"},
        {"CTestDocumentNode", "CTimeTypeWeekly", true, 1, "CTimeTypeWeekly"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + (c.stored ? c.stored : "none") + " "
                     + std::to_string(c.option) + (c.timeInfo ? " dated" : ""));
        m_app.m_ints.clear();
        // The map is written before the option is set, so the option can act only on the new
        // document.
        const std::string path = WriteMap(c.style, c.stored, c.timeInfo);
        if (c.option >= 0)
            m_app.m_ints["Project/EnableProjectManagement"] = c.option;
        m_app.m_template = path.c_str();
        std::unique_ptr<CMindMapDoc> pDocument = Reader();
        ASSERT_TRUE(pDocument->OnNewDocument());
        EXPECT_EQ(TypeOf(*pDocument), c.expected);
        EXPECT_EQ(pDocument->GetPathName(), "");
    }
}

TEST_F(TimeTypeChoiceTest, ARecoveredMapKeepsTheTimeTypeItHad)
{
    const std::string path = WriteMap("CTestDocumentNode", "CTimeTypeWeekly", false);
    const std::string copy = Path("~plan.nds");
    // An undated weekly map with the option unset, as in the first row of the test above, where
    // the type is replaced. Only the file name differs here, and the type stays.
    std::filesystem::copy_file(path, copy);
    m_app.m_template = copy.c_str();
    std::unique_ptr<CMindMapDoc> pDocument = Reader();
    ASSERT_TRUE(pDocument->OnNewDocument());
    EXPECT_EQ(TypeOf(*pDocument), "CTimeTypeWeekly");
}

} // namespace
} // namespace doctest
