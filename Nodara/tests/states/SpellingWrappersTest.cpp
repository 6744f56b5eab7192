/*
 * Runs the spelling check over a map's labels and comments one object at a time, while a script
 * answers the Spelling dialog. The fixture hangs a misspelt label and a misspelt comment on two
 * branches, and CheckMap walks the checkable objects until one of them returns false. A test
 * builds its ModalScript before it calls CheckMap, because the dialogs open inside that call.
 * Afterwards the tests compare the texts, the number of dialogs answered and the undo names, which
 * come newest first.
 */
#include "WrapperFixture.h"
#include "states/StateObjectDot.h"
#include "states/StateTextNote.h"

#include <NdBase/TextView.h>
#include <Speller/resource.h>

#include <functional>

namespace wrappertest {
namespace {

using speller::test::ItemText;
using speller::test::ModalScript;

// The map's labels and comments checked one after the other, as the whole-map spelling check
// walks them, with the Spelling dialog answered by the test.
class SpellingWrappersTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // Label and comment share the misspelling "brwn", so one Change All can settle both, while
        // plain Change needs a dialog for each.
        m_pImage = Attach(Child(Main(), 0), "CImageObjectRes", "the brwn fox");
        m_pNote = Comment(Child(Main(), 1), "a lazy\nbrwn dog");
        Settle();
        SetActiveView(m_pView);
    }

    /// Checks every label and comment in map order until one stops the check; whether it ran
    /// to the end. The node texts, checked too in the program, are left to their own tests.
    bool CheckMap()
    {
        // The cast is tested first, so a node text is passed over without being asked to check
        // itself.
        for (ISpellCheckBase* pObject : Checkable())
            if (!dynamic_cast<CTextView*>(pObject) && !pObject->CheckSpelling(m_pDocument))
                return false;
        return true;
    }

    CObjectRes* m_pImage = nullptr;
    CTextNote* m_pNote = nullptr;
};

TEST_F(SpellingWrappersTest, ChangeCorrectsALabelShownInItsListAndAComment)
{
    // Fetched before the dialogs open, so that the first handler can look at the state while the
    // check is waiting for its answer.
    auto* pDot = State<CStateObjectDot>();
    ASSERT_NE(pDot, nullptr);
    std::vector<std::string> problems;
    bool bListShown = false;
    ModalScript script({[&](HWND dialog) {
                            problems.emplace_back(ItemText(dialog, IDC_PROBLEM_TEXT));
                            // Sampled inside the handler because the list is closed again by the
                            // time CheckMap returns. GetAt counts from 1, so the label is the
                            // first selected object here.
                            bListShown = pDot->IsActive() && pDot->GetMarkedRow() == 0
                                         && pDot->GetNode() == Child(Main(), 0)
                                         && m_pDocument->GetAt(1) == m_pImage;
                            speller::test::Click(dialog, IDC_CHANGE);
                        },
                        [&](HWND dialog) {
                            problems.emplace_back(ItemText(dialog, IDC_PROBLEM_TEXT));
                            speller::test::Click(dialog, IDC_CHANGE);
                        }});
    EXPECT_TRUE(CheckMap());
    EXPECT_EQ(script.Ran(), 2);
    // The dialog shows a line break as "\r\n" while the comment stores "\n"; the corrected comment
    // must still hold the plain "\n".
    EXPECT_EQ(problems, (std::vector<std::string>{"the brwn fox", "a lazy\r\nbrwn dog"}));
    EXPECT_TRUE(bListShown);
    EXPECT_FALSE(pDot->IsActive());
    EXPECT_EQ(std::string(m_pImage->GetText()), "the brown fox");
    EXPECT_EQ(std::string(m_pNote->GetText()), "a lazy\nbrown dog");
    EXPECT_EQ(m_pDocument->GetAt(1), Child(Main(), 1)); // the comment's node, alone
    const std::vector<std::string> names = UndoNames();
    // Stops the test before names[1] is read from a list that is too short.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Comment changed");
    EXPECT_EQ(names[1], "Name changed");
}

TEST_F(SpellingWrappersTest, CancelStopsTheWalk)
{
    ModalScript script([](HWND dialog) { speller::test::Click(dialog, IDCANCEL); });
    // Cancel makes the label's CheckSpelling return false, so the walk ends there and the comment
    // raises no second dialog.
    EXPECT_FALSE(CheckMap());
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(std::string(m_pImage->GetText()), "the brwn fox");
    EXPECT_EQ(std::string(m_pNote->GetText()), "a lazy\nbrwn dog");
    // "fixture" still being the newest undo name shows that a cancelled check adds no undo step.
    EXPECT_EQ(UndoNames().front(), "fixture");
}

TEST_F(SpellingWrappersTest, ChangeAllCorrectsTheWordThroughoutTheMap)
{
    // CheckMap skips node texts, so this one can only be corrected by Change All reaching beyond
    // the object that asked.
    mapviewtest::SetText(Child(Main(), 1), "brwn branch");
    Settle();
    ModalScript script([](HWND dialog) { speller::test::Click(dialog, IDC_CHANGE_ALL); });
    EXPECT_TRUE(CheckMap());
    // The comment was corrected with the label, so only one question was asked.
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(std::string(m_pImage->GetText()), "the brown fox");
    EXPECT_EQ(std::string(m_pNote->GetText()), "a lazy\nbrown dog");
    EXPECT_EQ(mapviewtest::TextOf(Child(Main(), 1)), "brown branch");
    EXPECT_EQ(UndoNames().front(), "Replace All");
}

TEST_F(SpellingWrappersTest, ChangeAllInACommentGoesOnWhereItStood)
{
    // A correct label leaves the comment to raise the first question.
    m_pImage->SetText("the brown fox");
    // "lazzy" stands between two "brwn". Change All lengthens the first to "brown", which moves
    // "lazzy" from offset 9 to 10, and the check must still stop at it next.
    m_pNote->SetText("brwn dog\nlazzy brwn fox");
    mapviewtest::SetText(Child(Main(), 0), "brwn branch");
    Settle();
    std::vector<std::string> problems;
    ModalScript script({[&](HWND dialog) {
                            problems.emplace_back(ItemText(dialog, IDC_PROBLEM_TEXT));
                            speller::test::Click(dialog, IDC_CHANGE_ALL);
                        },
                        [&](HWND dialog) {
                            problems.emplace_back(ItemText(dialog, IDC_PROBLEM_TEXT));
                            speller::test::Click(dialog, IDC_CHANGE);
                        }});
    EXPECT_TRUE(CheckMap());
    EXPECT_EQ(script.Ran(), 2);
    // The second question sees the comment as Change All left it.
    EXPECT_EQ(problems, (std::vector<std::string>{"brwn dog\r\nlazzy brwn fox",
                                                  "brown dog\r\nlazzy brown fox"}));
    EXPECT_EQ(std::string(m_pNote->GetText()), "brown dog\nlazy brown fox");
    EXPECT_EQ(mapviewtest::TextOf(Child(Main(), 0)), "brown branch");
    const std::vector<std::string> names = UndoNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Comment changed");
    EXPECT_EQ(names[1], "Replace All");
}

// Without the view or its state the check goes on as if every text were right.
TEST_F(SpellingWrappersTest, WithoutActiveViewOrStateTheCheckGoesOn)
{
    const std::pair<const char*, std::function<void()>> situations[] = {
        {"no main window", [&] { SetActiveView(nullptr); }},
        {"no states",
         [&] {
             DropState<CStateObjectDot>();
             DropState<CStateTextNote>();
         }},
    };
    // A dialog that opened after all would be cancelled, so CheckMap would return false and Ran
    // would be 1 instead of the test hanging.
    ModalScript script([](HWND dialog) { speller::test::Click(dialog, IDCANCEL); });
    for (const auto& [pszName, make] : situations) {
        SCOPED_TRACE(pszName);
        // Starts from an empty selection, so a count of 0 afterwards shows that the check selected
        // nothing.
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        make();
        EXPECT_TRUE(CheckMap());
        EXPECT_EQ(m_pDocument->GetCount(), 0);
    }
    EXPECT_EQ(script.Ran(), 0);
}

TEST_F(SpellingWrappersTest, AnEmptyLabelIsNeverWrong)
{
    m_pImage->SetText("");
    m_pNote->SetText("a lazy dog");
    // The view is active here, unlike in the test before, so the silence must come from the texts
    // themselves.
    static_cast<CSelectSet*>(m_pDocument)->Clear(false);
    ModalScript script([](HWND dialog) { speller::test::Click(dialog, IDCANCEL); });
    EXPECT_TRUE(CheckMap());
    EXPECT_EQ(script.Ran(), 0);
    EXPECT_EQ(m_pDocument->GetCount(), 0);
}

} // namespace
} // namespace wrappertest
