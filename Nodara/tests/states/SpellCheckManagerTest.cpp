// The whole-map and selection spelling checks as F7 and Ctrl+F7 run them, with the Spelling
// dialog and the message boxes answered by the test.

#include "WrapperFixture.h"
#include "app/MapCommands.h"
#include "states/StateSpellCheckManager.h"

#include <NdBase/TextView.h>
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

// The program's ids of the two commands; its resource header and the spelling library's clash.
constexpr UINT kCheckDocumentCommand = 32793;
constexpr UINT kSpellingLanguageCommand = 32918;
constexpr LPARAM kCtrlF7Press = 0x00410001;  // scan code 0x41, first press
constexpr LPARAM kCtrlF7Repeat = 0x40410001; // the same key held down

class SpellCheckManagerTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // The stock "Centre" is no word of the test dictionary's language: a text it knows.
        SetText(Main(), "a fox");
        SetText(Child(Main(), 0), "the brwn fox");
        SetText(Child(Main(), 1), "a lazy brwn dog");
        m_pDocument->UpdateDirtyObjects();
        Settle();
        SetActiveView(m_pView);
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text);
            return m_nAnswer;
        });
    }

    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        WrapperTest::TearDown();
    }

    static void Change(HWND dialog) { speller::test::Click(dialog, IDC_CHANGE); }
    static void Cancel(HWND dialog) { speller::test::Click(dialog, IDCANCEL); }

    void CtrlF7(LPARAM lParam)
    {
        platform::SetTestKeyState(VK_CONTROL, true);
        Send(WM_KEYDOWN, VK_F7, lParam);
        platform::SetTestKeyState(VK_CONTROL, false);
        Pump();
    }

    std::vector<std::string> m_messages;
    int m_nAnswer = IDOK;
};

const char* const kComplete = "The spelling check is complete.";
const char* const kContinue = "Nodara finished checking the selection. Do you want to continue "
                              "checking the remainder of the document?";

TEST_F(SpellCheckManagerTest, F7ChecksEveryTopicAndSaysWhenItIsDone)
{
    ModalScript script({Change, Change});
    Key(VK_F7);
    EXPECT_EQ(script.Ran(), 2);
    EXPECT_EQ(TextOf(Child(Main(), 0)), "the brown fox");
    EXPECT_EQ(TextOf(Child(Main(), 1)), "a lazy brown dog");
    EXPECT_EQ(m_messages, std::vector<std::string>{kComplete});
}

TEST_F(SpellCheckManagerTest, CancelStopsTheWalkWithoutTheCompletionMessage)
{
    ModalScript script(Cancel);
    Command(kCheckDocumentCommand);
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(TextOf(Child(Main(), 1)), "a lazy brwn dog");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SpellCheckManagerTest, ATopicDeletedWhileTheDialogIsOpenIsSkipped)
{
    ModalScript script([this](HWND dialog) {
        CBaseNode* pSecond = Child(Main(), 1);
        m_pDocument->CSelectSet::Clear(false);
        m_pView->GetObjectsUnderCursor().ClearAll();
        pSecond->Delete();
        m_pDocument->UpdateDirtyObjects();
        Change(dialog);
    });
    Key(VK_F7);
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(Main()->GetSubNodes().size(), 1u);
    EXPECT_EQ(m_messages, std::vector<std::string>{kComplete});
}

TEST_F(SpellCheckManagerTest, CtrlF7ChecksTheSelectionThenYesRunsTheDocument)
{
    m_pDocument->ToggleSelect(Child(Main(), 1), false);

    // A held key repeats: only the first press counts.
    CtrlF7(kCtrlF7Repeat);
    EXPECT_TRUE(m_messages.empty());

    {
        m_nAnswer = IDNO;
        ModalScript script(Change);
        CtrlF7(kCtrlF7Press);
        EXPECT_EQ(script.Ran(), 1);
    }
    EXPECT_EQ(TextOf(Child(Main(), 1)), "a lazy brown dog");
    EXPECT_EQ(TextOf(Child(Main(), 0)), "the brwn fox");
    EXPECT_EQ(m_messages, std::vector<std::string>{kContinue});

    m_messages.clear();
    m_nAnswer = IDYES;
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(Child(Main(), 1), false);
    ModalScript script(Change);
    CtrlF7(kCtrlF7Press);
    // Nothing left in the selection; Yes goes on with the rest of the map.
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(TextOf(Child(Main(), 0)), "the brown fox");
    EXPECT_EQ(m_messages, (std::vector<std::string>{kContinue, kComplete}));
}

TEST_F(SpellCheckManagerTest, TheFocusAfterALanguageChangeAsksForNewMarksOnce)
{
    auto* pManager = State<CStateSpellCheckManager>();
    ASSERT_NE(pManager, nullptr);
    const HWND hView = m_pView->GetSafeHwnd();
    const UINT nRecheck = CStateSpellCheckManager::WM_RECHECK_SPELLING;
    MSG msg{};
    Pump();
    m_pDocument->SetLanguage(pManager->GetRemarkedLanguage() + 1);
    pManager->DoSetFocus(nullptr);
    ASSERT_TRUE(::PeekMessage(&msg, hView, nRecheck, nRecheck, PM_REMOVE));

    // The notice re-marks, is never swallowed, and the language is then the marked one.
    EXPECT_FALSE(pManager->PreTranslateMessage(&msg));
    EXPECT_EQ(pManager->GetRemarkedLanguage(), m_pDocument->GetLanguage());
    pManager->DoSetFocus(nullptr);
    EXPECT_FALSE(::PeekMessage(&msg, hView, nRecheck, nRecheck, PM_REMOVE));
}

TEST_F(SpellCheckManagerTest, TheMapsLanguageIsChosenFromItsCommand)
{
    const int nBefore = m_pDocument->GetLanguage();
    m_pDocument->SetModifiedFlag(FALSE);
    int nChosen = -1;
    ModalScript script([&](HWND dialog) {
        HWND hCombo = ::GetDlgItem(dialog, IDC_CURRENT_LANGUAGE);
        const int nCount = static_cast<int>(::SendMessage(hCombo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < nCount && nChosen < 0; ++i) {
            const int nIndex = static_cast<int>(::SendMessage(hCombo, CB_GETITEMDATA, i, 0));
            if (nIndex != nBefore) {
                ::SendMessage(hCombo, CB_SETCURSEL, i, 0);
                nChosen = nIndex;
            }
        }
        speller::test::Click(dialog, IDOK);
    });
    // The command opens a dialog, so it is the map commands' that act on the active map.
    CMapCommands commands([this] { return m_pDocument; });
    commands.OnCmdMsg(kSpellingLanguageCommand, CN_COMMAND, nullptr, nullptr);
    Pump();
    ASSERT_EQ(script.Ran(), 1);
    ASSERT_GE(nChosen, 0) << "the test dictionary offers a second language";
    EXPECT_EQ(m_pDocument->GetLanguage(), nChosen);
    EXPECT_TRUE(m_pDocument->IsModified());
    // The view was told, and the marks now follow the new language.
    auto* pManager = State<CStateSpellCheckManager>();
    ASSERT_NE(pManager, nullptr);
    EXPECT_EQ(pManager->GetRemarkedLanguage(), nChosen);
}

} // namespace
} // namespace wrappertest
