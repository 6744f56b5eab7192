/*
 * Drives plans through the exchange with Microsoft Project in both directions: out through the
 * export stylesheet and the automated application, and back in through the Project XML import. The
 * fixture installs the import filters, points the temporary folder at the test's own folder and
 * builds a sample plan. Helpers flatten a map into text lines, so a round trip is judged by
 * comparing two lists. The running application, the registered COM class, TMPDIR and the loaded
 * filters belong to the process and not to a single document. Tests therefore quit the application
 * where a step needs a fresh start, and clear the recorded message texts before they count new
 * ones.
 */
#include "tasks/MSProject.h"

#include "../document/TestMap.h"
#include "app/MapCommands.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFilterEntry.h"
#include "exchange/XMLMapImport.h"
#include "stock/StockMaps.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Calendar.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/HumanResource.h>
#include <NdBase/Node.h>
#include <NdBase/ResourceBase.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/WeekDay.h>

#include <comdef.h>
#include <msproject.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

// The trailing slash matters, because folder and file names are appended to this string directly.
const std::string kInstalled = std::string(NODARA_TEST_DATA) + "/../../res/xml/";

/// The project application of this process, if one runs.
CComPtr<IDispatch> RunningProject()
{
    // The lookup goes through the COM table of active objects, which yields IUnknown, so a second
    // query is needed for the interface the calls use. When nothing is registered there,
    // pApplication stays null and that null is the answer.
    CComPtr<IUnknown> pUnknown;
    CComPtr<IDispatch> pApplication;
    if (SUCCEEDED(GetActiveObject(CLSID_MSProjectApplication, nullptr, &pUnknown)))
        pUnknown->QueryInterface(IID__MSProject, reinterpret_cast<void**>(&pApplication.p));
    return pApplication;
}

// Does nothing when no application runs, so tests and the fixture's destructor can call it without
// checking first.
void QuitRunningProject()
{
    if (CComPtr<IDispatch> pApplication = RunningProject())
        CMSProject::Call(pApplication, platform::kProjectIdQuit, DISPATCH_METHOD, {CComVariant(2)});
}

/// Starts the application as a person would, outside the program.
CComPtr<IDispatch> StartProject()
{
    CComPtr<IDispatch> pApplication;
    // A failed start is recorded as a test failure but does not stop the caller, which then gets a
    // null pointer.
    EXPECT_EQ(CoCreateInstance(CLSID_MSProjectApplication, nullptr, CLSCTX_ALL, IID__MSProject,
                               reinterpret_cast<void**>(&pApplication.p)),
              S_OK);
    return pApplication;
}

void OpenInProject(IDispatch* pApplication, const std::string& path)
{
    std::vector<CComVariant> args = {CComVariant(path.c_str())};
    // The arguments are positional: the path comes first and 15 placeholders marked as omitted
    // follow, which makes 16 in total.
    args.insert(args.end(), 15, CMSProject::Omitted());
    CMSProject::Call(pApplication, platform::kProjectIdFileOpen, DISPATCH_METHOD, args);
}

int OpenProjectCount(IDispatch* pApplication)
{
    // The count takes two calls, first for the collection and then for its size. This variant owns
    // the collection, so it has to live until the second call has used its pdispVal.
    CComVariant projects =
        CMSProject::Call(pApplication, platform::kProjectIdProjects, DISPATCH_PROPERTYGET);
    CComVariant count =
        CMSProject::Call(projects.pdispVal, platform::kProjectIdCount, DISPATCH_PROPERTYGET);
    // A result of another type gives -1, which can match neither of the counts the tests expect, 0
    // and 1.
    return count.vt == VT_I4 ? static_cast<int>(count.lVal) : -1;
}

/// A holder whose start of the application fails without a word, as a failed run does.
class CSilentlyFailingProject : public CMSProject
{
public:
    // Returns a plain false and throws nothing, so the import has to produce a message by itself.
    bool Connect() override { return false; }
};

/// A writer whose date is fixed, for a file to compare.
class CDatedExport : public CXMLExport
{
public:
    using CXMLExport::CXMLExport;

protected:
    CString CurrentDateText() const override { return "2026-12-14"; }
};

/// Everything the exchange keeps of a branch, one line each, in outline order.
void DescribeBranches(CBaseNode* pParent, int level, std::vector<std::string>& lines)
{
    for (CBaseNode* pNode : pParent->GetSubNodes()) {
        // One space per level, so the children of the node first passed in start at column 0 when
        // level is 0. The expected outlines in the tests use the same indentation.
        std::string line(static_cast<size_t>(level), ' ');
        // A node that is no CNode adds no name, and its line then starts with the word "priority"
        // after the indentation.
        if (auto* pNamed = dynamic_cast<CNode*>(pNode))
            line += pNamed->GetName().GetString();
        // The outline tests cut their lines at " priority", so this word has to stay directly
        // behind the name.
        line += " priority " + std::to_string(pNode->GetPriority()) + " done "
                + std::to_string(pNode->GetPercentComplete());
        if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo())) {
            // Duration and display format are written separately: two tasks of equal length shown
            // in different units give different lines.
            line += std::string(" ") + CXMLExport::DateTimeText(pTask->GetStartTime()).GetString()
                    + " to " + CXMLExport::DateTimeText(pTask->GetEndTime()).GetString()
                    + " lasting " + std::to_string(pTask->GetDuration().GetTotalSeconds())
                    + " format " + std::to_string(pTask->GetDurationFormat())
                    + (pTask->GetMileStone() ? " milestone" : "");
            // Links are described by the predecessor's name and not by a number, because the
            // numbers may differ between two maps that hold the same plan.
            for (CTaskRelation* pLink : pTask->GetPredecessors()) {
                line += std::string(" after ") + pLink->GetPredecessorTask()->GetName().GetString()
                        + " type " + std::to_string(pLink->GetLinkType()) + " lag "
                        + std::to_string(pLink->GetDuration().GetSpan()) + " format "
                        + std::to_string(pLink->GetDurationFormat());
            }
        } else {
            // Reached both when the node has no time information and when it has some of another
            // type.
            line += " no task";
        }
        for (CResourceBase* pResource : pNode->GetResources())
            line += std::string(" by ") + pResource->GetName().GetString();
        // The parent's line is stored before the recursion, which puts a branch ahead of its
        // children as in an outline.
        lines.push_back(line);
        DescribeBranches(pNode, level + 1, lines);
    }
}

std::vector<std::string> Describe(CMindMapDoc& document)
{
    std::vector<std::string> lines;
    // The root itself gets no line; its direct children stand at level 0. A document whose root is
    // no CBaseNode gives an empty list.
    if (auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode()))
        DescribeBranches(pRoot, 0, lines);
    return lines;
}

// Sets up process-wide state in the constructor and puts it back in the destructor: the resource
// handle, the filter list and TMPDIR. The destructor also quits an application that a test has
// left running, so the next test does not attach to it.
class MSProjectTest : public doctest::DocumentTest
{
protected:
    MSProjectTest()
        : m_filterFolder(std::string(XmlFilterFolder(true)))
    {
        // The old handle is kept for the destructor; resources are then looked up in the test
        // executable itself, which is what a null module name stands for.
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        std::filesystem::create_directories(m_filterFolder);
        // The filter files have to be in place before the filters are loaded below. Overwriting
        // lets the setup succeed when an earlier run left copies behind.
        for (const char* name : {"filters.ini", "Project XML.xsl"})
            std::filesystem::copy_file(kInstalled + "Import/" + name, m_filterFolder + name,
                                       std::filesystem::copy_options::overwrite_existing);
        LoadXmlFilters(false);
        LoadXmlFilters(true);
        const char* temp = std::getenv("TMPDIR");
        // An unset variable and an empty one are both kept as an empty string, and the destructor
        // unsets TMPDIR for both.
        m_oldTemp = temp ? temp : "";
        // With the temporary folder equal to the test folder, the import's intermediate files
        // appear under Path(), where tests can check that they are gone.
        setenv("TMPDIR", m_folder.c_str(), 1);
    }

    ~MSProjectTest() override
    {
        QuitRunningProject();
        // The folder name ends in a separator, so the first parent_path only drops that and the
        // second goes up a level: "/a/b/" becomes "/a/b" and then "/a". What is removed is thus
        // the folder above the filters, with everything in it.
        std::filesystem::remove_all(
            std::filesystem::path(m_filterFolder).parent_path().parent_path());
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        // Loading again after the folder is gone keeps the filters of this test from staying in
        // the process.
        LoadXmlFilters(false);
        AfxSetResourceHandle(m_hPrevious);
    }

    /// Three phases of two tasks each, with links of the four kinds, resources and a holiday.
    std::unique_ptr<CMindMapDoc> BuildPlan()
    {
        auto pDocument = doctest::NewDocument();
        // Three main branches with two subbranches each give the six tasks that the index tables
        // below refer to.
        doctest::BuildMap(*pDocument, 3, 2);
        auto* pProject =
            pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
        pDocument->SetTimeType(pProject);
        EXPECT_TRUE(pProject->CreateCalendar("Standard", nullptr));
        // 2 March 2026 is a Monday, so the plan starts at the beginning of a working week.
        pProject->SetProjectStartDate(CTimeTask(2026, 3, 2, 0, 0, 0));
        // Gives Saturday one working period, which the round trip looks for as a list of size 1.
        pProject->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(9, 0, 13, 0);
        auto* pHoliday = pProject->GetPOM()->CreateTypedObject<CWeekDay>();
        pHoliday->SetDayType(DT_EXCEPTION);
        // 11 March 2026 is a Wednesday. The exception gets no working times, so the day is off,
        // while the import test expects the Thursday after it to be a working day.
        pHoliday->SetTime(CTimeTask(2026, 3, 11, 0, 0, 0).GetTime());
        EXPECT_TRUE(pProject->AddDay(pHoliday));
        auto* pAnna = dynamic_cast<CHumanResource*>(pDocument->CreateResource("Anna", RT_HUMAN));
        pAnna->SetEmail("anna@example.org");
        CResourceBase* pCrane = pDocument->CreateResource("Crane", RT_MATERIAL);

        auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
        std::vector<CTaskTimeInfo*> tasks;
        for (CBaseNode* pMain : pRoot->GetSubNodes()) {
            // The phases get time information too but are not collected. The vector holds the
            // subtasks in outline order: 0 and 1 belong to the first phase, 2 and 3 to the second,
            // 4 and 5 to the third.
            pProject->CreateTimeInfo(pMain);
            for (CBaseNode* pSub : pMain->GetSubNodes())
                tasks.push_back(dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub)));
        }
        const CDurationFormatter formatter;
        const double days[] = {2, 3, 1.5, 4, 0, 2};
        for (size_t i = 0; i < tasks.size(); ++i) {
            // The format has to be set before the duration, because the conversion reads it back
            // to interpret the number. Task 3 thus gets 4 elapsed days, where task 0 gets 2
            // ordinary ones.
            tasks[i]->SetDurationFormat(i == 3 ? DF_ELAPSED_DAYS : DF_DAYS, false);
            tasks[i]->SetDuration(
                formatter.UnitsToSpan(days[i], tasks[i]->GetDurationFormat(), pProject), false);
        }
        // Task 4 is the one with a duration of 0 in the table, and the only task of the plan
        // flagged as a milestone; a later test counts on that.
        tasks[4]->SetMileStone(true);
        struct LinkCase
        {
            // Both are indexes into the tasks vector: the first names the task that waits, the
            // second its predecessor.
            size_t task, after;
            LinkType type;
            double lag;
            int format;
        };
        // The links form a chain from task 0 to task 5. Between them they cover the four link
        // types, a negative lag, a lag of zero and lags in days, hours and percent. The second
        // row, for instance, ties the start of task 2 to the start of task 1 with a lag of 4
        // hours.
        const LinkCase links[] = {{1, 0, LT_FINISH_TO_START, 1, DF_DAYS},
                                  {2, 1, LT_START_TO_START, 4, DF_HOURS},
                                  {3, 2, LT_FINISH_TO_FINISH, -0.5, DF_DAYS},
                                  {4, 3, LT_START_TO_FINISH, 0, DF_DAYS},
                                  {5, 4, LT_FINISH_TO_START, 50, DF_PERCENT}};
        for (const LinkCase& link : links) {
            CTaskRelation* pLink =
                tasks[link.task]->AddPredecessorTask(tasks[link.after], link.type);
            EXPECT_NE(pLink, nullptr);
            // The lag is converted in the link's own unit, and the same unit is stored with it, so
            // the number shown stays 4 hours and does not turn into a fraction of a day.
            pLink->SetDuration(formatter.UnitsToSpan(link.lag, link.format, pProject));
            pLink->SetDurationFormat(static_cast<DurationFormat>(link.format));
        }
        CBaseNode* pFirst =
            tasks[0]->GetOwner() ? dynamic_cast<CBaseNode*>(tasks[0]->GetOwner()) : nullptr;
        CBaseNode* pSecond = dynamic_cast<CBaseNode*>(tasks[1]->GetOwner());
        // Priorities and progress differ between the two tasks, so values that were swapped or
        // dropped on the way would show in the description.
        pFirst->SetPriority(900);
        pFirst->SetPercentComplete(100);
        pSecond->SetPriority(100);
        pSecond->SetPercentComplete(40);
        pFirst->AddResource(pAnna);
        // Anna works on two tasks while the crane is on one, which tests a shared resource and a
        // task with several resources.
        pSecond->AddResource(pAnna);
        pSecond->AddResource(pCrane);
        // Brings the plan up to date before a test describes or exports it; imported maps get the
        // same call before Describe.
        pDocument->UpdateDirtyObjects();
        return pDocument;
    }

    std::unique_ptr<CMindMapDoc> NewTarget()
    {
        auto pTarget = doctest::NewDocument();
        // The target starts with a central topic of its own. None of the expected outlines lists
        // it, so an import must replace it and not add to it.
        EXPECT_TRUE(stockmaps::BuildMindMap(*pTarget, "Central Topic", IDocumentView::VIEW_MAP));
        return pTarget;
    }

    /// Exports the plan through the application to plan.mpp.
    void ExportPlan(CMindMapDoc& document)
    {
        // The second path is the intermediate XML file. The application goes on running after this
        // object is gone, so tests that need a fresh start quit it themselves. A failed ASSERT
        // leaves just this helper, and the calling test continues.
        CMSProject project;
        ASSERT_TRUE(project.Export(document, Path("plan.mpp").c_str(), Path("nd~tmp.xml").c_str(),
                                   (kInstalled + "Export/Project XML.xsl").c_str()));
    }

    // Ends in a separator, so file names are appended to it without one.
    std::string m_filterFolder;
    // Empty means that the variable has to be unset again.
    std::string m_oldTemp;
    HINSTANCE m_hPrevious = nullptr;
};

// Checks the stylesheet's output alone, without the application, against a stored file.
TEST_F(MSProjectTest, TheSheetWritesTheProjectFile)
{
    auto pPlan = BuildPlan();
    CDatedExport writer(pPlan.get());
    ASSERT_TRUE(writer.ExportDocument(Path("plan.xml").c_str(),
                                      (kInstalled + "Export/Project XML.xsl").c_str()));
    const std::string written = ReadFile(Path("plan.xml"));
    // The check receives the raw bytes, so it has to recognise the UTF-16 output as well as plain
    // text.
    EXPECT_TRUE(platform::IsProjectXml(written.data(), written.size()));
    // The XML library saves a transformed document in UTF-16, as its declaration says; the
    // file to compare with is kept in UTF-8 to be readable.
    ASSERT_GE(written.size(), 2U);
    ASSERT_EQ(written.substr(0, 2), "\xFF\xFE");
    // The two bytes of the byte order mark are left out and the rest is counted in 16-bit units: a
    // file of 102 bytes gives 50. Copying the bytes avoids reading them through a pointer of
    // another type, and takes the machine to be little-endian like the file.
    std::u16string wide((written.size() - 2) / 2, u'\0');
    std::memcpy(wide.data(), written.data() + 2, wide.size() * 2);
    // A task's creation date is the day the test runs, and the map numbers its branches in an
    // order of its own; the round trip checks what the numbers link.
    const std::regex created("<CreateDate>[^<]*</CreateDate>|<(Predecessor|Task)?UID>[0-9]+<");
    const std::string expected =
        ReadFile(std::string(NODARA_TEST_DATA) + "/tasks/plan-project.xml");
    // Both texts lose the same pieces before the comparison. A creation date goes completely; of
    // "<TaskUID>12</TaskUID>" the match takes everything up to the second "<", which leaves
    // "/TaskUID>". An element that is missing on one side therefore still shows as a difference.
    EXPECT_EQ(std::regex_replace(platform::Utf8FromUtf16(wide), created, ""),
              std::regex_replace(expected, created, ""));
}

TEST_F(MSProjectTest, AnExportedPlanComesBackThroughTheImport)
{
    auto pPlan = BuildPlan();
    ExportPlan(*pPlan);
    // Unlike the stylesheet's direct output, the saved project file is searched as narrow text
    // without conversion.
    const std::string written = ReadFile(Path("plan.mpp"));
    EXPECT_TRUE(platform::IsProjectXml(written.data(), written.size()));
    // The project is named after the file the person chose, not the temporary one.
    EXPECT_NE(written.find("<Name>plan.mpp</Name>"), std::string::npos);
    // The export leaves the application running with the project, under its new name.
    CMSProject check;
    ASSERT_TRUE(check.Connect());
    // False means that this object attached to the instance the export had left and did not launch
    // another.
    EXPECT_FALSE(check.HasStarted());
    EXPECT_TRUE(check.IsProjectOpen(Path("plan.mpp").c_str()));

    auto pTarget = NewTarget();
    ASSERT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("plan.mpp").c_str()), 1);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
    pTarget->UpdateDirtyObjects();
    // One comparison covers names, priorities, progress, dates, durations, links, lags and
    // resource names. The checks below add what the description leaves out: the calendar, the
    // e-mail address and the resource type.
    EXPECT_EQ(Describe(*pTarget), Describe(*pPlan));
    // The temporary Project XML file is gone.
    EXPECT_FALSE(Exists(Path("plan.xml")));

    auto* pRead = dynamic_cast<CProjectBase*>(pTarget->GetProject());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetDefaultDay(DT_SATURDAY)->GetWorkingTimes().size(), 1U);
    EXPECT_FALSE(pRead->IsWorkingDay(CTimeTask(2026, 3, 11, 0, 0, 0)));
    EXPECT_TRUE(pRead->IsWorkingDay(CTimeTask(2026, 3, 12, 0, 0, 0)));
    ASSERT_EQ(pTarget->GetResources().size(), 2U);
    // Resources are expected in the order of their creation, Anna first and the crane last.
    auto* pAnna = dynamic_cast<CHumanResource*>(pTarget->GetResources().front());
    ASSERT_NE(pAnna, nullptr);
    EXPECT_EQ(pAnna->GetEmail(), "anna@example.org");
    EXPECT_EQ(pTarget->GetResources().back()->GetResourceType(), RT_MATERIAL);
}

// Whether the application ran and had the file open before the import, and what is left after.
TEST_F(MSProjectTest, TheImportLeavesTheApplicationAsItFoundIt)
{
    auto pPlan = BuildPlan();
    ExportPlan(*pPlan);
    // The export leaves the application running with the plan open, which would spoil the first
    // case.
    QuitRunningProject();
    const std::string plan = Path("plan.mpp");
    struct Case
    {
        const char* name;
        bool running;
        bool open;
    };
    // A case with open set needs running set too, because the file is opened through the pointer
    // that StartProject returns.
    for (const Case& c : {Case{"not running", false, false}, Case{"running", true, false},
                          Case{"running with the file", true, true}}) {
        SCOPED_TRACE(c.name);
        CComPtr<IDispatch> pPerson;
        if (c.running)
            pPerson = StartProject();
        if (c.open)
            OpenInProject(pPerson, plan);
        auto pTarget = NewTarget();
        EXPECT_EQ(CMapCommands::ImportMSProject(*pTarget, plan.c_str()), 1);
        CComPtr<IDispatch> pRunning = RunningProject();
        // In the first case the import must end the instance it started; in the other two it must
        // leave the person's instance alone.
        EXPECT_EQ(pRunning != nullptr, c.running);
        // A project that was open stays open (under the name of the XML file it was last
        // saved as, as the application renames a project it saves); one that was not is closed.
        if (pRunning)
            EXPECT_EQ(OpenProjectCount(pRunning), c.open ? 1 : 0);
        // Ends the instance of this case, so the next one starts from nothing running.
        QuitRunningProject();
    }
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

// The import stops at a failed connection with one message, instead of calling on.
TEST_F(MSProjectTest, WithoutTheApplicationTheImportSaysSoOnce)
{
    // A running instance could be attached to without the class being registered, so it has to go
    // first.
    QuitRunningProject();
    // The file exists and holds valid Project XML, so the failure comes from the missing
    // application and not from the file.
    WriteFile(Path("plan.mpp"),
              ReadFile(std::string(NODARA_TEST_DATA) + "/tasks/plan-project.xml"));
    auto pTarget = NewTarget();
    ASSERT_TRUE(platform::UnregisterComClass(CLSID_MSProjectApplication));
    // Neither 0 nor 1, so an import that throws before it returns cannot pass for a result.
    int result = -1;
    EXPECT_NO_THROW(result = CMapCommands::ImportMSProject(*pTarget, Path("plan.mpp").c_str()));
    // The class is registered again before the results are checked, since the registration is
    // shared by the whole process and later tests need it.
    platform::RegisterComClass(CLSID_MSProjectApplication, "MSProject.Application",
                               platform::CreateProjectApplication);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_boxes.m_texts, std::vector<std::string>{"Could not open Microsoft Project"});

    m_boxes.m_texts.clear();
    // The class is registered again by now, so the failure here comes from the override. It has to
    // lead to a different message than the missing application does.
    CSilentlyFailingProject silent;
    EXPECT_EQ(silent.Import(*pTarget, Path("plan.mpp").c_str()), 0);
    EXPECT_EQ(m_boxes.m_texts,
              std::vector<std::string>{"Import from Microsoft Project failed. This may be because "
                                       "Microsoft Project currently has a dialog box open."});
}

// The import's temporary copy goes to the temporary folder under the file's title; a file
// picked from there must not be taken for that copy and deleted.
// The outline comes from the levels: by the numbers where they agree with the levels, else by
// looking back for a task on a higher level.
TEST_F(MSProjectTest, TheImportNestsTasksByTheirOutlineLevels)
{
    // An empty level or number means that the element is left out of the file altogether. The last
    // member is raw XML for the end of the task and may be omitted from a row.
    struct Row
    {
        const char* name;
        const char* level;
        const char* number;
        bool null;
        const char* more = "";
    };
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> outline;
    };
    // The outline that several cases must reach by different ways; the leading spaces are the
    // levels.
    const std::vector<std::string> nested = {"A", " A1", " A2", "  A2a", "B"};
    // The cases set levels and numbers against each other. With disagreeing numbers, B has level 1
    // but number 1.3: the number would put it below A, the level keeps it beside A, and the level
    // wins. With a skipped level, A1 stands at level 3 directly after level 1 and becomes a child
    // of A. X, which has only the number 1.1, is placed under A by it. Where X also carries the
    // number 2, the same as B, the rows numbered 2.1 and 2.2 must still land under B.
    const Case cases[] = {
        {"as Project numbers them, under the project's summary",
         {{"Plan", "0", "0", false},
          {"A", "1", "1", false},
          {"A1", "2", "1.1", false},
          {"A2", "2", "1.2", false},
          {"A2a", "3", "1.2.1", false},
          {"B", "1", "2", false}},
         {"Plan", " A", "  A1", "  A2", "   A2a", " B"}},
        {"without numbers",
         {{"A", "1", "", false},
          {"A1", "2", "", false},
          {"A2", "2", "", false},
          {"A2a", "3", "", false},
          {"B", "1", "", false}},
         nested},
        {"numbers that disagree with the levels",
         {{"A", "1", "1", false},
          {"A1", "2", "1.1", false},
          {"A2", "2", "1.2", false},
          {"A2a", "3", "1.2.1", false},
          {"B", "1", "1.3", false}},
         nested},
        {"a level skipped",
         {{"A", "1", "1", false}, {"A1", "3", "1.1.1", false}, {"B", "1", "2", false}},
         {"A", " A1", "B"}},
        {"a blank row between tasks",
         {{"A", "1", "1", false},
          {"", "1", "2", true},
          {"B", "1", "3", false},
          {"B1", "2", "3.1", false}},
         {"A", "B", " B1"}},
        {"a task without a level, placed by its number",
         {{"A", "1", "1", false}, {"X", "", "1.1", false}, {"A1", "2", "1.2", false}},
         {"A", " X", " A1"}},
        {"a task with a second outline number",
         {{"X", "1", "1", false, "<OutlineNumber>2</OutlineNumber>"},
          {"B", "1", "2", false},
          {"B1", "2", "2.1", false},
          {"B1a", "3", "2.1.1", false},
          {"B2", "2", "2.2", false}},
         {"X", "B", " B1", "  B1a", " B2"}},
    };
    for (const Case& test : cases) {
        std::string file = "<?xml version=\"1.0\"?>\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/project\"><Tasks>";
        // Numbers count from 0 in the order of the rows, blank ones included, whether or not the
        // first row is a project summary.
        int uid = 0;
        for (const Row& row : test.rows) {
            // Names and extra content are inserted without escaping, so the tables must not use
            // markup characters in names.
            file +=
                "<Task><UID>" + std::to_string(uid++) + "</UID><Name>" + row.name + "</Name>"
                + (row.null ? "<IsNull>1</IsNull>" : "")
                + (*row.number ? std::string("<OutlineNumber>") + row.number + "</OutlineNumber>"
                               : "")
                + (*row.level ? std::string("<OutlineLevel>") + row.level + "</OutlineLevel>" : "")
                + row.more + "</Task>";
        }
        file += "</Tasks></Project>";
        WriteFile(Path("outline.xml"), file);
        auto pTarget = NewTarget();
        // Runs the stylesheet import directly, so the result does not depend on the application.
        ASSERT_TRUE(CXMLMapImport::Import(*pTarget, Path("outline.xml").c_str(),
                                          (kInstalled + "Import/Project XML.xsl").c_str()))
            << test.what;
        std::vector<std::string> lines;
        DescribeBranches(dynamic_cast<CBaseNode*>(pTarget->GetDocumentNode()), 0, lines);
        // Cuts the description after the name. Dates and priorities are of no interest here, and
        // the indentation in front is kept.
        for (std::string& line : lines)
            line = line.substr(0, line.find(" priority"));
        EXPECT_EQ(lines, test.outline) << test.what;
    }
}

/// A Project XML file of the tasks given, each a "<Task>" element's content, after the
/// project's own elements.
std::string ProjectXml(const std::vector<std::string>& tasks, const std::string& project = "")
{
    std::string file = "<?xml version=\"1.0\"?>\n<Project "
                       "xmlns=\"http://schemas.microsoft.com/project\">"
                       + project + "<Tasks>";
    for (const std::string& task : tasks)
        file += "<Task>" + task + "</Task>\n";
    return file + "</Tasks></Project>\n";
}

std::string Row(int uid, const std::string& name, const std::string& level,
                const std::string& more = "")
{
    // With an empty level the element is missing, which is not the same as a level of 0.
    // Additional content goes after the level, and nothing is escaped.
    return "<UID>" + std::to_string(uid) + "</UID><Name>" + name + "</Name>"
           + (level.empty() ? "" : "<OutlineLevel>" + level + "</OutlineLevel>") + more;
}

std::string BlankRow(int uid)
{
    // A blank row has no name and carries level 0 like a project summary, so the IsNull mark is
    // what tells the two apart.
    return "<UID>" + std::to_string(uid) + "</UID><IsNull>1</IsNull><OutlineLevel>0</OutlineLevel>";
}

/// The outline of the map, names only.
std::vector<std::string> Outline(CMindMapDoc& document)
{
    std::vector<std::string> lines;
    DescribeBranches(dynamic_cast<CBaseNode*>(document.GetDocumentNode()), 0, lines);
    for (std::string& line : lines)
        line = line.substr(0, line.find(" priority"));
    return lines;
}

// First line of the report; the tests append a line break and the single entries.
const char kReportHead[] = "The import changed or left out what it could not take as it was:";

// Blank rows (Project's empty lines) and tasks without a level: every task comes in under its
// parent, and the report says what was skipped or placed.
TEST_F(MSProjectTest, BlankRowsAndTasksWithoutALevelLoseNoTask)
{
    // The row at level 0 with the project's title, which is expected as the central topic and not
    // as a task.
    const std::string summary = Row(0, "House move", "0");
    struct Case
    {
        const char* what;
        std::vector<std::string> tasks;
        std::vector<std::string> outline;
        std::string report; // the lines after the head, empty for none
    };
    // In the third case Drive, at level 1, closes the three levels below Pack at once. Route jumps
    // from level 1 to 3 and becomes a child of Drive; Unpack, at level 2, is then a sibling of
    // Route and not its child. The last case shows the order of the fallbacks for a missing level:
    // the outline number, then the WBS code, then the first level.
    const Case cases[] = {
        {"a blank row in the middle",
         {summary, Row(1, "Pack", "1", "<OutlineNumber>1</OutlineNumber>"),
          Row(2, "Boxes", "2", "<OutlineNumber>1.1</OutlineNumber>"), BlankRow(3),
          Row(4, "Drive", "1", "<OutlineNumber>2</OutlineNumber>"),
          Row(5, "Unpack", "1", "<OutlineNumber>3</OutlineNumber>"),
          Row(6, "Lamps", "2", "<OutlineNumber>3.1</OutlineNumber>")},
         {"Pack", " Boxes", "Drive", "Unpack", " Lamps"},
         "Skipped 1 blank row."},
        {"blank rows at the end, without outline numbers",
         {summary, Row(1, "Pack", "1"), Row(2, "Boxes", "2"), Row(4, "Drive", "1"), BlankRow(7),
          BlankRow(8)},
         {"Pack", " Boxes", "Drive"},
         "Skipped 2 blank rows."},
        {"an outline without numbers that closes several levels at once and skips one",
         {summary, Row(1, "Pack", "1"), Row(2, "Boxes", "2"), Row(3, "Tape", "3"),
          Row(4, "Small", "4"), BlankRow(5), Row(6, "Drive", "1"), Row(7, "Route", "3"),
          Row(8, "Unpack", "2"), Row(9, "Lamps", "3")},
         {"Pack", " Boxes", "  Tape", "   Small", "Drive", " Route", " Unpack", "  Lamps"},
         "Skipped 1 blank row."},
        {"tasks without a level",
         {summary, Row(1, "Pack", "1", "<OutlineNumber>1</OutlineNumber>"),
          Row(2, "Boxes", "", "<OutlineNumber>1.1</OutlineNumber>"),
          Row(3, "Tape", "", "<WBS>1.2</WBS>"), Row(4, "Drive", "")},
         {"Pack", " Boxes", " Tape", "Drive"},
         "Task 2 \"Boxes\" has no outline level: placed by its outline number 1.1.\n"
         "Task 3 \"Tape\" has no outline level: placed by its WBS code 1.2.\n"
         "Task 4 \"Drive\" has no outline level: placed on the first level."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_boxes.m_texts.clear();
        WriteFile(Path("plan.xml"), ProjectXml(test.tasks, "<Title>House move</Title>"));
        auto pTarget = NewTarget();
        ASSERT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("plan.xml").c_str()), 1);
        // The tasks under the project's summary row come in under one central topic.
        std::vector<std::string> outline{"House move"};
        // The expected outlines in the table start at the tasks, so they move one level down below
        // the central topic.
        for (const std::string& line : test.outline)
            outline.push_back(" " + line);
        EXPECT_EQ(Outline(*pTarget), outline);
        // One message box with a single text is expected, however many entries the report has. The
        // inner parentheses make a std::string first, as two plain character arrays cannot be
        // added.
        EXPECT_EQ(m_boxes.m_texts, std::vector<std::string>{kReportHead + ("\n" + test.report)});

        // What came in goes out and back unchanged, with nothing more to report.
        m_boxes.m_texts.clear();
        pTarget->UpdateDirtyObjects();
        ExportPlan(*pTarget);
        // The export leaves the application running, and the second import should open the written
        // file afresh.
        QuitRunningProject();
        auto pBack = NewTarget();
        ASSERT_EQ(CMapCommands::ImportMSProject(*pBack, Path("plan.mpp").c_str()), 1);
        EXPECT_EQ(Outline(*pBack), outline);
        // The blank rows were not written and the placed tasks now have proper levels, so nothing
        // is left to report.
        EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
    }
}

// What planning cannot keep as the file has it is changed or left out, each with the task's
// number and name in the report; what is written back is what came in.
TEST_F(MSProjectTest, WhatPlanningCannotKeepIsChangedAndReported)
{
    // Six characters more than the 1024 that a name may keep.
    const std::string longName(1030, 'n');
    // Most rows break one rule each. Drive has two links, one of an unknown type and one to a task
    // that does not exist. Loop A and Loop B wait for each other. Dates starts on 30 February and
    // finishes long before the supported years. Pack is in order and serves as the target of
    // Drive's link.
    const std::vector<std::string> tasks = {
        Row(0, "Plan", "0"),
        Row(1, "Pack", "1", "<Start>2026-03-02T08:00:00</Start><Duration>PT16H0M0S</Duration>"),
        Row(2, "Drive", "1",
            "<Start>2026-03-02T08:00:00</Start><Duration>PT8H0M0S</"
            "Duration><PredecessorLink><PredecessorUID>1</PredecessorUID>"
            "<Type>99</Type></PredecessorLink><PredecessorLink><PredecessorUID>42</PredecessorUID>"
            "</PredecessorLink>"),
        Row(3, "Loop A", "1",
            "<Start>2026-03-02T08:00:00</Start><PredecessorLink><PredecessorUID>4</"
            "PredecessorUID></PredecessorLink>"),
        Row(4, "Loop B", "1",
            "<Start>2026-03-02T08:00:00</Start><PredecessorLink><PredecessorUID>3</"
            "PredecessorUID></PredecessorLink>"),
        Row(5, "Dates", "1",
            "<Start>2026-02-30T08:00:00</Start><Finish>1970-01-02T17:00:00</Finish>"),
        Row(6, "Forever", "1",
            "<Start>2026-03-02T08:00:00</Start><Duration>PT999999999H0M0S</Duration>"),
        Row(7, longName, "1"),
    };
    WriteFile(Path("plan.xml"), ProjectXml(tasks));
    auto pTarget = NewTarget();
    ASSERT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("plan.xml").c_str()), 1);
    // The report shortens a long name to 60 characters and three dots, although the map keeps
    // 1024.
    const std::string shown = std::string(60, 'n') + "...";
    // The order of the entries is part of the check. What is wrong with a task's own values comes
    // in file order, including the unknown link type. Links that cannot be made follow after the
    // last task, since they can be judged only when the tasks are known. Of the loop just the
    // second link is dropped: Loop A may wait for task 4, and then task 4 can no longer wait for
    // task 3. The longest duration, 578544 hours, is 24106 days.
    const std::vector<std::string> expected = {
        std::string(kReportHead)
        + "\n"
          "Task 2 \"Drive\": the link to task 1 has the unknown type 99: read as finish-to-start.\n"
          "Task 5 \"Dates\": the start \"2026-02-30T08:00:00\" is not a date: left out.\n"
          "Task 5 \"Dates\": the finish 1970-01-02T17:00:00 lies outside the years 1984 to 2049: "
          "moved to 1984-01-01T00:00:00.\n"
          "Task 6 \"Forever\": the duration PT999999999H0M0S is longer than a plan can be: cut to "
          "PT578544H00M00S.\n"
          "Task 7 \""
        + shown
        + "\": the name was cut to 1024 characters.\n"
          "Task 2 \"Drive\": the link to task 42 was left out: there is no such task.\n"
          "Task 4 \"Loop B\": the link to task 3 was left out: it would close a loop, or tie a "
          "task to its own summary."};
    EXPECT_EQ(m_boxes.m_texts, expected);
    // The plan's tasks, all on the first level, stand under one central topic named like it.
    std::vector<std::string> lines = Describe(*pTarget);
    // The central topic and the seven tasks; index 2 is therefore Drive and index 7 the task with
    // the long name.
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(lines[0].substr(0, 5), "Plan ");
    EXPECT_NE(lines[2].find("after Pack type 1 "), std::string::npos) << lines[2];
    // 1026 characters are one space of indentation, the 1024 of the name and the space before
    // "priority". That last space proves that the name ends there.
    EXPECT_EQ(lines[7].substr(0, 1026), " " + std::string(1024, 'n') + " ");

    // Written back, no duration is negative and every link is one planning knows.
    m_boxes.m_texts.clear();
    pTarget->UpdateDirtyObjects();
    ExportPlan(*pTarget);
    const std::string written = ReadFile(Path("plan.mpp"));
    // "PT-" is how a negative duration would begin.
    EXPECT_EQ(written.find("PT-"), std::string::npos);
    EXPECT_NE(written.find("<Duration>PT578544H00M00S</Duration>"), std::string::npos);
    EXPECT_EQ(written.find("<Type>99</Type>"), std::string::npos);
    QuitRunningProject();
    auto pBack = NewTarget();
    ASSERT_EQ(CMapCommands::ImportMSProject(*pBack, Path("plan.mpp").c_str()), 1);
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
    pBack->UpdateDirtyObjects();
    // The comparison is with the corrected map and not with the file, so a second pass must change
    // nothing more.
    EXPECT_EQ(Describe(*pBack), Describe(*pTarget));
}

// The largest duration the engine holds goes out as the longest a plan can be, never as a
// negative number of hours.
TEST_F(MSProjectTest, TheLargestDurationIsWrittenAsTheLongestPlan)
{
    auto pPlan = BuildPlan();
    auto* pRoot = dynamic_cast<CBaseNode*>(pPlan->GetDocumentNode());
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(
        pRoot->GetSubNodes().front()->GetSubNodes().front()->GetTimeInfo());
    ASSERT_NE(pTask, nullptr);
    // Four times the largest int in hours, given in seconds. The conversion to double comes first,
    // so the product is not computed in int, where it would overflow.
    pTask->SetDuration(
        CTimeSpanTask(static_cast<double>(std::numeric_limits<int>::max()) * 3600.0 * 4), false);
    ExportPlan(*pPlan);
    const std::string written = ReadFile(Path("plan.mpp"));
    EXPECT_EQ(written.find("PT-"), std::string::npos);
    EXPECT_NE(written.find("<Duration>PT578544H00M00S</Duration>"), std::string::npos);
    // The text function itself sets no upper limit. 1e13 seconds are 2777777777 full hours, more
    // than a 32-bit int holds, and the remaining 2800 seconds are 46 minutes and 40 seconds.
    EXPECT_EQ(std::string(CXMLExport::DurationText(1e13)), "PT2777777777H46M40S");
}

// Files that are no Project XML are named, with what is wrong in words, and nothing is tried.
TEST_F(MSProjectTest, AFileThatIsNoProjectXmlIsNamedWithItsFault)
{
    // Well-formed XML with a foreign root element, so the fault lies in the content and not in the
    // syntax.
    WriteFile(Path("map.xml"), "<?xml version=\"1.0\"?>\n<Map><Topic>Budget</Topic></Map>\n");
    // The cut after 120 characters falls into the opening tag of the outline level: the
    // declaration and its line break take 22, the text up to the task's name brings it to 118, and
    // two more are "<O".
    WriteFile(Path("broken.xml"), ProjectXml({Row(1, "Pack", "1")}).substr(0, 120));
    auto pTarget = NewTarget();
    EXPECT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("map.xml").c_str()), 0);
    EXPECT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("broken.xml").c_str()), 0);
    // This file is never written, so opening it has to fail.
    EXPECT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("gone.mpp").c_str()), 0);
    ASSERT_EQ(m_boxes.m_texts.size(), 3U);
    EXPECT_EQ(m_boxes.m_texts[0], "Import from Microsoft Project failed: \"map.xml\": not a "
                                  "Project XML file: the root element is \"Map\".");
    // Searching backwards from position 0 tests whether the text starts with the phrase. The
    // parser's own wording behind it is left open.
    EXPECT_EQ(m_boxes.m_texts[1].rfind("Import from Microsoft Project failed: \"broken.xml\" is "
                                       "not well-formed XML: ",
                                       0),
              0U)
        << m_boxes.m_texts[1];
    EXPECT_NE(m_boxes.m_texts[1].find("(line 2, position "), std::string::npos)
        << m_boxes.m_texts[1];
    // The message gives the place of the error but must not quote the file's text.
    EXPECT_EQ(m_boxes.m_texts[1].find("<Task>"), std::string::npos) << m_boxes.m_texts[1];
    EXPECT_EQ(m_boxes.m_texts[2], "Import from Microsoft Project failed: \"gone.mpp\" cannot be "
                                  "read: No such file or directory.");
    // Nothing was handed to the application.
    EXPECT_EQ(RunningProject(), nullptr);

    // The XML import with the Project XML filter says the same of the file.
    m_boxes.m_texts.clear();
    EXPECT_EQ(CXMLMapImport::Import(*pTarget, Path("map.xml").c_str(),
                                    (m_filterFolder + "Project XML.xsl").c_str()),
              0);
    // The same fault is reported here without the sentence about Microsoft Project, because this
    // way in does not use it.
    EXPECT_EQ(m_boxes.m_texts, std::vector<std::string>{"\"map.xml\": not a Project XML file: "
                                                        "the root element is \"Map\"."});
}

// A list of tasks without an outline comes in under one central topic named like the project;
// durations are estimated only where the file says so; a task of no duration goes out as a
// milestone.
TEST_F(MSProjectTest, AFlatPlanGetsOneCentralTopicAndKeepsItsEstimates)
{
    struct Format
    {
        const char* task;
        int format; // the map's
    };
    // An estimated unit is the plain one plus 32, as 7 and 39 show. The Estimated element
    // overrides the format in both directions: 7 with 1 gives 39, and 39 with 0 gives 7. Without a
    // format the default 5 applies, and 53 comes back as 37, which is that default with 32 added.
    const Format formats[] = {
        {"<DurationFormat>7</DurationFormat>", 7},
        {"<DurationFormat>39</DurationFormat>", 39},
        {"", 5}, // the project's default unit, hours
        {"<DurationFormat>7</DurationFormat><Estimated>1</Estimated>", 39},
        {"<DurationFormat>39</DurationFormat><Estimated>0</Estimated>", 7},
        {"<DurationFormat>53</DurationFormat>", 37},
    };
    std::vector<std::string> tasks;
    int uid = 1;
    for (const Format& format : formats) {
        // The name is made in a statement of its own, because uid is incremented inside the call
        // below and the order in which arguments are evaluated is not fixed.
        const std::string name = "T" + std::to_string(uid);
        tasks.push_back(Row(uid++, name, "1",
                            "<Start>2026-03-02T08:00:00</Start><Duration>PT8H0M0S</Duration>"
                                + std::string(format.task)));
    }
    struct Case
    {
        const char* project;
        const char* central;
    };
    // The title comes before the file name, the file name loses its extension, and a fixed word
    // stands in when the project has neither.
    const Case cases[] = {{"<Name>move.mpp</Name><Title>House move</Title>", "House move"},
                          {"<Name>move.mpp</Name>", "move"},
                          {"", "Project"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.central);
        WriteFile(
            Path("flat.xml"),
            ProjectXml(tasks, test.project + std::string("<DurationFormat>5</DurationFormat>")));
        auto pTarget = NewTarget();
        ASSERT_EQ(CXMLMapImport::Import(*pTarget, Path("flat.xml").c_str(),
                                        (m_filterFolder + "Project XML.xsl").c_str()),
                  1);
        auto* pRoot = dynamic_cast<CBaseNode*>(pTarget->GetDocumentNode());
        ASSERT_EQ(pRoot->GetSubNodes().size(), 1U);
        CBaseNode* pCentral = pRoot->GetSubNodes().front();
        EXPECT_EQ(std::string(dynamic_cast<CNode*>(pCentral)->GetName()), test.central);
        // Stops the test when the counts differ, so the index into formats in the loop below stays
        // in range.
        ASSERT_EQ(pCentral->GetSubNodes().size(), std::size(formats));
        size_t i = 0;
        for (CBaseNode* pChild : pCentral->GetSubNodes()) {
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pChild->GetTimeInfo());
            ASSERT_NE(pTask, nullptr);
            EXPECT_EQ(static_cast<int>(pTask->GetDurationFormat()), formats[i].format)
                << formats[i].task;
            ++i;
        }
    }
    // None of the imports above may report anything: a missing unit or a missing title is filled
    // in without a message.
    EXPECT_TRUE(m_boxes.m_texts.empty());

    // A task made a milestone by its duration of nothing is one in the file.
    auto pPlan = BuildPlan();
    auto* pRoot = dynamic_cast<CBaseNode*>(pPlan->GetDocumentNode());
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(
        pRoot->GetSubNodes().front()->GetSubNodes().front()->GetTimeInfo());
    pTask->SetDuration(CTimeSpanTask(0.0), true);
    // A duration of nothing does not set the flag in the map, so the milestone found in the file
    // below has to come from the export.
    ASSERT_FALSE(pTask->GetMileStone());
    pPlan->UpdateDirtyObjects();
    ExportPlan(*pPlan);
    const std::string written = ReadFile(Path("plan.mpp"));
    size_t milestones = 0;
    for (size_t at = written.find("<Milestone>1<"); at != std::string::npos;
         at = written.find("<Milestone>1<", at + 1))
        ++milestones;
    // One is the flagged task 4 of the sample plan, the other the first task, whose duration was
    // just set to nothing.
    EXPECT_EQ(milestones, 2U);
}

TEST_F(MSProjectTest, AFileInTheTemporaryFolderSurvivesItsImport)
{
    auto pPlan = BuildPlan();
    ExportPlan(*pPlan);
    QuitRunningProject();
    const std::string written = ReadFile(Path("plan.mpp"));
    // The test folder is also the temporary folder, so this is the very name the import would use
    // for its copy of plan.mpp.
    WriteFile(Path("plan.xml"), written);
    EXPECT_EQ(std::string(CMSProject::ImportXmlPath(Path("plan.mpp").c_str())), Path("plan.xml"));
    // When the chosen file already has the name of the copy, "~1" is added to the title, and the
    // copy no longer meets the source.
    EXPECT_EQ(std::string(CMSProject::ImportXmlPath(Path("plan.xml").c_str())), Path("plan~1.xml"));

    auto pTarget = NewTarget();
    ASSERT_EQ(CMapCommands::ImportMSProject(*pTarget, Path("plan.xml").c_str()), 1);
    EXPECT_TRUE(m_boxes.m_texts.empty());
    pTarget->UpdateDirtyObjects();
    EXPECT_EQ(Describe(*pTarget), Describe(*pPlan));
    ASSERT_TRUE(Exists(Path("plan.xml")));
    // The source must be unchanged as well as present, which rules out that it was overwritten on
    // the way.
    EXPECT_EQ(ReadFile(Path("plan.xml")), written);
    EXPECT_FALSE(Exists(Path("plan~1.xml")));
}

TEST_F(MSProjectTest, ABinaryProjectFileFailsTheImportWithAnException)
{
    // The byte string ends before "data" is added, since a hexadecimal escape would otherwise take
    // the letters d and a as further digits.
    WriteFile(Path("binary.mpp"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "data");
    auto pTarget = NewTarget();
    // Unlike the faults found in XML files, this one leaves the import as a COM exception and no
    // message box is shown, so the caller has to handle it.
    EXPECT_THROW(CMapCommands::ImportMSProject(*pTarget, Path("binary.mpp").c_str()), _com_error);
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(MSProjectTest, TheInstalledVersionIsReadFromCurVer)
{
    // The version is the number after the last dot; a name without one counts as version 0.
    const std::pair<const char*, int> cases[] = {{"MSProject.Application.12", 12},
                                                 {"MSProject.Application.10", 10},
                                                 {"MSProject.Application.9", 9},
                                                 {"MSProject.Application", 0}};
    for (const auto& [value, version] : cases) {
        SCOPED_TRACE(value);
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer", REG_SZ, value,
                               static_cast<DWORD>(strlen(value))),
                  ERROR_SUCCESS);
        EXPECT_EQ(CMSProject::GetInstalledVersion(), version);
        // Versions up to 9 count as not available, so both 9 and the unnumbered 0 give false.
        EXPECT_EQ(CMSProject::IsProjectAvailable(), version > 9);
    }
    // The subkey goes first, because a key that still has subkeys cannot be deleted by this call.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "MSProject.Application");
    // Without the key the answer is -1, which keeps "not installed" apart from "installed without
    // a version number".
    EXPECT_EQ(CMSProject::GetInstalledVersion(), -1);
}

} // namespace
