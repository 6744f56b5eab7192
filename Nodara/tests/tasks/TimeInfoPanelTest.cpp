#include "tasks/TimeInfoPanel.h"

#include "../document/TestMap.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The panel on the test's map, with its questions answered by the test.
class TimeInfoPanelUnderTest : public CTimeInfoPanel
{
public:
    CMindMapDoc* m_pMap = nullptr;
    int m_nWarningAnswer = IDCANCEL;
    int m_nQuestionAnswer = IDNO;
    std::vector<UINT> m_warnings;
    std::vector<UINT> m_questions;

    CMindMapDoc* GetActiveMap() override { return m_pMap; }
    int Ask(UINT nText, UINT) override
    {
        m_questions.push_back(nText);
        return m_nQuestionAnswer;
    }
    /// Stands in for the user's edit in the task information dialog.
    std::function<void()> m_resourcesEdit;
    INT_PTR ShowResourcesDialog(CMindMapDoc*) override
    {
        if (m_resourcesEdit)
            m_resourcesEdit();
        return IDOK;
    }

protected:
    int ShowWarning(UINT nTemplate) override
    {
        m_warnings.push_back(nTemplate);
        return m_nWarningAnswer;
    }
};

/// A map of three main topics beside the panel.
class TimeInfoPanelTest : public doctest::DocumentTest
{
protected:
    TimeInfoPanelTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 3, 0);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_mains.push_back(pMain);
        m_panel.m_pMap = m_pDocument.get();
        m_panel.CreateEx(0, AfxRegisterWndClass(0), "Task Info", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                         480, nullptr, nullptr);
    }
    ~TimeInfoPanelTest() override
    {
        m_panel.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }
    template <class TType> TType* SetType(const char* name)
    {
        auto* pType = m_pDocument->CreateTypedObject<TType>(name);
        m_pDocument->SetTimeType(pType);
        m_panel.UpdatePanel();
        return pType;
    }
    std::string TypeName() const
    {
        CTimeType* pType = m_pDocument->GetTimeType();
        return pType ? std::string(pType->GetType().GetString()) : std::string("none");
    }
    void ChooseDocumentType(int index)
    {
        CComboBox& list = m_panel.GetDocumentTypeList();
        list.SetCurSel(index);
        m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIMEINFO_DOCTYPE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    void ChooseScale(int index)
    {
        auto* pScale =
            static_cast<CComboBox*>(m_panel.GetTimePage().GetDlgItem(IDC_TIMEINFO_SCALE));
        pScale->SetCurSel(index);
        m_panel.GetTimePage().ChangeTimeScale();
    }
    bool Enabled(UINT nID) { return m_panel.GetTimePage().GetDlgItem(nID)->IsWindowEnabled(); }
    std::string LastUndo()
    {
        CStringArray descriptions;
        m_pDocument->GetUndoDescription(descriptions);
        for (int i = 0; i < descriptions.GetSize(); ++i)
            if (!descriptions[i].IsEmpty())
                return descriptions[i].GetString();
        return "";
    }

    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CBaseNode*> m_mains;
    TimeInfoPanelUnderTest m_panel;
};

TEST_F(TimeInfoPanelTest, ThePageFollowsTheMapsTimeType)
{
    const struct
    {
        const char* type; // null: no map
        int docType;      // 0 timeline, 1 task management
        bool bTimePage;
        int scale;
    } cases[] = {
        {nullptr, 1, false, -1},
        {"CTimeTypeDaily", 0, true, 1},
        {"CTimeTypeTaskManagement", 1, false, -1},
        {"CTimeTypeDate", 0, true, 0},
        {"CTimeTypeProjectManagement", 1, false, -1},
    };
    for (const auto& c : cases) {
        m_panel.m_pMap = c.type ? m_pDocument.get() : nullptr;
        if (c.type)
            SetType<CTimeType>(c.type);
        m_panel.UpdatePanel();
        EXPECT_EQ(m_panel.GetDocumentTypeList().GetCurSel(), c.docType) << (c.type ? c.type : "");
        EXPECT_EQ(m_panel.GetTimePage().IsWindowVisible() != FALSE, c.bTimePage);
        if (c.scale >= 0) {
            auto* pScale =
                static_cast<CComboBox*>(m_panel.GetTimePage().GetDlgItem(IDC_TIMEINFO_SCALE));
            EXPECT_EQ(pScale->GetCurSel(), c.scale) << c.type;
        }
    }
    EXPECT_EQ(m_panel.GetSamples().size(), 5u);
}

TEST_F(TimeInfoPanelTest, ACancelledWarningLeavesTheKindOfTime)
{
    SetType<CTimeTypeTaskManagement>("CTimeTypeTaskManagement");
    m_pDocument->EnableUndo(true);
    ChooseDocumentType(0);
    EXPECT_EQ(m_panel.m_warnings, std::vector<UINT>{IDD_WARN_TO_TIMELINE});
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
    EXPECT_EQ(m_panel.GetDocumentTypeList().GetCurSel(), 1);

    m_panel.m_nWarningAnswer = IDOK;
    ChooseDocumentType(0);
    EXPECT_EQ(TypeName(), "CTimeTypeDate");
    EXPECT_EQ(LastUndo(), "Document type changed");
    EXPECT_TRUE(m_panel.GetTimePage().IsWindowVisible());

    ChooseDocumentType(1);
    EXPECT_EQ(m_panel.m_warnings.back(), static_cast<UINT>(IDD_WARN_TO_TASKS));
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
}

TEST_F(TimeInfoPanelTest, AnotherScaleAsksFirstOnlyWhenTimesWouldGo)
{
    SetType<CTimeTypeDate>("CTimeTypeDate");
    m_pDocument->EnableUndo(true);
    ChooseScale(2); // weekly, no time info anywhere
    EXPECT_TRUE(m_panel.m_questions.empty());
    EXPECT_EQ(TypeName(), "CTimeTypeWeekly");
    EXPECT_EQ(LastUndo(), "Timescale changed");

    CTimeInfo* pInfo = m_pDocument->GetTimeType()->CreateTimeInfo(m_mains[0]);
    m_mains[0]->SetTimeInfo(pInfo);
    ChooseScale(1);
    EXPECT_EQ(m_panel.m_questions, std::vector<UINT>{IDS_TIMEINFO_CHANGE_SCALE});
    EXPECT_EQ(TypeName(), "CTimeTypeWeekly");
    m_panel.m_nQuestionAnswer = IDYES;
    ChooseScale(1);
    EXPECT_EQ(TypeName(), "CTimeTypeDaily");
}

TEST_F(TimeInfoPanelTest, TimeButtonsFollowTheFirstSelectedBranch)
{
    SetType<CTimeTypeDate>("CTimeTypeDate");
    m_panel.UpdatePanel();
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_START)) << "nothing selected";

    m_pDocument->ToggleSelect(m_mains[0], false);
    m_pDocument->ToggleSelect(m_mains[1], false);
    m_panel.UpdatePanel();
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_START));
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_END));
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_DELETE));

    CTimeType* pType = m_pDocument->GetTimeType();
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        CTimeInfo* pInfo = pType->CreateTimeInfo(pNode);
        pInfo->SetStartFormatResolution(2);
        pInfo->SetStartTime(CTimeStd(2005, 3, 17, 0, 0, 0).GetTime(), true);
        pNode->SetTimeInfo(pInfo);
    }
    m_panel.UpdatePanel();
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_END));
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_DELETE));
    CString start;
    m_panel.GetTimePage().GetDlgItemText(IDC_TIMEINFO_START, start);
    EXPECT_FALSE(start.IsEmpty());

    const char* folder = std::getenv("NODARA_KEEP_IMAGES");
    const std::filesystem::path dir =
        folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    m_panel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::PumpMessages();
    EXPECT_TRUE(
        platform::SaveWindowImage(m_panel.m_hWnd, (dir / "time-info-panel.png").string().c_str()));

    m_pDocument->EnableUndo(true);
    m_panel.GetTimePage().DeleteTimes();
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Time info removed");
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_DELETE));
}

/// The task page on a task map whose first two main topics are selected.
class TaskInfoPageTest : public TimeInfoPanelTest
{
protected:
    TaskInfoPageTest()
    {
        SetType<CTimeTypeTaskManagement>("CTimeTypeTaskManagement");
        m_pDocument->ToggleSelect(m_mains[0], false);
        m_pDocument->ToggleSelect(m_mains[1], false);
        m_panel.UpdatePanel();
        m_pDocument->EnableUndo(true);
    }
    CTaskInfoPanelDlg& Page() { return m_panel.GetTaskPage(); }
    CComboBox& Combo(UINT nID) { return *static_cast<CComboBox*>(Page().GetDlgItem(nID)); }
    void Choose(UINT nID, int index)
    {
        Combo(nID).SetCurSel(index);
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(Combo(nID).m_hWnd));
    }
    void Click(UINT nID)
    {
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(Page().GetDlgItem(nID)->m_hWnd));
    }
    void PickDate(UINT nID, const COleDateTime* pDate)
    {
        NMDATETIMECHANGE change{};
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.nmhdr.idFrom = nID;
        change.dwFlags = pDate ? GDT_VALID : GDT_NONE;
        if (pDate)
            pDate->GetAsSystemTime(change.st);
        Page().SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&change));
    }
    bool PageEnabled(UINT nID) { return Page().GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    int UndoSteps()
    {
        CStringArray descriptions;
        m_pDocument->GetUndoDescription(descriptions);
        int count = 0;
        for (int i = 0; i < descriptions.GetSize(); ++i)
            count += descriptions[i].IsEmpty() ? 0 : 1;
        return count;
    }
};

TEST_F(TaskInfoPageTest, ShowsTheFirstSelectedBranchsPriorityAndCompletion)
{
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_FALSE(m_panel.GetTimePage().IsWindowVisible());
    const struct
    {
        int priority;
        int priorityPos; // High, Normal, Low
        int completion;
        int completionPos;
    } cases[] = {
        {700, 0, 45, 5},   {667, 0, 44, 4},  {666, 1, 0, 0},
        {500, 1, 100, 10}, {334, 1, 96, 10}, {333, 2, 5, 1},
    };
    for (const auto& c : cases) {
        m_mains[0]->SetPriority(c.priority);
        m_mains[0]->SetPercentComplete(c.completion);
        Page().Refresh();
        EXPECT_EQ(Combo(IDC_TASKPAGE_PRIORITY).GetCurSel(), c.priorityPos) << c.priority;
        EXPECT_EQ(Combo(IDC_TASKPAGE_COMPLETION).GetCurSel(), c.completionPos) << c.completion;
    }
}

TEST_F(TaskInfoPageTest, PriorityAndCompletionGoToEverySelectedBranchAsOneStep)
{
    m_mains[2]->SetPriority(500);
    Choose(IDC_TASKPAGE_PRIORITY, 0);
    EXPECT_EQ(m_mains[0]->GetPriority(), 1000);
    EXPECT_EQ(m_mains[1]->GetPriority(), 1000);
    EXPECT_EQ(m_mains[2]->GetPriority(), 500) << "not selected";
    EXPECT_EQ(LastUndo(), "Priority changed");
    Choose(IDC_TASKPAGE_PRIORITY, 2);
    EXPECT_EQ(m_mains[1]->GetPriority(), 0);

    const int steps = UndoSteps();
    Choose(IDC_TASKPAGE_COMPLETION, 3);
    EXPECT_EQ(m_mains[0]->GetPercentComplete(), 30);
    EXPECT_EQ(m_mains[1]->GetPercentComplete(), 30);
    EXPECT_EQ(LastUndo(), "Completion changed");
    EXPECT_EQ(UndoSteps(), steps + 1);
    Choose(IDC_TASKPAGE_COMPLETION, 3);
    EXPECT_EQ(UndoSteps(), steps + 1) << "nothing changed, no step";
}

TEST_F(TaskInfoPageTest, DatesCreateAndRemoveTimeInformation)
{
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_END));
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_DELETE));
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, &start);
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        ASSERT_NE(pNode->GetTimeInfo(), nullptr);
        EXPECT_EQ(pNode->GetTimeInfo()->GetStartFormatResolution(), 2);
        const COleDateTime shown =
            CTimeTask(pNode->GetTimeInfo()->GetStartTime()).GetAsOleDateTime();
        EXPECT_EQ(shown.GetYear(), 2007);
        EXPECT_EQ(shown.GetMonth(), 4);
        EXPECT_EQ(shown.GetDay(), 2);
    }
    EXPECT_EQ(m_mains[2]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Task start date changed");
    EXPECT_TRUE(PageEnabled(IDC_TASKPAGE_END));
    COleDateTime picked;
    EXPECT_EQ(Page().GetStartPicker().GetTime(picked), TRUE);
    EXPECT_EQ(picked.GetDay(), 2);

    const COleDateTime end(2007, 4, 9, 0, 0, 0);
    PickDate(IDC_TASKPAGE_END, &end);
    EXPECT_EQ(m_mains[1]->GetTimeInfo()->GetEndFormatResolution(), 2);
    EXPECT_EQ(CTimeTask(m_mains[1]->GetTimeInfo()->GetEndTime()).GetAsOleDateTime().GetDay(), 9);
    EXPECT_EQ(LastUndo(), "Task end date changed");
    PickDate(IDC_TASKPAGE_END, nullptr);
    EXPECT_EQ(m_mains[0]->GetTimeInfo()->GetEndFormatResolution(), -1);
    SYSTEMTIME none{};
    EXPECT_EQ(Page().GetEndPicker().GetTime(&none), static_cast<DWORD>(GDT_NONE));

    const int steps = UndoSteps();
    PickDate(IDC_TASKPAGE_START, nullptr);
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_END));
}

TEST_F(TaskInfoPageTest, DeleteTimesClearsAllSelectedBranches)
{
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, &start);
    Click(IDC_TASKPAGE_DELETE);
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Time info removed");
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_DELETE));
}

TEST_F(TaskInfoPageTest, ProjectManagementOnlyAfterTheWarning)
{
    Click(IDC_TASKPAGE_ENABLE_PM);
    EXPECT_EQ(m_panel.m_warnings, std::vector<UINT>{IDD_WARN_TO_PROJECT});
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
    m_panel.m_nWarningAnswer = IDOK;
    Click(IDC_TASKPAGE_ENABLE_PM);
    EXPECT_EQ(TypeName(), "CTimeTypeProjectManagement");
    EXPECT_EQ(LastUndo(), "Document type changed");
    EXPECT_FALSE(Page().IsWindowVisible());
}

TEST_F(TaskInfoPageTest, ResourcesStepOnlyWhenTheDialogLeftChanges)
{
    const int steps = UndoSteps();
    Click(IDC_TASKPAGE_RESOURCES_BUTTON);
    EXPECT_EQ(UndoSteps(), steps) << "nothing changed";
    m_panel.m_resourcesEdit = [this] { m_mains[0]->SetPriority(900); };
    Click(IDC_TASKPAGE_RESOURCES_BUTTON);
    EXPECT_EQ(LastUndo(), "Resources changed");
    EXPECT_EQ(Combo(IDC_TASKPAGE_PRIORITY).GetCurSel(), 0) << "the page refreshed";
}

} // namespace
