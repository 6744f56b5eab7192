/*
 * Checks how a project's settings survive a copy into another model, a change of language and the
 * set-up of a new calendar. The fixture keeps a source and a target model with their own
 * factories: a test builds a project in the source and, where copying is the point, clones it into
 * the target and reads the values back there. The remaining tests work in the source model and
 * feed the project through profile entries or a default calendar file. Those entries have to be
 * written before the calendar is initialized, because that call picks them up.
 */
#include "tasks/NdProject.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "document/MindMapCreator.h"
#include "tasks/CalendarFile.h"

#include <NdBase/Calendar.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class NdProjectTest : public ProfileTest
{
protected:
    NdProjectTest()
    {
        // The clone is created in the target model, so both factories have to know the project
        // class and the calendar, week day and working time classes.
        for (CFactory* pFactory : {&m_sourceFactory, &m_targetFactory}) {
            RegisterFactoryClass<CWeekDay>(*pFactory);
            RegisterFactoryClass<CWorkingTime>(*pFactory);
            RegisterFactoryClass<CCalendar>(*pFactory);
            RegisterFactoryClass<CNdProject>(*pFactory);
        }
        // A map of an older release holds the project without the settings added since; here
        // the plain project stands for it and opens as the full one.
        RegisterFactoryClass<CProjectBase>(m_sourceFactory);
        // The class is registered a second time under the older name, so an object saved as
        // "CProjectBase" comes out of the target as a CNdProject. Without this entry the cast in
        // the older-project test would not give one.
        RegisterFactoryClass<CNdProject>(m_targetFactory, "CProjectBase");
    }
    void SetUp() override
    {
        // The registry key and entry are in place before a test body writes its first profile
        // value.
        ProfileTest::SetUp();
        m_app.SetRegistryKey("Tarnvale");
        m_app.SetAppRegEntry("Nodara 2.0 QX");
    }

    // Order matters for these members: the models take the addresses of the factories, so the
    // factories are declared first and, by reverse destruction, outlive the models.
    CMindMapApp m_app;
    CFactory m_sourceFactory;
    CFactory m_targetFactory;
    CPOM m_source{&m_sourceFactory};
    CPOM m_target{&m_targetFactory};
};

TEST_F(NdProjectTest, SettingsTravelWithTheProject)
{
    // The values are chosen to stand out where a default is known: a width of 420 cannot be
    // confused with the default of 300 that a lost setting would show.
    auto* pProject = m_source.CreateTypedObject<CNdProject>();
    pProject->InitializeProject();
    pProject->SetTopTierUnitId("1W");
    pProject->SetBottomTierUnitId("1D");
    pProject->SetTopTierFormatId("7");
    pProject->SetBottomTierFormatId("3");
    pProject->SetGanttOutlineSplitterWidth(420);
    pProject->SetAppLanguage("Deutsch");
    pProject->SetWorkingDaysPerMonth(22);

    auto* pCopy = dynamic_cast<CNdProject*>(pProject->CloneObject(&m_target));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetTopTierUnitId(), "1W");
    EXPECT_EQ(pCopy->GetBottomTierUnitId(), "1D");
    EXPECT_EQ(pCopy->GetTopTierFormatId(), "7");
    EXPECT_EQ(pCopy->GetBottomTierFormatId(), "3");
    EXPECT_EQ(pCopy->GetGanttOutlineSplitterWidth(), 420);
    EXPECT_EQ(pCopy->GetAppLanguage(), "Deutsch");
    EXPECT_EQ(pCopy->GetWorkingDaysPerMonth(), 22);
    // The calendar has to travel along with the plain settings, so a default day of the copy is
    // looked at too.
    ASSERT_NE(pCopy->GetDefaultDay(DT_MONDAY), nullptr);
    EXPECT_TRUE(pCopy->GetDefaultDay(DT_MONDAY)->IsWorkingDay());
}

TEST_F(NdProjectTest, AnOlderProjectOpensWithTheDefaults)
{
    auto* pOld = m_source.CreateTypedObject<CProjectBase>();
    pOld->InitializeProject();
    // 450 is known to the older class and must be carried over; the splitter width, tier ids and
    // language are not, so the copy shows 300 and empty strings.
    pOld->SetWorkingTimePerDay(450);
    auto* pCopy = dynamic_cast<CNdProject*>(pOld->CloneObject(&m_target));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetWorkingTimePerDay(), 450);
    EXPECT_EQ(pCopy->GetGanttOutlineSplitterWidth(), 300);
    EXPECT_TRUE(pCopy->GetTopTierUnitId().IsEmpty());
    EXPECT_TRUE(pCopy->GetAppLanguage().IsEmpty());
}

TEST_F(NdProjectTest, AnotherLanguageDropsTheTierIds)
{
    auto* pProject = m_source.CreateTypedObject<CNdProject>();
    pProject->SetAppLanguage("English");
    pProject->SetTopTierUnitId("1W");
    pProject->SetBottomTierFormatId("3");
    // Naming the language already stored leaves the ids alone. A different one clears the tier ids
    // and is then stored itself.
    pProject->UpdateAppLanguage("English");
    EXPECT_EQ(pProject->GetTopTierUnitId(), "1W");
    pProject->UpdateAppLanguage("Deutsch");
    EXPECT_TRUE(pProject->GetTopTierUnitId().IsEmpty());
    EXPECT_TRUE(pProject->GetBottomTierFormatId().IsEmpty());
    EXPECT_EQ(pProject->GetAppLanguage(), "Deutsch");
    pProject->SetGanttOutlineSplitterWidth(120);
    pProject->ResetGanttOutlineSplitterWidth();
    EXPECT_EQ(pProject->GetGanttOutlineSplitterWidth(), 300);
}

TEST_F(NdProjectTest, ANewProjectTakesTheQuantitiesFromTheProfile)
{
    m_app.WriteProfileInt("Project", "WorkingTimePerDay", 450);
    m_app.WriteProfileInt("Project", "WorkingDaysPerMonth", 18);
    auto* pProject = m_source.CreateTypedObject<CNdProject>();
    // A custom calendar with a working Saturday comes first, so that the initialization has
    // something to replace: afterwards the name is "Standard" and Saturday is free again.
    pProject->CreateCalendar("Custom", nullptr);
    pProject->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(9, 0, 12, 0);
    // Without a default calendar file the standard week stands in.
    EXPECT_TRUE(pProject->InitializeCalendar(CT_STANDARD));
    EXPECT_EQ(pProject->GetName(), "Standard");
    EXPECT_FALSE(pProject->GetDefaultDay(DT_SATURDAY)->IsWorkingDay());
    EXPECT_EQ(pProject->GetWorkingTimePerDay(), 450);
    // No weekly value was written to the profile. 2400 differs from five days of 450, which would
    // be 2250, so the week is not worked out from the day.
    EXPECT_EQ(pProject->GetWorkingTimePerWeek(), 2400);
    EXPECT_EQ(pProject->GetWorkingDaysPerMonth(), 18);
}

TEST_F(NdProjectTest, ANewProjectStartsFromTheDefaultCalendarFile)
{
    // The data path and the language together decide where the default calendar lies, here
    // data/Gantt/DefaultENU.xml in the test's folder, so both are set before the path is asked
    // for.
    m_app.WriteProfileString("", "UserDataPath", (m_dir.string() + "/data/").c_str());
    m_app.WriteProfileString("Options", "Language", "ENU");
    m_app.WriteProfileInt("Project", "WorkingDaysPerMonth", 18);
    auto* pDefault = m_source.CreateTypedObject<CCalendar>();
    pDefault->CreateCalendar("Standard", nullptr);
    // Saturday morning marks this calendar: the standard week of the previous test has no working
    // Saturday, so finding one later shows that the file was read.
    pDefault->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(9, 0, 12, 0);
    ASSERT_TRUE(WriteCalendarFile(pDefault, GetDefaultCalendarPath()));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "data" / "Gantt" / "DefaultENU.xml"));

    auto* pProject = m_source.CreateTypedObject<CNdProject>();
    EXPECT_TRUE(pProject->InitializeCalendar(CT_STANDARD));
    ASSERT_NE(pProject->GetDefaultDay(DT_SATURDAY), nullptr);
    EXPECT_TRUE(pProject->GetDefaultDay(DT_SATURDAY)->IsWorkingDay());
    EXPECT_TRUE(pProject->GetDefaultDay(DT_MONDAY)->IsWorkingDay());
    // The days per month still come from the profile when the week comes from a file.
    EXPECT_EQ(pProject->GetWorkingDaysPerMonth(), 18);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
