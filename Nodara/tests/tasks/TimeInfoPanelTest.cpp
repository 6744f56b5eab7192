#include "tasks/TimeInfoPanel.h"

#include "../document/TestMap.h"
#include "res/TasksRes.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace
