/*
 * Checks the header of a gantt chart from its definition text to its pixels: units, labels and
 * zoom levels are read from an ini file, a top and a bottom label are chosen, and a scale in
 * pixels per second follows from them. Most tests get a scale from the fixture's Scale(), choose
 * labels, call ApplyTiers and only then read the tiers or the pixels per second. Message boxes end
 * up as texts in m_boxes, so a failed load can be checked without anyone clicking. Later tests
 * hang a view or a document on the scale to cover conversion between times and pixels, fitting
 * with undo, drawing into a bitmap, and the dialog that edits the tiers.
 */
#include "gantt/GanttTimeScale.h"

#include "../document/TestMap.h"
#include "gantt/GantView.h"
#include "gantt/TierResolutionDlg.h"
#include "res/OutlineRes.h"
#include "tasks/TimeScaleUnits.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/TimeTask.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// A chart view whose left edge and task range the test sets.
class CGanttTestView : public CGantView
{
public:
    // Writes the inherited fields directly, so a test decides which time lies at pixel 0 without a
    // window or a loaded project.
    void SetTimes(const CTimeTask& viewStart, const CTimeTask& start, const CTimeTask& end)
    {
        m_ViewStart = viewStart;
        m_ProjectStart = start;
        m_ProjectEnd = end;
    }
};

// The smallest file with a usable pair of tiers, weeks over days. The Days section comes last on
// purpose: tests append lines such as "L1=..." to this text, and those lines then belong to Days.
// A new section at the end would silently redirect them.
constexpr const char* kTwoUnits = "[General]\n"
                                  "DefaultTopUnit=Weeks\n"
                                  "Zoom0=Weeks#Days\n"
                                  "[Unit0]\n"
                                  "ID=Weeks\nUnitLabel=Weeks\nSpan=1W\nBottomTiers=Days\n"
                                  "DefBottomTier=Days\nDefTopLabel=L0\nDefBottomLabel=L0\n"
                                  "L0=%D %M1#64#28 Jan\n"
                                  "[Unit1]\n"
                                  "ID=Days\nUnitLabel=Days\nSpan=1D\n"
                                  "DefTopLabel=L0\nDefBottomLabel=L0\n"
                                  "L0=%D4#19#M, T\n";

class GanttTimeScaleTest : public doctest::DocumentTest
{
protected:
    // Points MFC at the running executable, since GetModuleHandleA(nullptr) returns the module of
    // the process. Dialog templates are then looked up there. The earlier handle is kept because
    // the setting is global and would otherwise leak into other tests.
    GanttTimeScaleTest()
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    ~GanttTimeScaleTest() override { AfxSetResourceHandle(m_hPrevious); }

    // Every call uses the same file name in the test's folder, so a scale has to load its text
    // before the next call provides another one.
    CString Ini(const std::string& text)
    {
        const std::string path = Path("GanttTime.ini");
        WriteFile(path, text);
        return path.c_str();
    }
    // Reaches the real resource file by going two folders up from the test data, so edits to the
    // shipped units or widths can change the numbers expected in these tests.
    static CString ShippedIni()
    {
        return (std::filesystem::path(NODARA_TEST_DATA) / ".." / ".." / "res" / "GanttTime.ini")
            .string()
            .c_str();
    }
    /// A time scale with no file behind it yet; its message of the missing file is dropped.
    std::unique_ptr<CGanttTimeScale> Scale(const CString& path, CGantView* pView = nullptr)
    {
        // The constructor already tries to load a file by itself and falls back to weeks over days
        // with a message; the explicit load then replaces those units.
        auto pScale = std::make_unique<CGanttTimeScale>(pView);
        pScale->LoadDefinitions(path);
        // Also drops a message from the load just above, which is why callers check GetLastError
        // when they need to know that their text was accepted.
        m_boxes.m_texts.clear();
        // Two tiers are needed, index 0 for the top row and index 1 for the bottom one. GetTier
        // returns null for index 2.
        pScale->AddTier();
        pScale->AddTier();
        return pScale;
    }
    // Joins the unit ids in the order the scale holds them, so the comparison covers order and
    // duplicates as well as presence.
    static std::string Ids(const CGanttTimeScale& scale)
    {
        std::string ids;
        for (const auto& pUnit : scale.GetUnits())
            ids += std::string(ids.empty() ? "" : ",") + pUnit->m_strId.GetString();
        return ids;
    }
    // Writes the current choice as "Unit.Key/Unit.Key", for example "Weeks.L0/Days.L0". If either
    // label is missing the result is "none", so a half-valid choice looks the same as no choice.
    static std::string Labels(const CGanttTimeScale& scale)
    {
        const CGanttLabel* pTop = scale.GetTopLabel();
        const CGanttLabel* pBottom = scale.GetBottomLabel();
        if (!pTop || !pBottom)
            return "none";
        return std::string(pTop->m_pUnit->m_strId) + "." + pTop->m_strKey.GetString() + "/"
               + pBottom->m_pUnit->m_strId.GetString() + "." + pBottom->m_strKey.GetString();
    }

    HINSTANCE m_hPrevious;
};

TEST_F(GanttTimeScaleTest, TheShippedFileStepsFromYearsToQuarterHours)
{
    auto pScale = Scale(ShippedIni());
    ASSERT_EQ(pScale->GetLastError(), "");
    EXPECT_EQ(Ids(*pScale), "Years,HalfYears,Quarters,Months,Weeks,Days,Hours6,Hours,Minutes15");
    EXPECT_EQ(Labels(*pScale), "Weeks.L0/Days.L0");
    const auto& levels = pScale->GetZoomLevels();
    ASSERT_EQ(levels.size(), 8u);
    EXPECT_EQ(pScale->GetFitLevels().size(), 8u);
    EXPECT_EQ(levels.front().pTop->m_pUnit->m_strId, "Years");
    EXPECT_EQ(levels.back().pBottom->m_pUnit->m_strId, "Minutes15");

    // Each level is a zoom step finer than the one before, and every label writes something.
    double previous = 0;
    // With previous at 0 the first level only has to give a positive scale; from then on each has
    // to exceed the last by more than a tenth. Days at 19 pixels give about 0.00022 pixels a
    // second and six-hour steps at 36 give about 0.00167, a clear step.
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pScale->SetCurrentLabels(levels[i].pTop, levels[i].pBottom));
        pScale->ApplyTiers(false);
        EXPECT_GT(pScale->GetPixelsPerSecond(), previous * 1.1);
        previous = pScale->GetPixelsPerSecond();
    }
    // Goes through all units, not just those in zoom levels, because the dialog and the project
    // can select any label. A width of 0 or an empty text would give a header without room or
    // content.
    for (const auto& pUnit : pScale->GetUnits())
        for (const auto& pLabel : pUnit->m_labels) {
            SCOPED_TRACE(pLabel->m_strPattern.GetString());
            EXPECT_GT(pLabel->m_nWidth, 0);
            EXPECT_FALSE(
                FormatTierLabelSample(CTimeTask(2007, 1, 28, 9, 0, 0), pLabel->m_strPattern)
                    .IsEmpty());
        }
}

TEST_F(GanttTimeScaleTest, ParseErrorsAreReportedAndFallBackAfterWhatWasRead)
{
    // A complete, valid unit put before the faulty part in most cases. Its survival in the
    // expected unit list shows that what was read before the failure is kept and the fall-back
    // units are added behind it.
    const std::string unit0 = "[Unit0]\nID=Months\nUnitLabel=Months\nSpan=1M\n"
                              "DefTopLabel=L0\nDefBottomLabel=L0\nL0=%M1#30#Jan\n";
    // Each case pairs a text with its error, the resulting unit order and the chosen labels.
    // "Months,Days,Weeks,Days" holds Days twice: the first came from the file without labels, the
    // second from the fall-back. Two cases expect an empty error text, a label with a single hash
    // and a Fit line without one, yet they still count as failures and show the message box.
    const struct
    {
        std::string text;
        const char* error;
        const char* units;
        const char* labels = "Weeks.L0/Days.L0";
    } cases[] = {
        {"[Unit0]\nID=Months\nDefTopLabel=L0\nDefBottomLabel=L0\nSpan=1M\n",
         "Section Unit0 is missing value for UnitLabel", "Weeks,Days"},
        {"[Unit0]\nID=Months\nUnitLabel=M\nDefTopLabel=L0\nDefBottomLabel=L0\n",
         "Section Unit0 is missing value for Span", "Weeks,Days"},
        {"[Unit0]\nID=Months\nUnitLabel=M\nSpan=1M\nDefBottomLabel=L0\n",
         "Section Unit0 is missing value for DefTopLabel", "Weeks,Days"},
        {unit0 + "[Unit1]\nID=Days\nUnitLabel=Days\nSpan=1D\nDefTopLabel=L0\nDefBottomLabel=L0\n",
         "Section Unit1 has no labels", "Months,Days,Weeks,Days", "none"},
        {unit0
             + "[Unit1]\nID=Days\nUnitLabel=Days\nSpan=1D\nDefTopLabel=L0\n"
               "DefBottomLabel=L0\nL0=%D only one#19\n",
         "", "Months,Days,Weeks,Days", "none"},
        {unit0 + "[General]\nZoom0=Months\n", "Zoom section has wrong format on line : Zoom0",
         "Months,Weeks,Days"},
        {unit0 + "[General]\nZoom0=Months#Months\nZoom1=Years#Months\n",
         "Zoom section has unknown top tier on line : Zoom1", "Months,Weeks,Days"},
        {unit0 + "[General]\nZoom0=Months#Days\n",
         "Zoom section has unknown bottom tier on line : Zoom0", "Months,Weeks,Days"},
        {unit0 + "[General]\nFit0=Years#Months\n",
         "Fit to screen section has unknown top tier on line : Fit0", "Months,Weeks,Days"},
        {unit0 + "[General]\nFit0=Months#Weeks\n",
         "Fit to screen section has unknown bottom tier on line : Fit0", "Months,Weeks,Days"},
        {unit0 + "[General]\nFit0=Months\n", "", "Months,Weeks,Days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CGanttTimeScale scale;
        // Has to stand between construction and loading: the constructor reports the missing
        // default file, and only the message of the load below may be counted.
        m_boxes.m_texts.clear();
        scale.LoadDefinitions(Ini(c.text));
        EXPECT_EQ(scale.GetLastError(), c.error);
        ASSERT_EQ(m_boxes.m_texts.size(), 1u);
        EXPECT_EQ(m_boxes.m_texts[0],
                  std::string("Your Gantttime.ini file is corrupt :\n") + c.error);
        EXPECT_EQ(Ids(scale), c.units);
        // The fall-back chooses its weeks; units read before the failure are found first, so a
        // days unit left without labels leaves the scale without a bottom label.
        EXPECT_EQ(Labels(scale), c.labels);
        // One level can remain because levels read before the bad line are kept:
        // "Zoom0=Months#Months" is accepted before Zoom1 fails on its unknown top unit.
        EXPECT_TRUE(scale.GetZoomLevels().empty() || scale.GetZoomLevels().size() == 1);
    }
}

TEST_F(GanttTimeScaleTest, AMissingFileFallsBackToWeeksOverDaysWithoutLevels)
{
    // No application gives no resource folder: the file is looked for where the test runs.
    ASSERT_FALSE(std::filesystem::exists("GanttTime.ini"));
    // Construction alone does the loading here, so this is the state of a scale before
    // LoadDefinitions is called with another path.
    CGanttTimeScale scale;
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], "Your Gantttime.ini file does not exist.");
    EXPECT_EQ(Ids(scale), "Weeks,Days");
    EXPECT_EQ(Labels(scale), "Weeks.L0/Days.L0");
    EXPECT_EQ(scale.GetTopLabel()->m_strPattern, "%D %M1 '%Y1");
    EXPECT_EQ(scale.GetBottomLabel()->m_nWidth, 19);
    EXPECT_TRUE(scale.GetZoomLevels().empty());
    // With an empty level list zooming has nowhere to go and must report false, not index into the
    // list.
    EXPECT_FALSE(scale.ZoomIn());
    EXPECT_FALSE(scale.ZoomOut());
    EXPECT_FALSE(scale.CanZoomIn());
}

TEST_F(GanttTimeScaleTest, LabelValuesSplitAtTheirFirstTwoHashes)
{
    std::string text = kTwoUnits;
    // Both lines land in the Days section. In L1 the width "abc" reads as 0 and everything after
    // the second hash is the sample, further hashes included. L2 has both hashes but nothing after
    // them, which is a valid label with an empty sample.
    text += "L1=%D#abc#sample # with # hashes\nL2=%D##\n";
    auto pScale = Scale(Ini(text));
    ASSERT_EQ(pScale->GetLastError(), "");
    const CGanttUnit* pDays = pScale->FindUnit("Days");
    ASSERT_NE(pDays, nullptr);
    ASSERT_EQ(pDays->m_labels.size(), 3u);
    EXPECT_EQ(pDays->m_labels[1]->m_nWidth, 0);
    EXPECT_EQ(pDays->m_labels[1]->m_strSample, "sample # with # hashes");
    EXPECT_EQ(pDays->m_labels[2]->m_strSample, "");
    // An unknown key falls to the unit's first label; ids are case-sensitive.
    EXPECT_EQ(CGanttTimeScale::FindLabel(pScale->FindUnit("Days"), "L9")->m_strKey, "L0");
    EXPECT_EQ(pScale->FindUnit("days"), nullptr);
    EXPECT_EQ(CGanttTimeScale::FindLabel(nullptr, "L0"), nullptr);
    // A zero-width label must not blow the scale up.
    ASSERT_TRUE(pScale->SelectTopTier("Days", "L1"));
    EXPECT_TRUE(pScale->SelectBottomTier("Days", "L1"));
    pScale->ApplyTiers(false);
    EXPECT_TRUE(std::isfinite(pScale->GetPixelsPerSecond()));
    bool bVisible = false;
    // The second argument is the origin in seconds, here one second after time zero, so the
    // distance is more than a billion seconds. The result is held at 1073741823, half the largest
    // int, and reported as not visible.
    EXPECT_EQ(pScale->TimeToX(CTimeTask(2005, 1, 1, 0, 0, 0), 1.0, &bVisible), 2147483647 / 2);
    EXPECT_FALSE(bVisible);
}

TEST_F(GanttTimeScaleTest, TiersFollowTheLabelWithMoreRoomPerBaseUnit)
{
    auto pScale = Scale(ShippedIni());
    // Expected scales are the deciding label's width over the length of its unit in seconds: 21600
    // is six hours, 15552000 is 180 days and 604800 is a week. For weeks over days that is 19 /
    // 86400.
    const struct
    {
        const char *top, *bottom;
        const char* base;
        double pixelsPerSecond;
    } cases[] = {
        {"Weeks", "Days", "D", 19.0 / 86400},         // the days' 19 pixels decide
        {"Days", "Hours6", "MIN", 36.0 / 21600},      // a common unit of minutes
        {"Years", "HalfYears", "D", 24.0 / 15552000}, // 24 pixels a half-year over 48 a year
        {"Months", "Weeks", "D", 44.0 / 604800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        // The top has to be chosen before the bottom, because choosing a top unit also brings in
        // that unit's own bottom tier and would undo an earlier bottom choice.
        ASSERT_TRUE(pScale->SelectTopTier(c.top, ""));
        ASSERT_TRUE(pScale->SelectBottomTier(c.bottom, ""));
        pScale->ApplyTiers(false);
        EXPECT_EQ(pScale->GetBaseUnit(), c.base);
        EXPECT_DOUBLE_EQ(pScale->GetPixelsPerSecond(), c.pixelsPerSecond);
        // A tier stores the unit's span, such as "1W", and not its id, so the lookup goes through
        // FindUnit.
        EXPECT_EQ(pScale->GetTier(0)->m_strUnit, pScale->FindUnit(c.top)->m_strSpan);
        EXPECT_EQ(pScale->GetBottomUnit(), pScale->FindUnit(c.bottom)->m_strSpan);
    }
    // The top label is the one the top tier's own choice needs.
    ASSERT_TRUE(pScale->SelectTopTier("Weeks", "L1"));
    EXPECT_EQ(Labels(*pScale), "Weeks.L1/Days.L0");
    // An unknown unit id is refused, while an empty one is accepted and changes nothing, even with
    // a label key beside it. The labels checked below are therefore still those from before these
    // calls.
    EXPECT_FALSE(pScale->SelectTopTier("Decades", ""));
    EXPECT_FALSE(pScale->SelectBottomTier("Decades", ""));
    EXPECT_TRUE(pScale->SelectBottomTier("", "L3"));
    EXPECT_EQ(Labels(*pScale), "Weeks.L1/Days.L0");
    EXPECT_FALSE(pScale->SetCurrentLabels(nullptr, pScale->GetBottomLabel()));
}

TEST_F(GanttTimeScaleTest, ZoomStepsThroughTheLevelsFromWhereTheScaleStands)
{
    auto pScale = Scale(ShippedIni());
    ASSERT_EQ(Labels(*pScale), "Weeks.L0/Days.L0");
    EXPECT_TRUE(pScale->CanZoomIn());
    EXPECT_TRUE(pScale->CanZoomOut());
    // Without a current level, the first finer level counts from the weeks over days.
    ASSERT_TRUE(pScale->ZoomIn());
    EXPECT_EQ(pScale->GetCurrentZoomLevel(), 5);
    EXPECT_EQ(Labels(*pScale), "Days.L3/Hours6.L0");
    // Two more steps go from level 5 to level 7, the last of eight, where zooming in must stop.
    ASSERT_TRUE(pScale->ZoomIn());
    ASSERT_TRUE(pScale->ZoomIn());
    EXPECT_EQ(Labels(*pScale), "Hours.L1/Minutes15.L0");
    EXPECT_FALSE(pScale->ZoomIn());
    EXPECT_FALSE(pScale->CanZoomIn());
    // Seven steps lead from level 7 back to level 0.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(pScale->ZoomOut());
    EXPECT_EQ(Labels(*pScale), "Years.L0/HalfYears.L2");
    EXPECT_FALSE(pScale->ZoomOut());

    // Loading forgets the level; zooming out then searches from the end of the list.
    ASSERT_TRUE(pScale->SelectTopTier("Weeks", ""));
    pScale->LoadTiersFromProject();
    EXPECT_EQ(pScale->GetCurrentZoomLevel(), -1);
    ASSERT_TRUE(pScale->ZoomOut());
    // Level 3 is the first one met from the end that is coarser than weeks over days; levels 4 to
    // 7 are passed over.
    EXPECT_EQ(pScale->GetCurrentZoomLevel(), 3);
    EXPECT_EQ(Labels(*pScale), "Months.L1/Weeks.L2");
}

TEST_F(GanttTimeScaleTest, EqualSecondsPerPixelAreNoZoomStep)
{
    // The week label needs 64 pixels for seven days, about 9 a day, so the day label decides the
    // scale in all of this test. A day of 19 pixels is 86400 / 19, about 4547 seconds a pixel.
    std::string text = kTwoUnits;
    text += "L1=%D#20#\n"; // 4320 s a pixel against the default 4547
    text += "[Unit2]\nID=Days2\nUnitLabel=D\nSpan=1D\nDefTopLabel=L0\nDefBottomLabel=L0\n"
            "L0=%D#19#\n"; // the same as the default days
    // Zoom levels are appended to the General section in file order.
    text.replace(text.find("Zoom0=Weeks#Days\n"), 17, "Zoom0=Weeks#Days\nZoom1=Weeks#Days2\n");
    auto pScale = Scale(Ini(text));
    ASSERT_EQ(pScale->GetLastError(), "");
    ASSERT_EQ(pScale->GetZoomLevels().size(), 2u);
    // Both levels have the same seconds per pixel as the current choice. If equality counted as a
    // step, zooming would swap labels without changing the scale.
    EXPECT_FALSE(pScale->CanZoomIn());
    EXPECT_FALSE(pScale->CanZoomOut());
    EXPECT_FALSE(pScale->ZoomIn());
    // At 20 pixels a day the scale is finer than both levels, so there is a way out but none in.
    ASSERT_TRUE(pScale->SelectBottomTier("Days", "L1"));
    EXPECT_FALSE(pScale->CanZoomIn());
    EXPECT_TRUE(pScale->CanZoomOut());
}

TEST_F(GanttTimeScaleTest, FitTakesTheWidestLevelThatFitsAndAlwaysRecordsItsStep)
{
    // The document is created before the scale and so destroyed after it, since the scale is given
    // only a raw pointer. The tests with a view declare it first for the same reason.
    auto pDocument = doctest::NewDocument();
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    auto pScale = Scale(ShippedIni());
    pScale->SetDocument(pDocument.get());
    pScale->SetChartWidth(800);
    pDocument->EnableUndo(true);

    // The cases run on one document in order, so whether a choice changed depends on the case
    // before it. A level fits if its steps plus one more stay within 800 pixels: 30 days give 31 *
    // 19 = 589, while six-hour steps would take 121 * 36 = 4356. For 400 years even half-years of
    // 24 pixels are far too wide, so the months of the previous case remain.
    const struct
    {
        double span;
        const char* labels;
        bool bChanged;
    } cases[] = {
        {3 * 86400.0, "Days.L3/Hours6.L0", true},              // 13 quarter days of 36 pixels
        {30 * 86400.0, "Weeks.L0/Days.L0", true},              // 31 days of 19
        {4 * 3600.0, "Hours.L1/Minutes15.L0", true},           // 17 quarter hours of 19
        {300 * 86400.0, "Quarters.L0/Months.L2", true},        // 11 months of 30
        {400 * 365 * 86400.0, "Quarters.L0/Months.L2", false}, // nothing fits: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        const int before = pDocument->GetUndoCount();
        pScale->FitToSpan(c.span);
        EXPECT_EQ(Labels(*pScale), c.labels);
        // Fitting leaves no current zoom level, so the next zoom step searches from the labels.
        EXPECT_EQ(pScale->GetCurrentZoomLevel(), -1);
        // A step is recorded only when the choice stored in the project changed.
        EXPECT_EQ(pDocument->GetUndoCount(), before + (c.bChanged ? 1 : 0));
        CStringArray steps;
        pDocument->GetUndoDescription(steps);
        ASSERT_GE(steps.GetSize(), 1);
        EXPECT_EQ(std::string(steps[0]), "Tier resolution changed");
    }

    // The project keeps the choice, and a scale reading it back gets the same tiers.
    EXPECT_EQ(pProject->GetTopTierUnitId(), "Quarters");
    EXPECT_EQ(pProject->GetBottomTierUnitId(), "Months");
    EXPECT_EQ(pProject->GetTopTierFormatId(), "L0");
    EXPECT_EQ(pProject->GetBottomTierFormatId(), "L2");
    // Changes the stored key behind the first scale's back, so the reader can only show L1 if it
    // takes its choice from the project.
    pProject->SetTopTierFormatId("L1");
    auto pReader = Scale(ShippedIni());
    pReader->SetDocument(pDocument.get());
    pReader->LoadTiersFromProject();
    EXPECT_EQ(Labels(*pReader), "Quarters.L1/Months.L2");
    // Months count as 30 days here, 2592000 seconds, and their label is 30 pixels wide. The reader
    // has this scale without a separate ApplyTiers call.
    EXPECT_DOUBLE_EQ(pReader->GetPixelsPerSecond(), 30.0 / 2592000);
}

TEST_F(GanttTimeScaleTest, TimesAndPixelsMeetAtTheViewStart)
{
    CGanttTestView view;
    const CTimeTask monday(2005, 5, 16, 0, 0, 0);
    view.SetTimes(monday, monday, CTimeTask(2005, 6, 30, 0, 0, 0));
    auto pScale = Scale(ShippedIni(), &view);
    pScale->SetTierHeight(14);
    pScale->ArrangeTiers();
    pScale->ApplyTiers(false);
    // Each tier takes its 14 pixels and one more, so the second begins at 15 and the header is 30
    // high.
    EXPECT_EQ(pScale->GetHeaderHeight(), 30);
    EXPECT_EQ(pScale->GetTier(1)->m_Rect.Y, 15);
    EXPECT_EQ(pScale->GetTier(2), nullptr);
    EXPECT_EQ(pScale->GetStepWidth(), 19);

    bool bVisible = false;
    // Two and a half days at 19 pixels are 47.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(pScale->TimeToX(CTimeTask(2005, 5, 18, 12, 0, 0), &bVisible), 47);
    EXPECT_TRUE(bVisible);
    // July 18 is 63 days after the view start. The position is still computed exactly, and only
    // the flag tells that it is out of sight.
    EXPECT_EQ(pScale->TimeToX(CTimeTask(2005, 7, 18, 0, 0, 0), &bVisible), 63 * 19);
    EXPECT_FALSE(bVisible);
    // This overload takes its own origin instead of the view start. Measured from Sunday, Tuesday
    // is two days on, 2 * 19 = 38.
    EXPECT_EQ(pScale->TimeToX(CTimeTask(2005, 5, 17, 0, 0, 0), monday.GetTime() - 86400), 38);
    // One pixel later and a second on, as the chart reads a click.
    EXPECT_DOUBLE_EQ(pScale->XToTime(19).GetTime(), monday.GetTime() + 86401);
}

/// Where pictures for a person go: $NODARA_RENDER_DIR, else the temporary folder.
std::string GanttPictureFolder()
{
    // A variable that is set but empty counts as unset, so the pictures never go to a path
    // starting at the root.
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

// GDI+ saves through an encoder identified by its class id, so the installed encoders are searched
// for the PNG one by MIME type. Returns false if the list can't be read, there is no such encoder
// or saving fails. GDI+ must have been started before.
bool GanttSavePng(Gdiplus::Bitmap& bitmap, const std::string& path)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size is in bytes and covers more than count structures, because the strings they point
    // to lie in the same block. The buffer therefore has to live until the search is over.
    std::vector<BYTE> buffer(size);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
    const CStringW wide(path.c_str());
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            return bitmap.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
    return false;
}

TEST_F(GanttTimeScaleTest, TheHeaderInEachZoomLevelAsPictures)
{
    auto pDocument = doctest::NewDocument();
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    CGanttTestView view;
    // A Friday afternoon: the view starts inside a step, weekends and nights fall in view.
    const CTimeTask start(2005, 12, 30, 15, 0, 0);
    view.SetTimes(start, start, CTimeTask(2007, 3, 1, 0, 0, 0));
    auto pScale = Scale(ShippedIni(), &view);
    pScale->SetDocument(pDocument.get());
    pScale->SetTierHeight(14);
    pScale->SetChartWidth(640);
    pScale->ArrangeTiers();

    const auto& levels = pScale->GetZoomLevels();
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        // SetCurrentLabels only makes the choice; the tiers and the header follow with ApplyTiers,
        // so drawing before it would show the level before.
        pScale->SetCurrentLabels(levels[i].pTop, levels[i].pBottom);
        pScale->ApplyTiers(false);
        // Ten rows more than the header, so that drawing beyond its lower edge can be noticed.
        Gdiplus::Bitmap bitmap(640, pScale->GetHeaderHeight() + 10, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner block ends the Graphics before pixels are read, as its destruction
            // completes any drawing still pending on the bitmap.
            Gdiplus::Graphics graphics(&bitmap);
            // A new bitmap with alpha starts as transparent black, which would count as dark
            // everywhere and fail the check of the page below.
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            pScale->DrawHeader(graphics);
        }
        // The top tier's dark band, the closing line under the header, the page below.
        const auto brightness = [&bitmap](int x, int y) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            return (c.GetR() + c.GetG() + c.GetB()) / 3;
        };
        // Row 8 runs through the middle of the top tier. Light text and separators cross it, so
        // only more than half of its 640 pixels have to be dark.
        int dark = 0;
        for (int x = 0; x < 640; ++x)
            dark += brightness(x, 8) < 0x80 ? 1 : 0;
        EXPECT_GT(dark, 320);
        EXPECT_LT(brightness(320, pScale->GetHeaderHeight() - 1), 0x80);
        EXPECT_EQ(brightness(320, pScale->GetHeaderHeight() + 5), 0xFF);
        // The index keeps names apart when two levels share a bottom unit; the last level gives
        // "gantt-header-7-Minutes15.png".
        const std::string name = "gantt-header-" + std::to_string(i) + "-"
                                 + levels[i].pBottom->m_pUnit->m_strId.GetString() + ".png";
        EXPECT_TRUE(GanttSavePng(bitmap, GanttPictureFolder() + "/" + name));
    }
}

/// Four units: months over weeks or days, a unit whose bottom list names one the file lacks,
/// weeks with two labels, and days that are only ever a bottom tier.
constexpr const char* kTierUnits = "[General]\n"
                                   "DefaultTopUnit=Weeks\n"
                                   "[Unit0]\n"
                                   "ID=Months\nUnitLabel=Months\nSpan=1M\nBottomTiers=Weeks,Days\n"
                                   "DefBottomTier=Days\nDefTopLabel=L0\nDefBottomLabel=L0\n"
                                   "L0=%MF#40#January\n"
                                   "[Unit1]\n"
                                   "ID=Broken\nUnitLabel=Broken\nSpan=1Y\n"
                                   "BottomTiers=Days,Bogus,Weeks\nDefBottomTier=Days\n"
                                   "DefTopLabel=L0\nDefBottomLabel=L0\nL0=%Y#40#2007\n"
                                   "[Unit2]\n"
                                   "ID=Weeks\nUnitLabel=Weeks\nSpan=1W\nBottomTiers=Days\n"
                                   "DefBottomTier=Days\nDefTopLabel=L0\nDefBottomLabel=L0\n"
                                   "L0=%D %M1#64#28 Jan\nL1=W%W#40#W4\n"
                                   "[Unit3]\n"
                                   "ID=Days\nUnitLabel=Days\nSpan=1D\n"
                                   "DefTopLabel=L0\nDefBottomLabel=L0\n"
                                   "L0=%D4#19#M, T\nL1=%D#19#28\n";

// Makes the protected OnOK callable, so a test can confirm the dialog without a modal loop.
class TierResolutionDlgUnderTest : public CTierResolutionDlg
{
public:
    using CTierResolutionDlg::CTierResolutionDlg;
    using CTierResolutionDlg::OnOK;

    /// The entries of a list as "a|*b|c", the selected one starred.
    std::string Entries(int nID)
    {
        auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
        std::string entries;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString text;
            pCombo->GetLBText(i, text);
            entries += std::string(i ? "|" : "") + (pCombo->GetCurSel() == i ? "*" : "")
                       + text.GetString();
        }
        return entries;
    }
    /// Picks an entry as a person does: the list changes its selection and tells the dialog.
    void Pick(int nID, int index)
    {
        auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
        // SetCurSel doesn't notify the parent, so the message has to be sent by hand. SendMessage
        // returns only after the dialog has handled it, and the dependent lists can be read at
        // once.
        pCombo->SetCurSel(index);
        SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
    }
};

TEST_F(GanttTimeScaleTest, TheTierDialogOffersTheUnitsAndLabelsOfTheFile)
{
    auto pScale = Scale(Ini(kTierUnits));
    ASSERT_EQ(pScale->GetLastError(), "");
    // Both labels are set to something other than the defaults, so the starred entries below show
    // that the dialog opens with the current choice of the scale.
    ASSERT_TRUE(pScale->SelectTopTier("Weeks", "L1"));
    ASSERT_TRUE(pScale->SelectBottomTier("Days", "L1"));
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);

    {
        TierResolutionDlgUnderTest dialog(pScale.get(), &owner);
        ASSERT_TRUE(dialog.Create(IDD_TIER_RESOLUTION, &owner));
        // Days has no bottom tiers of its own: it is offered only under another unit.
        EXPECT_EQ(dialog.Entries(IDC_TIER_TOP_UNITS), "Months|Broken|*Weeks");
        EXPECT_EQ(dialog.Entries(IDC_TIER_TOP_LABELS), "28 Jan|*W4");
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_UNITS), "*Days");
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_LABELS), "M, T|*28");

        // Another top unit brings its bottom units and both defaults.
        dialog.Pick(IDC_TIER_TOP_UNITS, 0);
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_UNITS), "Weeks|*Days");
        EXPECT_EQ(dialog.Entries(IDC_TIER_TOP_LABELS), "*January");
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_LABELS), "*M, T|28");
        // Picks Weeks as the bottom unit, which replaces the label list with that of weeks and
        // goes back to its default label.
        dialog.Pick(IDC_TIER_BOTTOM_UNITS, 0);
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_LABELS), "*28 Jan|W4");
        dialog.Pick(IDC_TIER_BOTTOM_LABELS, 1);
        // The picks so far changed only the dialog's lists; the check below looks at what
        // confirming hands to the scale.
        dialog.OnOK();
        EXPECT_EQ(Labels(*pScale), "Months.L0/Weeks.L1");
        // Create makes a modeless dialog, so its window has to be destroyed explicitly, and before
        // the object leaves its scope.
        dialog.DestroyWindow();
    }
    {
        // A bottom list naming an unknown unit ends there; the rest of the dialog stays as it
        // was, and OK without a bottom unit leaves the tiers alone.
        TierResolutionDlgUnderTest dialog(pScale.get(), &owner);
        ASSERT_TRUE(dialog.Create(IDD_TIER_RESOLUTION, &owner));
        EXPECT_EQ(dialog.Entries(IDC_TIER_TOP_UNITS), "*Months|Broken|Weeks");
        dialog.Pick(IDC_TIER_TOP_UNITS, 1);
        // Days was added before "Bogus" stopped the list, Weeks after it was not, and the missing
        // star shows that no bottom unit got selected. The label lists still belong to months and
        // weeks.
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_UNITS), "Days");
        EXPECT_EQ(dialog.Entries(IDC_TIER_TOP_LABELS), "*January");
        EXPECT_EQ(dialog.Entries(IDC_TIER_BOTTOM_LABELS), "28 Jan|*W4");
        dialog.OnOK();
        EXPECT_EQ(Labels(*pScale), "Months.L0/Weeks.L1");
        dialog.DestroyWindow();
    }
    {
        TierResolutionDlgUnderTest dialog(pScale.get(), &owner);
        ASSERT_TRUE(dialog.Create(IDD_TIER_RESOLUTION, &owner));
        auto* pCombo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_TIER_TOP_UNITS));
        // Entries are found by the unit pointer stored with them, not by their text, so the
        // pointers must come from the same scale the dialog was opened on.
        const CGanttUnit* pWeeks = pScale->FindUnit("Weeks");
        const CGanttUnit* pDays = pScale->FindUnit("Days");
        EXPECT_TRUE(CTierResolutionDlg::SelectItemByData(pCombo, pWeeks));
        EXPECT_EQ(pCombo->GetCurSel(), 2);
        // Days exists as a unit but isn't offered as a top tier. This and the null arguments must
        // fail without moving the selection, which the last check confirms is still at Weeks,
        // index 2.
        EXPECT_FALSE(CTierResolutionDlg::SelectItemByData(pCombo, pDays));
        EXPECT_FALSE(CTierResolutionDlg::SelectItemByData(pCombo, nullptr));
        EXPECT_FALSE(CTierResolutionDlg::SelectItemByData(nullptr, pWeeks));
        EXPECT_EQ(pCombo->GetCurSel(), 2);
        dialog.DestroyWindow();
    }
    // The owner goes last, because destroying it would take any dialog window it still owns along
    // with it.
    owner.DestroyWindow();
}

} // namespace
