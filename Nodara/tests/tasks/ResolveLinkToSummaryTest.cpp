/*
 * Checks how a document settles a link that a summary task cannot have, here finish-to-finish. The
 * fixture builds such a link and remembers its id; Resolve asks the document to settle it while a
 * timer answers the dialog, then looks the link up again by that id. The choice is kept as a
 * number in the application's profile: 0 removes the link, 1 makes it finish-to-start and 2
 * start-to-start. The last tests cover the path without a dialog and the texts for the engine's
 * error codes.
 */
#include "../document/TestMap.h"
#include "res/TasksRes.h"
#include "tasks/ResolveLinkToSummaryDlg.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <Vault/POM.h>

#include <afxwin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Holds the script between Resolve, or a test that sets it directly, and the timer procedure,
// which cannot be passed one.
std::function<void(HWND)> g_resolveLinkScript;

void CALLBACK ResolveLinkRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    // Ticks that come before a standard dialog is active do nothing and leave the timer alive for
    // another try.
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // Stopped before the script runs, so that messages handled during the script cannot start it
    // again.
    KillTimer(nullptr, id);
    g_resolveLinkScript(hDialog);
}

/// A project map whose first main topic is a summary task, with a finish-to-finish link into
/// it from the second main topic, and a profile of its own.
class ResolveLinkTest : public doctest::DocumentTest
{
protected:
    class CProfileApp : public CWinApp
    {
    public:
        CProfileApp()
            : CWinApp("NodaraResolveTest")
        {}
    };

    ResolveLinkTest()
        : m_pDocument(doctest::NewDocument())
    {
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        // With a registry key set, MFC's profile functions use the registry instead of an INI
        // file. The tests read and write the stored choice through this object.
        m_profile.SetRegistryKey("Tarnvale");
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 2, 1);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        auto* pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(pProject);
        pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        CBaseNode* pMain0 = *pRoot->GetSubNodes().begin();
        CBaseNode* pMain1 = *std::next(pRoot->GetSubNodes().begin());
        m_pSummary = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain0));
        // The first main topic's subtopic becomes a task too, which is what makes the main topic
        // above it a summary task.
        pProject->CreateTimeInfo(*pMain0->GetSubNodes().begin());
        m_pPredecessor = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain1));
        m_pLink = m_pSummary->AddPredecessorTask(m_pPredecessor, LT_FINISH_TO_FINISH);
        // The id is taken while the link exists, because Resolve may delete the link and m_pLink
        // could then no longer be read. A link that was not made leaves a zero id, and tests that
        // need the link assert m_pLink first.
        m_linkId = m_pLink ? m_pLink->GetObjectId() : GUID{};
    }
    ~ResolveLinkTest() override { AfxSetResourceHandle(m_hPrevious); }

    /// Answers the dialog with `script` and lets the document resolve the link; the link left,
    /// or null when it was deleted.
    CTaskRelation* Resolve(std::function<void(HWND)> script)
    {
        g_resolveLinkScript = std::move(script);
        // Set before the call below, which does not come back until the dialog has been answered.
        SetTimer(nullptr, 0, 10, ResolveLinkRunScript);
        m_pDocument->ResolveInvalidPredecessorLinkToSummary(m_pLink);
        // A lookup by id gives null for a deleted link, where the old pointer would tell nothing.
        return dynamic_cast<CTaskRelation*>(m_pDocument->GetObjectA(m_linkId));
    }
    static void Choose(HWND hDialog, UINT radio, UINT button)
    {
        // Clears the buttons from the first id to the second and checks the one given, so the
        // three choices must have consecutive ids in the resource.
        CheckRadioButton(hDialog, IDC_RESOLVE_REMOVE, IDC_RESOLVE_TO_SS, static_cast<int>(radio));
        SendMessage(hDialog, WM_COMMAND, button, 0);
    }
    int StoredChoice()
    {
        // The default of -1 lies outside the choices 0 to 2, so a value that was never stored
        // cannot pass for one of them.
        return static_cast<int>(m_profile.GetProfileInt("Options", "DefaultResolveLinkType", -1));
    }

    CProfileApp m_profile;
    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CTaskTimeInfo* m_pSummary = nullptr;
    CTaskTimeInfo* m_pPredecessor = nullptr;
    CTaskRelation* m_pLink = nullptr;
    GUID m_linkId{};
};

TEST_F(ResolveLinkTest, TheDialogNamesTheLinkAndOffersTheStoredChoice)
{
    ASSERT_NE(m_pLink, nullptr);
    // 2 stands for start-to-start, so the dialog should open with that button checked rather than
    // the first.
    m_profile.WriteProfileInt("Options", "DefaultResolveLinkType", 2);
    std::string text;
    bool bStartToStartChecked = false;
    Resolve([&](HWND hDialog) {
        char buffer[512] = {};
        GetDlgItemTextA(hDialog, IDC_RESOLVE_TEXT, buffer, sizeof buffer);
        text = buffer;
        bStartToStartChecked = IsDlgButtonChecked(hDialog, IDC_RESOLVE_TO_SS) == BST_CHECKED;
        SendMessage(hDialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(text, "Task '" + std::string(m_pPredecessor->GetName()) + "' is linked to '"
                        + std::string(m_pSummary->GetName())
                        + "' with a 'Finish to Finish (FF)' relationship.\n\nA summary task can "
                          "only be linked to its predecessors with a 'Finish to Start' or "
                          "'Start to Start' relationship.");
    EXPECT_TRUE(bStartToStartChecked);
}

TEST_F(ResolveLinkTest, EachChoiceChangesOrRemovesTheLinkAndOnlyOkKeepsIt)
{
    ASSERT_NE(m_pLink, nullptr);
    // From here the steps build on each other: the first stores 1, which the Cancel step must
    // leave alone although it changes the link itself. Removal comes last, because no link is left
    // to resolve after it.
    CTaskRelation* pLink = Resolve([](HWND h) { Choose(h, IDC_RESOLVE_TO_FS, IDOK); });
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetLinkType(), LT_FINISH_TO_START);
    EXPECT_EQ(StoredChoice(), 1);

    // Cancel counts as the third choice and keeps the stored one.
    pLink = Resolve([](HWND h) { Choose(h, IDC_RESOLVE_REMOVE, IDCANCEL); });
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetLinkType(), LT_START_TO_START);
    EXPECT_EQ(StoredChoice(), 1);

    // Same radio button as in the step before, but with OK: now it counts, so the link goes and 0
    // is stored.
    EXPECT_EQ(Resolve([](HWND h) { Choose(h, IDC_RESOLVE_REMOVE, IDOK); }), nullptr);
    EXPECT_EQ(StoredChoice(), 0);
}

TEST_F(ResolveLinkTest, AStoredChoiceOutOfRangeChecksRemoval)
{
    // The choices end at 2, so 7 must fall back to removal.
    m_profile.WriteProfileInt("Options", "DefaultResolveLinkType", 7);
    bool bRemoveChecked = false;
    Resolve([&](HWND h) {
        bRemoveChecked = IsDlgButtonChecked(h, IDC_RESOLVE_REMOVE) == BST_CHECKED;
        SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(bRemoveChecked);
    // Constructed without a link, the dialog has nothing to ask about, and DoModal must return 0
    // without waiting for an answer.
    CResolveLinkToSummaryDlg noLink;
    EXPECT_EQ(noLink.DoModal(), 0);
}

TEST_F(ResolveLinkTest, WithNoOneToAskTheStoredChoiceResolvesTheLink)
{
    ASSERT_NE(m_pLink, nullptr);
    // Takes the application away from the document, which leaves it no one to ask. It is set again
    // after the loop.
    SetDocumentApp(nullptr);
    bool bAsked = false;
    // The removing case has to stay last: the first two change the same link and need it to be
    // there.
    const struct
    {
        int stored;
        int type; // -1: the link is removed
    } cases[] = {{1, LT_FINISH_TO_START}, {2, LT_START_TO_START}, {7, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_profile.WriteProfileInt("Options", "DefaultResolveLinkType", c.stored);
        // A dialog would be answered, and noted, rather than wait for a person.
        g_resolveLinkScript = [&](HWND h) {
            bAsked = true;
            SendMessage(h, WM_COMMAND, IDCANCEL, 0);
        };
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, ResolveLinkRunScript);
        m_pDocument->ResolveInvalidPredecessorLinkToSummary(m_pLink);
        // With no dialog the timer is never used up, so it is stopped here; otherwise it could
        // fire in the message loop of a later test.
        KillTimer(nullptr, timer);
        auto* pLink = dynamic_cast<CTaskRelation*>(m_pDocument->GetObjectA(m_linkId));
        if (c.type < 0) {
            EXPECT_EQ(pLink, nullptr);
        } else {
            ASSERT_NE(pLink, nullptr);
            EXPECT_EQ(pLink->GetLinkType(), c.type);
        }
    }
    SetDocumentApp(&m_app);
    EXPECT_FALSE(bAsked);
}

TEST_F(ResolveLinkTest, EngineErrorsReadAsTheMapsMessages)
{
    // Codes 20002 and 0 have no message of their own here and share the general text.
    const struct
    {
        unsigned long code;
        const char* text;
    } cases[] = {
        {20003, "You cannot make a task a predecessor of itself."},
        {20004, "You cannot link a predecessor twice to the same successor task."},
        {20005, "You are trying to link a task to another task that has a series of task links "
                "back to the first task.\nYou cannot do this because it would create a circular "
                "relationship with other tasks."},
        {20006, "A summary task cannot be linked to one of its sub-tasks."},
        {20002, "An unknown error occurred. Nodara will try to fix it automatically."},
        {0, "An unknown error occurred. Nodara will try to fix it automatically."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(m_pDocument->GetErrorDescription(c.code)), c.text) << c.code;
    // Only the first 25 characters are compared, which end in the middle of a word.
    EXPECT_EQ(m_pDocument->GetErrorDescription(20007).Left(25), "You are trying to move ta");
}

} // namespace
