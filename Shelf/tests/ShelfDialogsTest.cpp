/*
 * Runs two modal dialogs for real and checks what they show, which value they return and what they
 * leave in the edited item. DoModal blocks its caller, so each test hands over a script that a
 * thread timer runs from inside the dialog's own message loop. The script copies texts and states
 * into the test's locals, then clicks a button to end the dialog. The assertions follow once
 * DoModal has returned.
 */
#include "ShelfFixture.h"

#include <Shelf/FileExistDlg.h>
#include <Shelf/KeywordEditorDlg.h>
#include <Shelf/ShelfApp.h>

#include <platform/WindowTest.h>

#include <cstring>
#include <functional>

namespace {

using shelftest::ShelfFixture;

// Held globally because a timer callback has no parameter through which to pass the script.
std::function<void(HWND)> g_shelfDialogsTestScript;

void CALLBACK ShelfDialogsTestRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    // Until a dialog window (class "#32770") is active on this thread, return with the timer still
    // running, so the next tick tries again.
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // Stopped before the script runs, so that messages handled during the script can't start it a
    // second time.
    KillTimer(nullptr, id);
    g_shelfDialogsTestScript(hDialog);
}

int ShelfDialogsTestRun(CDialog& dialog, std::function<void(HWND)> script)
{
    g_shelfDialogsTestScript = std::move(script);
    // Must be set before DoModal, which doesn't return until the dialog ends. With a null window
    // the system picks the timer id, and the callback gets it to kill the timer.
    SetTimer(nullptr, 0, 10, ShelfDialogsTestRunScript);
    return static_cast<int>(dialog.DoModal());
}

std::string ShelfDialogsTestText(HWND hDialog, int id)
{
    // Texts over 511 characters are cut to fit.
    char text[512] = {};
    GetDlgItemTextA(hDialog, id, text, sizeof text);
    return text;
}

class ShelfDialogsTest : public ShelfFixture
{
protected:
    void SetUp() override
    {
        ShelfFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        CShelfApp::GetThis()->InitShelfModule("Nodara Test", 32);
    }
};

TEST_F(ShelfDialogsTest, TheFileExistsQuestionNamesTheFileAndEndsWithTheButtonsValue)
{
    const struct
    {
        int button;
        int result;
    } cases[] = {{30068, CFileExistDlg::kRename}, {IDOK, IDOK}, {IDCANCEL, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CFileExistDlg dialog("Sea.jpg");
        std::string text;
        std::string title;
        const int result = ShelfDialogsTestRun(dialog, [&](HWND hDialog) {
            text = ShelfDialogsTestText(hDialog, 30070);
            char caption[64] = {};
            GetWindowTextA(hDialog, caption, sizeof caption);
            title = caption;
            // Comes last, since SendMessage handles the click before returning and the controls
            // may then be gone.
            SendMessageA(GetDlgItem(hDialog, c.button), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(title, "Warning");
        EXPECT_EQ(text, "There is already a file with the name 'Sea.jpg' in this category of the  "
                        "Media Shelf.");
    }
}

/// An item whose properties the user may or may not change.
class ShelfDialogsTestItem : public CImageResourceItem
{
public:
    bool CanUserChangeProperties() override { return m_bChangeable; }
    bool m_bChangeable = true;
};

TEST_F(ShelfDialogsTest, PropertiesShowTheItemsTextsAndOkWritesThemBack)
{
    const struct
    {
        bool changeable;
        int button;
        const char* description;
        const char* keywords;
    } cases[] = {
        {true, IDOK, "Calm sea", "sea; blue"},
        {true, IDCANCEL, "Sea", "water"},
        // Read-only: the fields can't be typed into, so OK writes the same texts again.
        {false, IDOK, "Sea", "water"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.changeable << " " << c.button);
        ShelfDialogsTestItem item;
        item.m_bChangeable = c.changeable;
        item.SetDescription("Sea");
        // Keywords come back in lower case: "Water" is expected as "water", and "Sea; Blue" as
        // "sea; blue".
        item.SetKeywords("Water");
        CKeywordEditorDlg dialog;
        dialog.SetResourceItem(&item);
        std::string shownDescription;
        std::string shownKeywords;
        bool descriptionEnabled = false;
        bool keywordsEnabled = false;
        const int result = ShelfDialogsTestRun(dialog, [&](HWND hDialog) {
            shownDescription = ShelfDialogsTestText(hDialog, 30035);
            shownKeywords = ShelfDialogsTestText(hDialog, 30037);
            descriptionEnabled = IsWindowEnabled(GetDlgItem(hDialog, 30035));
            keywordsEnabled = IsWindowEnabled(GetDlgItem(hDialog, 30037));
            // SetDlgItemTextA changes even a disabled field, so the read-only case must skip it to
            // imitate a user who can't type.
            if (c.changeable) {
                SetDlgItemTextA(hDialog, 30035, "Calm sea");
                SetDlgItemTextA(hDialog, 30037, "Sea; Blue");
            }
            SendMessageA(GetDlgItem(hDialog, c.button), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(shownDescription, "Sea");
        EXPECT_EQ(shownKeywords, "water");
        EXPECT_EQ(descriptionEnabled, c.changeable);
        EXPECT_EQ(keywordsEnabled, c.changeable);
        // In the Cancel case "Calm sea" was entered, yet the item must still hold "Sea".
        EXPECT_EQ(item.GetDescription(), c.description);
        EXPECT_EQ(item.GetKeywords(), c.keywords);
    }
}

} // namespace
