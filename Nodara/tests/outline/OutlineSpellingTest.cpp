// The whole-map spelling check run from the outline: misspelt branch names are corrected in
// their rows, with the Spelling dialog answered by the test.

#include "../states/WrapperFixture.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlineView.h"
#include "outline/StateSpellCheckManagerOutline.h"

#include <Speller/resource.h>

#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace wrappertest {
namespace {

using mapviewtest::SetText;
using mapviewtest::TextOf;
using speller::test::ModalScript;

// Shows a map with one misspelt name, "brwn" in the first branch, in an outline whose grid has the
// focus, and collects the texts of the message boxes that come up.
class OutlineSpellingTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // The names are set after the base has built the map and before the grid is refilled, so
        // the rows start out with these texts.
        SetText(Main(), "a fox");
        SetText(Child(Main(), 0), "the brwn fox");
        SetText(Child(Main(), 1), "a lazy dog");
        m_pDocument->UpdateDirtyObjects();
        Settle();
        m_hPreviousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        CCreateContext context;
        context.m_pCurrentDoc = m_pDocument;
        // The view is ended through DestroyWindow in TearDown, which has no delete of its own.
        m_pOutline = new COutlineView;
        ASSERT_TRUE(m_pOutline->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480),
                                       &m_parent, AFX_IDW_PANE_FIRST + 1, &context));
        m_pGrid = m_pOutline->GetGrid();
        ASSERT_NE(m_pGrid, nullptr);
        m_pGrid->SetShowNumbering(false);
        m_pGrid->Refill(Root());
        m_pGrid->SetFocus();
        Pump();
        // Answers a box with OK at once, so the closing message cannot hold up the test. The hook
        // captures the fixture, which is why TearDown removes it first.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        // A failed assertion in SetUp can leave the view unmade or without a window, and TearDown
        // still runs then.
        if (m_pOutline && m_pOutline->GetSafeHwnd())
            m_pOutline->DestroyWindow();
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
        WrapperTest::TearDown();
    }

    HINSTANCE m_hPreviousResources = nullptr;
    COutlineView* m_pOutline = nullptr;
    COutlineGridCtrl* m_pGrid = nullptr;
    std::vector<std::string> m_messages;
};

TEST_F(OutlineSpellingTest, TheWholeMapCheckCorrectsBranchNamesInTheirRows)
{
    auto* pState = LookupHookT<CStateSpellCheckManagerOutline>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    // No row has the index -1, so this value left over means that no open editor was seen.
    int nSeenRow = -1;
    ModalScript script([&](HWND dialog) {
        // The name being checked is open in its row's editor behind the dialog.
        const CCellID focus = m_pGrid->GetFocusCell();
        if (CGridCellBase* pCell = m_pGrid->GetCell(focus.row, focus.col);
            pCell && pCell->GetEditWnd())
            nSeenRow = focus.row;
        // The cell being edited need not be the focus cell, so the cells below the headings are
        // searched too, and an editor found here replaces the row noted above.
        for (int row = 1; row < m_pGrid->GetRowCount(); ++row)
            for (int col = 0; col < m_pGrid->GetColumnCount(); ++col)
                if (CGridCellBase* pCell = m_pGrid->GetCell(row, col); pCell && pCell->GetEditWnd())
                    nSeenRow = row;
        speller::test::Click(dialog, IDC_CHANGE);
    });
    EXPECT_TRUE(pState->CheckDocument());
    Pump();
    // One dialog for three names: "brwn" is the only word stopped at, and the corrected name is
    // not questioned again.
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(nSeenRow, m_pGrid->GetRowOfNode(Child(Main(), 0)));
    EXPECT_EQ(TextOf(Child(Main(), 0)), "the brown fox");
    // The undo names run from newest to oldest, so the front one is the correction, named after
    // the new text.
    EXPECT_EQ(UndoNames().front(), "Name changed the brown fox");
    EXPECT_EQ(m_messages, std::vector<std::string>{"The spelling check is complete."});
}

TEST_F(OutlineSpellingTest, CancelStopsTheCheck)
{
    auto* pState = LookupHookT<CStateSpellCheckManagerOutline>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    ModalScript script([](HWND dialog) { speller::test::Click(dialog, IDCANCEL); });
    pState->CheckDocument();
    Pump();
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(TextOf(Child(Main(), 0)), "the brwn fox");
    // The completion message belongs to a check that ran to its end, so a cancelled one shows
    // none.
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
} // namespace wrappertest
