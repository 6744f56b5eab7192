#include "tasks/ResourcesDlg.h"

#include "../document/TestMap.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ResourceBase.h>

#include <afxwin.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

/// The dialog with its messages kept instead of shown.
class ResourcesDlgUnderTest : public CResourcesDlg
{
public:
    using CResourcesDlg::CResourcesDlg;
    std::vector<std::string> m_messages;
    std::string m_file; // what the file dialogs answer; empty is Cancel

protected:
    bool AskFile(BOOL, CString& path, CString& xsl) override
    {
        path = m_file.c_str();
        xsl.Empty();
        return !m_file.empty();
    }
    int ShowMessage(const CString& text, UINT) override
    {
        m_messages.emplace_back(text.GetString());
        return IDOK;
    }
};

/// A map with the resources Ann and Bob; Bob works on the first main topic.
class ResourcesDlgTest : public doctest::DocumentTest
{
protected:
    ResourcesDlgTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 2, 0);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_mains.push_back(pMain);
        m_pDocument->CreateResource("Ann", RT_HUMAN);
        m_mains[0]->SetResourcesFromString("Bob");
        m_pDocument->EnableUndo(true);
        m_pDocument->SaveState("start");
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "resources", WS_POPUP, 0, 0, 500, 400, nullptr,
                          nullptr);
    }
    ~ResourcesDlgTest() override
    {
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CResourceBase* pResource : m_pDocument->GetResources())
            names.emplace_back(pResource->GetName().GetString());
        return names;
    }
    static std::vector<std::string> Labels(CResourcesDlg& dialog)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < dialog.GetList().GetItemCount(); ++i)
            labels.emplace_back(dialog.GetList().GetItemText(i, 0).GetString());
        return labels;
    }
    static void SelectOnly(CResourcesDlg& dialog, std::initializer_list<int> items)
    {
        CListCtrl& list = dialog.GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (int i : items)
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CBaseNode*> m_mains;
    CWnd m_parent;
};

TEST_F(ResourcesDlgTest, NamesStayUniqueWithoutRegardToCase)
{
    const struct
    {
        const char* what;
        int nItem; // 2: the add row
        const char* text;
        bool bTaken;
        std::vector<std::string> names;
        std::vector<std::string> labels;
        bool bMessage;
    } cases[] = {
        {"own name in other letters", 0, "ANN", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, false},
        {"another's name", 0, "bob", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, true},
        {"another's name among blanks",
         0,
         " bob ",
         false,
         {"Ann", "Bob"},
         {"Ann", "Bob", ""},
         true},
        {"a blank name", 0, "  ", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, false},
        {"a free name", 0, "Cora", true, {"Cora", "Bob"}, {"Cora", "Bob", ""}, false},
        {"new in the add row",
         2,
         "Dan",
         true,
         {"Ann", "Bob", "Dan"},
         {"Ann", "Bob", "Dan", ""},
         false},
        {"taken in the add row", 2, "BOB", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.EndLabelEdit(c.nItem, c.text), c.bTaken);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Labels(dialog), c.labels);
        EXPECT_EQ(dialog.m_messages.size(), c.bMessage ? 1u : 0u);
        if (c.bMessage)
            EXPECT_EQ(dialog.m_messages[0], "A resource with this name already exists.");
        dialog.OnCancel();
    }
    EXPECT_TRUE(dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann")));
}

TEST_F(ResourcesDlgTest, CancelRestoresTheListAndOkRecordsOneStep)
{
    const int nSteps = m_pDocument->GetUndoCount();
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(dialog.EndLabelEdit(2, "Dan"));
        ASSERT_TRUE(dialog.EndLabelEdit(0, "Anna"));
        SelectOnly(dialog, {1, 3}); // Bob and the add row
        dialog.DeleteSelected();
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Anna", "Dan", ""}));
        EXPECT_EQ(m_mains[0]->GetResourcesAsString(), "") << "Bob went from his task";
        EXPECT_FALSE(dialog.GetDlgItem(IDC_RESOURCES_DELETE)->IsWindowEnabled());
        dialog.OnCancel();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(m_mains[0]->GetResourcesAsString(), "Bob");
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps) << "the step taken back leaves no trace";

    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        dialog.OnOK();
    }
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps) << "nothing changed";
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(dialog.EndLabelEdit(2, "Dan"));
        ASSERT_TRUE(dialog.EndLabelEdit(0, "Anna"));
        dialog.OnOK();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Bob", "Dan"}));
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps + 1);
    CStringArray descriptions;
    m_pDocument->GetUndoDescription(descriptions);
    ASSERT_GE(descriptions.GetSize(), 1);
    EXPECT_EQ(std::string(descriptions[0]), "Resource changed");
}

TEST_F(ResourcesDlgTest, TheListFollowsTheMapsNotice)
{
    ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    m_pDocument->CreateResource("Eve", RT_HUMAN);
    m_pDocument->NotifyObservers(1);
    EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", "Eve", ""}));
    dialog.DestroyWindow();
    m_pDocument->NotifyObservers(1); // no longer listening
}

TEST_F(ResourcesDlgTest, TheListGoesToAFileAndComesBackAndCancelTakesTheImportBack)
{
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann"))->SetEmail("ann@example.org");
    const std::filesystem::path file =
        std::filesystem::temp_directory_path()
        / ("resources-" + std::to_string(GetCurrentProcessId()) + ".xml");
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_RESOURCES_EXPORT)->IsWindowEnabled());
        dialog.m_file = file.string();
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_EXPORT);
        dialog.OnCancel();
    }
    ASSERT_TRUE(std::filesystem::exists(file));

    std::unique_ptr<CMindMapDoc> pOther(doctest::NewDocument());
    pOther->CreateResource("Cy", RT_HUMAN);
    pOther->EnableUndo(true);
    pOther->SaveState("start");
    const auto otherNames = [&] {
        std::vector<std::string> names;
        for (CResourceBase* pResource : pOther->GetResources())
            names.emplace_back(pResource->GetName().GetString());
        return names;
    };
    for (const bool bKeep : {false, true}) {
        ResourcesDlgUnderTest dialog(&m_parent, pOther.get());
        ASSERT_TRUE(dialog.Create());
        dialog.m_file = file.string();
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_IMPORT);
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Cy", "Ann", "Bob", ""}));
        if (bKeep)
            dialog.OnOK();
        else
            dialog.OnCancel();
        EXPECT_EQ(otherNames(), bKeep ? (std::vector<std::string>{"Cy", "Ann", "Bob"})
                                      : std::vector<std::string>{"Cy"});
    }
    auto* pAnn = dynamic_cast<CHumanResource*>(pOther->GetResource("Ann"));
    ASSERT_NE(pAnn, nullptr);
    EXPECT_EQ(pAnn->GetEmail(), "ann@example.org");
    std::filesystem::remove(file);
}

} // namespace
