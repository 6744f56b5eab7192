/*
 * Runs the export, import and synchronisation of tasks between a mind map and an iCalendar task
 * list, and checks both sides afterwards. The fixture points XDG_DATA_HOME at the test's folder,
 * where Tasks.ics plays the part of the Outlook task folder. A test writes that list, queues its
 * answers to the coming dialogs, runs a command or calls the importer or synchronizer directly,
 * and then reads the list back from disk. The answers must be queued before the command starts,
 * since a timer hands them out while the dialogs are open. Task and branch are tied together by
 * the branch's object id, kept in the task as NDid, and the synchronisation tests start from a map
 * already exported that way.
 */
#include "tasks/Outlook.h"

#include "../document/TestMap.h"
#include "TaskList.h"
#include "app/MapCommands.h"
#include "res/TasksRes.h"
#include "tasks/OutlookExport.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/OutlookImport.h"
#include "tasks/OutlookSynchronize.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchView.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>

#include <windows.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Answers the dialogs as they come, each by its caption.
std::deque<std::pair<std::string, std::function<void(HWND)>>> g_outlookScripts;

// Timer callback, reached through the message loop of an open modal dialog. It looks only at the
// front of the queue, so dialogs must come in the order in which they were expected.
void CALLBACK OutlookTestAnswer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hActive = GetActiveWindow();
    if (!hActive || g_outlookScripts.empty())
        return;
    char caption[256] = {};
    GetWindowTextA(hActive, caption, sizeof caption);
    // Another caption leaves the script in the queue, and the next tick tries again. This bridges
    // the time between two dialogs.
    if (g_outlookScripts.front().first != caption)
        return;
    // The script is taken out of the queue before it runs: pressing a button can pump messages and
    // let the timer in again, and by then the front must be the answer to the next dialog.
    auto script = std::move(g_outlookScripts.front().second);
    g_outlookScripts.pop_front();
    script(hActive);
}

// Sends the command a button click would send, with a zero notification code and no control
// handle. SendMessage returns once the dialog has handled it.
void OutlookTestPress(HWND hDialog, int nId)
{
    SendMessage(hDialog, WM_COMMAND, static_cast<WPARAM>(nId), 0);
}

/// One task of a list file, with its unknown lines as another program would write them.
std::string OutlookTestTodo(const std::string& uid, const std::string& lines)
{
    // The given lines go straight before END:VTODO, so they must end with their own line break.
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines
           + "END:VTODO\r\n";
}

/// The lines of a task in a list file, by its UID, unfolded.
std::map<std::string, std::string> OutlookTestFields(const std::string& text,
                                                     const std::string& uid)
{
    // First pass: cut the text into lines without their CR LF and undo the folding, so the second
    // pass sees whole properties.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A leading space or tab continues the line before and is itself dropped: "SUMMARY:Lo"
        // followed by " ng" becomes "SUMMARY:Long".
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        start = end + 1;
    }
    std::map<std::string, std::string> fields;
    bool bInside = false;
    std::map<std::string, std::string> current;
    for (const std::string& line : lines) {
        if (line == "BEGIN:VTODO") {
            bInside = true;
            current.clear();
        } else if (line == "END:VTODO") {
            bInside = false;
            // The UID is compared at the end of the task, so it may stand anywhere in it. If two
            // tasks share a UID the later one is returned, and without a match the result stays
            // empty.
            if (current["UID"] == uid)
                fields = current;
        } else if (bInside) {
            const size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            // Parameters are cut off the name: "DTSTART;VALUE=DATE:20260310" is stored as DTSTART
            // with the value 20260310. A line without a colon gets an empty value, and a repeated
            // name keeps its last value.
            name = name.substr(0, name.find(';'));
            current[name] = colon == std::string::npos ? "" : line.substr(colon + 1);
        }
    }
    return fields;
}

// Provides the task list folder, the dialog answers and the helpers for building maps. The
// environment is prepared in the constructor and restored in the destructor, so a derived fixture
// can use SetUp for its own purposes.
class OutlookTest : public doctest::DocumentTest
{
protected:
    OutlookTest()
    {
        m_hPrevious = AfxGetResourceHandle();
        // Dialog resources are taken from the test executable while the fixture lives; the
        // previous handle is put back at the end.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        const char* pOld = std::getenv("XDG_DATA_HOME");
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag tells a variable that was unset from one that was empty, so the destructor can
        // restore either state.
        m_oldData = pOld ? pOld : "";
        m_bHadData = pOld != nullptr;
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        std::filesystem::create_directories(m_folder / "tasks");
        // A timer without a window gets its id from the system, so the returned id has to be kept
        // for KillTimer.
        m_timer = SetTimer(nullptr, 0, 10, OutlookTestAnswer);
    }
    ~OutlookTest() override
    {
        // The timer stops before the queue is emptied. The queue is global, so scripts left by a
        // failed test would otherwise answer the dialogs of the next one.
        KillTimer(nullptr, m_timer);
        g_outlookScripts.clear();
        if (m_bHadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        AfxSetResourceHandle(m_hPrevious);
    }

    std::string ListPath() const { return (m_folder / "tasks" / "Tasks.ics").string(); }
    // Replaces the whole list; an empty argument gives a calendar without tasks. The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    void WriteList(const std::string& todos) const
    {
        std::ofstream(ListPath(), std::ios::binary)
            << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\n"
            << todos << "END:VCALENDAR\r\n";
    }
    // Opens the list anew on each call, so the result is what stands on disk and not what an
    // earlier reader remembered.
    std::vector<platform::office::TaskData> Tasks() const
    {
        platform::office::TaskList list(ListPath());
        std::string error;
        EXPECT_TRUE(list.Refresh(error)) << error;
        return list.GetTasks();
    }
    // Gives the branch id stored in the task, or an empty string for a task that carries no mark.
    static std::string NdId(const platform::office::TaskData& task)
    {
        for (const auto& [name, value] : task.userProperties)
            if (name == "NDid")
                return value;
        return std::string();
    }
    // Appends to the queue, so calls must be made in the order in which the dialogs will open, and
    // before the command that opens them.
    static void Expect(const char* pszCaption, std::function<void(HWND)> script)
    {
        g_outlookScripts.emplace_back(pszCaption, std::move(script));
    }
    /// The folder picker takes the first task list.
    static void ExpectPick()
    {
        Expect("Select Folder", [](HWND h) { OutlookTestPress(h, IDOK); });
    }

    /// A new last branch of pParent with that text.
    static CNode* NewBranch(CMindMapDoc& document, CBaseNode* pParent, const std::string& text)
    {
        auto* pRoot = dynamic_cast<CDocumentNode*>(document.GetDocumentNode());
        auto* pNode = dynamic_cast<CNode*>(pRoot->CreateNode(pParent));
        if (!pNode)
            return nullptr;
        // The node is created for its parent first and becomes a sub node of it through
        // InsertBack; the text is set once it is in place.
        pParent->InsertBack(pNode);
        SetText(pNode, text);
        return pNode;
    }
    static void SetText(CBaseNode* pNode, const std::string& text)
    {
        // A node that is no container, or has no text view, is left unchanged without a failure.
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text.c_str());
    }

    /// A project map: main topics "Main n" with dated sub tasks "Main n.m" from March 2026.
    std::unique_ptr<CMindMapDoc> BuildTaskMap(int nMain = 2, int nSub = 2)
    {
        auto pDocument = doctest::NewDocument();
        doctest::BuildMap(*pDocument, nMain, nSub);
        auto* pProject =
            pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
        pDocument->SetTimeType(pProject);
        pProject->SetProjectStartDate(CTimeTask(2026, 3, 2, 0, 0, 0));
        auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
        // The day runs on across the main topics. With two by two sub tasks the starts are 2, 4, 6
        // and 8 March at 8:00, and each task ends the day after at 17:00, so no two share a start
        // date.
        int day = 2;
        int nMainIndex = 0;
        for (CBaseNode* pMain : pRoot->GetSubNodes()) {
            ++nMainIndex;
            int nSubIndex = 0;
            for (CBaseNode* pSub : pMain->GetSubNodes()) {
                SetText(pSub,
                        "Main " + std::to_string(nMainIndex) + "." + std::to_string(++nSubIndex));
                CTimeInfo* pInfo = pSub->GetTimeInfo();
                pInfo->SetStartFormatResolution(2);
                pInfo->SetStartTime(CTimeTask(2026, 3, day, 8, 0, 0).GetTime(), true);
                pInfo->SetEndFormatResolution(2);
                pInfo->SetEndTime(CTimeTask(2026, 3, day + 1, 17, 0, 0).GetTime(), true);
                day += 2;
            }
        }
        pDocument->UpdateDirtyObjects();
        return pDocument;
    }
    // Indexes count from zero while the texts count from one: Sub(document, 0, 1) is "Main 1.2".
    // There is no range check, so the branch must exist.
    static CBaseNode* Sub(CMindMapDoc& document, int nMain, int nSub)
    {
        auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
        auto main = pRoot->GetSubNodes().begin();
        std::advance(main, nMain);
        auto sub = (*main)->GetSubNodes().begin();
        std::advance(sub, nSub);
        return *sub;
    }
    static std::string NameOf(CBaseNode* pNode)
    {
        auto* pNamed = dynamic_cast<CNode*>(pNode);
        return pNamed ? std::string(pNamed->GetName().GetString()) : std::string();
    }
    // Sends the command the way a menu would. The call comes back when the command is done,
    // including its modal dialogs, so results can be checked right after it.
    static void Run(CMindMapDoc& document, UINT nId)
    {
        CMapCommands commands([&document] { return &document; });
        commands.OnCmdMsg(nId, CN_COMMAND, nullptr, nullptr);
    }
    // Exports through the command with two answers queued: the folder picker first, then the
    // export dialog with the box for undated branches set as asked.
    void Export(CMindMapDoc& document, bool bIncludeWithoutDates = false)
    {
        ExpectPick();
        Expect("Microsoft Outlook Export", [bIncludeWithoutDates](HWND h) {
            CheckDlgButton(h, IDC_OUTLOOK_INCLUDE_UNDATED,
                           bIncludeWithoutDates ? BST_CHECKED : BST_UNCHECKED);
            OutlookTestPress(h, IDOK);
        });
        Run(document, ID_OUTLOOK_EXPORT);
        // An empty queue shows that both dialogs appeared and were answered.
        EXPECT_TRUE(g_outlookScripts.empty());
    }

    std::string m_oldData;
    bool m_bHadData = false;
    HINSTANCE m_hPrevious = nullptr;
    UINT_PTR m_timer = 0;
};

TEST_F(OutlookTest, TheExportWritesEachDatedLeafTaskMarkedWithItsBranch)
{
    auto pMap = BuildTaskMap(2, 2);
    // Importance follows the priority in three bands.
    Sub(*pMap, 0, 0)->SetPriority(250);
    // 250 and 251 lie on either side of the first limit and give importance 0 and 1; 751 gives 2.
    // The leaf's priority is not touched, and it is expected in the middle band.
    Sub(*pMap, 0, 1)->SetPriority(251);
    Sub(*pMap, 1, 0)->SetPriority(751);
    Sub(*pMap, 1, 1)->SetPercentComplete(40);
    // A sub task below "Main 2.2" makes that one a summary, which is left out.
    CBaseNode* pSummary = Sub(*pMap, 1, 1);
    CNode* pLeaf = NewBranch(*pMap, pSummary, "Leaf");
    ASSERT_NE(pLeaf, nullptr);
    CTimeInfo* pLeafInfo = pLeaf->GetTimeInfo();
    pLeafInfo->SetStartFormatResolution(2);
    pLeafInfo->SetStartTime(CTimeTask(2026, 4, 1, 8, 0, 0).GetTime(), true);
    pMap->UpdateDirtyObjects();

    WriteList("");
    Export(*pMap);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    // The person is told where the tasks went.
    const std::string head = "Export to Microsoft Outlook complete.\nThe tasks were written to ";
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the text.
    ASSERT_EQ(m_boxes.m_texts[0].rfind(head, 0), 0u) << m_boxes.m_texts[0];
    std::string file = m_boxes.m_texts[0].substr(head.size());
    ASSERT_FALSE(file.empty());
    // Drops the full stop that closes the sentence, leaving the bare path.
    file.pop_back();
    // Compares the files themselves, so a different spelling of the same path still passes.
    EXPECT_TRUE(std::filesystem::equivalent(file, ListPath())) << file;

    const auto tasks = Tasks();
    std::map<std::string, platform::office::TaskData> bySubject;
    for (const auto& task : tasks)
        bySubject[task.subject] = task;
    // The count alone would not show a summary that slipped through: four sub tasks, less "Main
    // 2.2", plus its leaf are four again. So the name is looked for as well.
    EXPECT_EQ(bySubject.count(NameOf(pSummary)), 0u);
    ASSERT_EQ(tasks.size(), 4u);
    const struct
    {
        CBaseNode* pNode;
        long importance;
    } cases[] = {{Sub(*pMap, 0, 0), 0}, {Sub(*pMap, 0, 1), 1}, {Sub(*pMap, 1, 0), 2}, {pLeaf, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.pNode));
        ASSERT_EQ(bySubject.count(NameOf(c.pNode)), 1u);
        const auto& task = bySubject[NameOf(c.pNode)];
        EXPECT_EQ(task.importance, c.importance);
        EXPECT_EQ(NdId(task), std::string(COutlook::IdText(c.pNode->GetObjectId()).GetString()));
        EXPECT_EQ(NdId(task).size(), 38u);
        // The map's time value is turned into an OLE date first, the form in which the task holds
        // its start.
        EXPECT_DOUBLE_EQ(task.startDate,
                         static_cast<DATE>(
                             CTimeTask(c.pNode->GetTimeInfo()->GetStartTime()).GetAsOleDateTime()));
    }

    ASSERT_TRUE(pMap->HasContainer("COutlookExportContainer"));
    auto* pContainer = COutlookExport::GetExportContainer(pMap.get());
    // The folder is remembered in the map, which is where a later synchronisation looks up its
    // path.
    EXPECT_EQ(std::string(pContainer->m_exportFolder.GetString()), "Personal Folders\\Tasks");
}

TEST_F(OutlookTest, TheTaskListHoldsEveryTaskByTheTimeTheExportSaysItIsComplete)
{
    auto pMap = BuildTaskMap(3, 40);
    WriteList("");
    size_t nWhenTold = 0;
    // The hook counts the tasks at the moment the message appears, not after the command has
    // returned, so tasks written after the message would be missing from the count. Three main
    // topics with 40 sub tasks make the 120 expected.
    platform::SetMessageBoxHook([&](HWND, const char*, const char*, UINT) {
        nWhenTold = Tasks().size();
        return IDOK;
    });
    Export(*pMap);
    EXPECT_EQ(nWhenTold, 120u);
}

TEST_F(OutlookTest, BranchesWithoutDatesGoOnlyWhenAskedForAndThenWithoutDates)
{
    // Each pass starts with a new map and an empty list, so the second count is not mixed with the
    // first.
    for (bool bInclude : {false, true}) {
        SCOPED_TRACE(bInclude);
        auto pMap = BuildTaskMap(1, 2);
        CTimeInfo* pInfo = Sub(*pMap, 0, 1)->GetTimeInfo();
        // A resolution of -1 on both ends takes the dates from "Main 1.2" and leaves "Main 1.1" as
        // the one dated branch: one task without the option, two with it.
        pInfo->SetStartFormatResolution(-1);
        pInfo->SetEndFormatResolution(-1);
        WriteList("");
        Export(*pMap, bInclude);
        const auto tasks = Tasks();
        ASSERT_EQ(tasks.size(), bInclude ? 2u : 1u);
        if (bInclude) {
            // The order of tasks in the list is not assumed; the undated one is found by its
            // subject.
            const auto& undated =
                tasks[0].subject == NameOf(Sub(*pMap, 0, 1)) ? tasks[0] : tasks[1];
            EXPECT_EQ(undated.startDate, platform::office::TaskData::kNoDate);
            EXPECT_EQ(undated.dueDate, platform::office::TaskData::kNoDate);
        }
    }
}

TEST_F(OutlookTest, TheImportMakesATasksBranchWithoutPrivateTasksAndKeepsDatesInRange)
{
    // Between them the four tasks cover both ends of the priority scale and a missing priority, an
    // escaped line break in a description, a date too far back, a property of another program and
    // a private task.
    WriteList(OutlookTestTodo("a@x", "SUMMARY:High\r\nPRIORITY:1\r\nDTSTART;VALUE=DATE:20260310\r\n"
                                     "DUE;VALUE=DATE:20260312\r\nPERCENT-COMPLETE:30\r\n"
                                     "DESCRIPTION:Line one\\nline two\r\nX-OTHER:kept\r\n")
              + OutlookTestTodo("b@x", "SUMMARY:Low\r\nPRIORITY:9\r\n"
                                       "DTSTART;VALUE=DATE:19700101\r\n")
              + OutlookTestTodo("c@x", "SUMMARY:Normal\r\n")
              + OutlookTestTodo("d@x", "SUMMARY:Secret\r\nCLASS:PRIVATE\r\n"));
    auto pMap = doctest::NewDocument();
    doctest::BuildMap(*pMap, 1, 0); // the template's central topic, which the import replaces
    pMap->SetTimeType(pMap->CreateTypedObject<CTimeTypeTaskManagement>("CTimeTypeTaskManagement"));
    ExpectPick();
    ASSERT_TRUE(CMapCommands::ImportOutlook(*pMap));

    auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
    ASSERT_EQ(pRoot->GetSubNodes().size(), 1u);
    CBaseNode* pTasks = *pRoot->GetSubNodes().begin();
    EXPECT_EQ(NameOf(pTasks), "Tasks");
    std::map<std::string, CBaseNode*> byName;
    for (CBaseNode* pNode : pTasks->GetSubNodes())
        byName[NameOf(pNode)] = pNode;
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName.count("Secret"), 0u);
    // The list counts priorities the other way round: 1 becomes 1000 in the map and 9 becomes 0. A
    // task without a priority lands in the middle at 500.
    EXPECT_EQ(byName["High"]->GetPriority(), 1000);
    EXPECT_EQ(byName["Low"]->GetPriority(), 0);
    EXPECT_EQ(byName["Normal"]->GetPriority(), 500);
    EXPECT_EQ(byName["High"]->GetPercentComplete(), 30);

    CTimeInfo* pHigh = byName["High"]->GetTimeInfo();
    ASSERT_NE(pHigh, nullptr);
    EXPECT_EQ(pHigh->GetStartFormatResolution(), 2);
    EXPECT_DOUBLE_EQ(pHigh->GetStartTime(), CTimeTask(2026, 3, 10, 0, 0, 0).GetTime());
    // A due date names a whole day, so the branch ends at the last second of 12 March, while the
    // start on 10 March is midnight.
    EXPECT_DOUBLE_EQ(pHigh->GetEndTime(), CTimeTask(2026, 3, 12, 23, 59, 59).GetTime());
    auto* pNote = dynamic_cast<CNode*>(byName["High"])->GetTextNote();
    ASSERT_NE(pNote, nullptr);
    // The backslash and n in the file have become a real line break in the note.
    EXPECT_EQ(std::string(pNote->GetText().GetString()), "Line one\nline two");
    // 1970 lies outside the task range: the branch keeps no date.
    CTimeInfo* pLow = byName["Low"]->GetTimeInfo();
    // No time info at all and a resolution of -1 both count as undated.
    EXPECT_TRUE(!pLow || pLow->GetStartFormatResolution() == -1);

    // Each task now names its branch; what the list had of its own stays.
    const std::string text = ReadFile(ListPath());
    // Read from the raw file this time, because the point is what the import wrote back and what
    // it left untouched.
    for (const char* uid : {"a@x", "b@x", "c@x"}) {
        const auto fields = OutlookTestFields(text, uid);
        ASSERT_TRUE(fields.count("X-NDID")) << uid;
        EXPECT_EQ(fields.at("X-NDID"),
                  COutlook::IdText(byName[fields.at("SUMMARY")]->GetObjectId()).GetString());
    }
    EXPECT_EQ(OutlookTestFields(text, "a@x").at("X-OTHER"), "kept");
    // The skipped private task has no branch, so it must not receive a mark either.
    EXPECT_EQ(OutlookTestFields(text, "d@x").count("X-NDID"), 0u);
    EXPECT_EQ(std::string(COutlookExport::GetExportContainer(pMap.get())->m_exportFolder),
              "Personal Folders\\Tasks");
}

/// A map exported once, then synchronised with the choices given.
class OutlookSyncTest : public OutlookTest
{
protected:
    // Afterwards the four sub tasks and the four tasks are matched through their ids, so whatever
    // a test changes is the one difference the synchronisation finds.
    void SetUp() override
    {
        m_pMap = BuildTaskMap(2, 2);
        WriteList("");
        Export(*m_pMap);
        ASSERT_EQ(Tasks().size(), 4u);
        m_pContainer = COutlookExport::GetExportContainer(m_pMap.get());
    }
    // Puts the choices into the map's container, where the dialog's choices also end up, and runs
    // the synchronizer without the dialog. The connection has to be made before the folder is
    // looked up; a folder not found gives false.
    bool Synchronize(int bMapWins, int nTaskAction, int nBranchAction)
    {
        m_pContainer->m_bMapWins = bMapWins;
        m_pContainer->m_nTaskAction = nTaskAction;
        m_pContainer->m_nBranchAction = nBranchAction;
        COutlookSynchronize synchronizer(m_pMap.get());
        EXPECT_TRUE(synchronizer.Connect());
        CComPtr<Outlook::MAPIFolder> pFolder =
            synchronizer.FindFolderByPath(m_pContainer->m_exportFolder);
        EXPECT_TRUE(pFolder);
        return pFolder && synchronizer.Synchronize(pFolder);
    }
    /// Appends a task another program wrote.
    void AddOutsideTask(const std::string& subject)
    {
        // The task is saved without an NDid, so the synchronisation sees it as one that exists in
        // the list alone.
        platform::office::TaskList list(ListPath());
        platform::office::TaskData task;
        task.subject = subject;
        std::string error;
        ASSERT_TRUE(list.SaveTask(task, error)) << error;
    }
    // Changes the subject of the first task with that name. The copy keeps its uid and its NDid,
    // so saving it updates the same task and it still belongs to its branch. A name not found
    // fails the test.
    void RenameTask(const std::string& from, const std::string& to)
    {
        platform::office::TaskList list(ListPath());
        std::string error;
        ASSERT_TRUE(list.Refresh(error));
        for (auto task : list.GetTasks()) {
            if (task.subject == from) {
                task.subject = to;
                ASSERT_TRUE(list.SaveTask(task, error)) << error;
                return;
            }
        }
        ADD_FAILURE() << from;
    }
    // Sorted, so that comparisons do not depend on the order in the file.
    std::vector<std::string> Subjects() const
    {
        std::vector<std::string> subjects;
        for (const auto& task : Tasks())
            subjects.push_back(task.subject);
        std::sort(subjects.begin(), subjects.end());
        return subjects;
    }
    // Names of the branches under one main topic, counted from zero, in map order.
    std::vector<std::string> Branches(int nMain)
    {
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pMap->GetDocumentNode());
        auto main = pRoot->GetSubNodes().begin();
        std::advance(main, nMain);
        std::vector<std::string> names;
        for (CBaseNode* pNode : (*main)->GetSubNodes())
            names.push_back(NameOf(pNode));
        return names;
    }

    std::unique_ptr<CMindMapDoc> m_pMap;
    // Belongs to the map in m_pMap. A test that exchanges the map has to fetch it again.
    COutlookExportContainer* m_pContainer = nullptr;
};

TEST_F(OutlookSyncTest, ATaskInBothTakesTheWinningSide)
{
    const std::string first = NameOf(Sub(*m_pMap, 0, 0));
    RenameTask(first, "Renamed outside");
    // First the map wins and the outside name is overwritten. Both actions are given too, but
    // every task has its branch here, so they have nothing to act on.
    ASSERT_TRUE(Synchronize(1, 2, 2));
    const std::vector<std::string> subjects = Subjects();
    EXPECT_EQ(std::count(subjects.begin(), subjects.end(), first), 1);
    EXPECT_EQ(NameOf(Sub(*m_pMap, 0, 0)), first);

    // The first run restored the old name in the list, so the task can be renamed from it again,
    // this time with the list winning.
    RenameTask(first, "Renamed outside");
    ASSERT_TRUE(Synchronize(0, 2, 2));
    EXPECT_EQ(NameOf(Sub(*m_pMap, 0, 0)), "Renamed outside");
    EXPECT_EQ(Tasks().size(), 4u);
}

TEST_F(OutlookSyncTest, EachActionForATaskOnlyInTheList)
{
    // Four exported tasks and the outside one make five. Ignoring leaves five, deleting brings
    // back four, and copying keeps five and adds a branch in the map.
    const struct
    {
        int action;
        size_t tasksAfter;
        bool bBranch;
    } cases[] = {{COutlookExportContainer::kIgnoreTask, 5, false},
                 {COutlookExportContainer::kDeleteTask, 4, false},
                 {COutlookExportContainer::kCopyTask, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        AddOutsideTask("Outside");
        ASSERT_TRUE(Synchronize(1, c.action, COutlookExportContainer::kIgnoreBranch));
        EXPECT_EQ(Tasks().size(), c.tasksAfter);
        const auto branches = Branches(0);
        EXPECT_EQ(std::count(branches.begin(), branches.end(), "Outside"), c.bBranch ? 1 : 0);
        // Clean up for the next case.
        platform::office::TaskList list(ListPath());
        std::string error;
        // The ignored task would still be there for the next case and upset its count. The copied
        // one stays on purpose, because the run after the loop needs it.
        for (const auto& task : Tasks())
            if (task.subject == "Outside" && c.action != COutlookExportContainer::kCopyTask)
                list.DeleteTask(task.uid, error);
    }
    // The copied one is now marked with its new branch: the next run matches it.
    ASSERT_TRUE(
        Synchronize(1, COutlookExportContainer::kCopyTask, COutlookExportContainer::kIgnoreBranch));
    // Still a single "Outside": a task that had not been marked would have been copied a second
    // time.
    const auto branches = Branches(0);
    EXPECT_EQ(std::count(branches.begin(), branches.end(), "Outside"), 1);
}

TEST_F(OutlookSyncTest, EachActionForABranchOnlyInTheMap)
{
    const struct
    {
        int action;
        size_t tasksAfter;
        size_t branchesAfter;
    } cases[] = {{COutlookExportContainer::kIgnoreBranch, 4, 3},
                 {COutlookExportContainer::kCopyBranch, 5, 3},
                 {COutlookExportContainer::kDeleteBranch, 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto pMap = BuildTaskMap(2, 2);
        // The old map lives on in pMap until the end of the pass, so the container pointer stays
        // valid until it is replaced below.
        m_pMap.swap(pMap);
        WriteList("");
        Export(*m_pMap);
        m_pContainer = COutlookExport::GetExportContainer(m_pMap.get());
        // Added after the export, so it has no task yet. "Main 1" now has three branches: ignoring
        // keeps 4 tasks and 3 branches, copying makes 5 and 3, deleting leaves 4 and 2.
        CNode* pNew = NewBranch(*m_pMap, Sub(*m_pMap, 0, 0)->GetParentNode(), "New");
        ASSERT_NE(pNew, nullptr);
        CTimeInfo* pInfo = pNew->GetTimeInfo();
        pInfo->SetStartFormatResolution(2);
        pInfo->SetStartTime(CTimeTask(2026, 5, 1, 8, 0, 0).GetTime(), true);
        ASSERT_TRUE(Synchronize(1, COutlookExportContainer::kIgnoreTask, c.action));
        EXPECT_EQ(Tasks().size(), c.tasksAfter);
        EXPECT_EQ(Branches(0).size(), c.branchesAfter);
    }
}

TEST_F(OutlookSyncTest, ATaskWhoseBranchWasDeletedCountsAsTheListsOnly)
{
    CBaseNode* pGone = Sub(*m_pMap, 1, 0);
    const std::string name = NameOf(pGone);
    // The branch is taken out of its parent before it is deleted. Its task keeps an NDid that no
    // longer leads to a branch.
    pGone->GetParentNode()->RemoveNode(pGone);
    pGone->Delete();
    ASSERT_TRUE(
        Synchronize(1, COutlookExportContainer::kCopyTask, COutlookExportContainer::kIgnoreBranch));
    // It comes back as a new branch under the first main topic.
    const auto branches = Branches(0);
    // The branch was under the second main topic but returns under the first, where copied tasks
    // are placed.
    EXPECT_EQ(std::count(branches.begin(), branches.end(), name), 1);
    // Still four, so the existing task was used again and not doubled.
    EXPECT_EQ(Tasks().size(), 4u);
}

TEST_F(OutlookSyncTest, DeletingUnmatchedBranchesKeepsAParentWhoseChildrenStay)
{
    // The main topics' sub tasks match; a summary above them never went out as a task.
    CBaseNode* pMain = Sub(*m_pMap, 0, 0)->GetParentNode();
    CNode* pSummary = NewBranch(*m_pMap, pMain, "Summary");
    ASSERT_NE(pSummary, nullptr);
    CBaseNode* pChild = Sub(*m_pMap, 0, 1);
    // Moved, not deleted and made anew, so the child keeps its object id and still matches its
    // task.
    pMain->RemoveNode(pChild);
    pSummary->InsertBack(pChild);
    ASSERT_TRUE(Synchronize(1, COutlookExportContainer::kIgnoreTask,
                            COutlookExportContainer::kDeleteBranch));
    // "Main 1.1" and "Summary" remain. The summary has no task and would be due for deletion, but
    // removing it would take the matched child along.
    EXPECT_EQ(Branches(0).size(), 2u);
    ASSERT_EQ(pSummary->GetSubNodes().size(), 1u);
    EXPECT_EQ(*pSummary->GetSubNodes().begin(), pChild);
    EXPECT_EQ(Tasks().size(), 4u);
}

TEST_F(OutlookSyncTest, TheCommandTakesItsChoicesFromTheDialogAndKeepsThem)
{
    AddOutsideTask("Outside");
    // Delete unmatched tasks, do nothing with unmatched branches, and let Outlook win.
    // CheckRadioButton also clears the other buttons of its group, so the dialog's earlier state
    // has no effect.
    Expect("Microsoft Outlook Synchronization", [](HWND h) {
        CheckRadioButton(h, IDC_OUTLOOK_TASK_COPY, IDC_OUTLOOK_TASK_NOTHING,
                         IDC_OUTLOOK_TASK_DELETE);
        CheckRadioButton(h, IDC_OUTLOOK_BRANCH_COPY, IDC_OUTLOOK_BRANCH_NOTHING,
                         IDC_OUTLOOK_BRANCH_NOTHING);
        CheckRadioButton(h, IDC_OUTLOOK_MAP_WINS, IDC_OUTLOOK_OUTLOOK_WINS,
                         IDC_OUTLOOK_OUTLOOK_WINS);
        OutlookTestPress(h, IDOK);
    });
    Run(*m_pMap, ID_OUTLOOK_SYNCHRONIZE);
    EXPECT_TRUE(g_outlookScripts.empty());
    EXPECT_EQ(m_pContainer->m_nTaskAction, COutlookExportContainer::kDeleteTask);
    EXPECT_EQ(m_pContainer->m_nBranchAction, COutlookExportContainer::kIgnoreBranch);
    EXPECT_EQ(m_pContainer->m_bMapWins, 0);
    // The outside task made five; the delete choice brings the list back to four.
    EXPECT_EQ(Tasks().size(), 4u);
    EXPECT_EQ(m_boxes.m_texts.back(), "Synchronization with Microsoft Outlook complete.");

    // Exporting again offers the synchronisation instead; choosing it runs that.
    Expect("Microsoft Outlook Export", [](HWND h) { OutlookTestPress(h, IDCANCEL); });
    // No folder picker is expected, since the map already knows its folder. Cancelling this second
    // dialog must leave the four tasks as they are.
    Expect("Microsoft Outlook Synchronization", [](HWND h) { OutlookTestPress(h, IDCANCEL); });
    Run(*m_pMap, ID_OUTLOOK_EXPORT);
    EXPECT_TRUE(g_outlookScripts.empty());
    EXPECT_EQ(Tasks().size(), 4u);
}

TEST(OutlookVersion, TheCommandsNeedAVersionAboveEight)
{
    const std::pair<const char*, int> cases[] = {
        {"Outlook.Application.12", 12}, {"Outlook.Application.9", 9}, {"Outlook.Application.8", 8}};
    for (const auto& [value, version] : cases) {
        SCOPED_TRACE(value);
        // The version is the number after the last dot of this registry value:
        // "Outlook.Application.12" gives 12. 9 and 8 lie on either side of the limit.
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer", REG_SZ, value,
                               static_cast<DWORD>(strlen(value))),
                  ERROR_SUCCESS);
        EXPECT_EQ(COutlook::GetInstalledVersion(), version);
        EXPECT_EQ(COutlook::IsOutlookAvailable(), version > 8);
    }
    // The inner key goes first, because RegDeleteKey does not remove a key that still has subkeys.
    // With both gone, the version reads as -1.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application");
    EXPECT_EQ(COutlook::GetInstalledVersion(), -1);
    EXPECT_FALSE(COutlook::IsOutlookAvailable());
}

} // namespace

TEST_F(OutlookTest, TheImportLaysOutTheMapAsTopicsAddedOneByOneWould)
{
    std::string todos;
    // The topics are made to differ in size, so that a layout mistake shows: numbers 3, 10, 17 and
    // 24 get a longer name, and each fifth from 0 on gets a note.
    for (int i = 0; i < 30; ++i)
        todos += OutlookTestTodo(
            "t" + std::to_string(i) + "@x",
            "SUMMARY:Task " + std::string(i % 7 == 3 ? "with a longer name " : "")
                + std::to_string(i) + "\r\n" + (i % 5 == 0 ? "DESCRIPTION:A note\r\n" : ""));
    const auto newMap = [] {
        auto pMap = doctest::NewDocument();
        pMap->SetDocumentNode(pMap->GetStyleDocumentNode("CMMDocumentNode"));
        pMap->SetTimeType(
            pMap->CreateTypedObject<CTimeTypeTaskManagement>("CTimeTypeTaskManagement"));
        return pMap;
    };
    // Through the command's job, the map laid out once at the end.
    WriteList(todos);
    auto pImported = newMap();
    ExpectPick();
    ASSERT_TRUE(CMapCommands::ImportOutlook(*pImported));
    // The importer alone, each topic placed as it comes.
    WriteList(todos);
    // The first import marked the tasks with its branches, so the list was written afresh to give
    // both maps the same input.
    auto pPlaced = newMap();
    pPlaced->EnableUndo(false);
    COutlookImport importer(pPlaced.get());
    ASSERT_TRUE(importer.Connect());
    CComPtr<Outlook::MAPIFolder> pFolder = importer.FindFolderByPath("Personal Folders\\Tasks");
    ASSERT_TRUE(pFolder);
    ASSERT_TRUE(importer.ImportFolder(pFolder));
    // Without the command, the test has to bring the layout and the document size up to date
    // itself before the two can be compared.
    pPlaced->UpdateDirtyObjects();
    pPlaced->UpdateDocumentSize(false);

    const std::vector<std::string> topics = doctest::LaidOutTopics(*pImported);
    // Thirty tasks, the "Tasks" branch that holds them and the central topic. The count guards
    // against two equal but incomplete results.
    ASSERT_EQ(topics.size(), 32u);
    EXPECT_EQ(topics, doctest::LaidOutTopics(*pPlaced));
}
