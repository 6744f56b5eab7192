/*
 * Runs the Gantt options dialog for real and checks what it does to the map, its tasks, the undo
 * list, the stored profile and the panels. DoModal blocks, so a test first leaves a function in a
 * global and starts a timer; the modal loop fires the timer, whose callback runs the function on
 * the open dialog, and that function must end by closing it. Afterwards the test compares the map
 * and the profile as Settings values. The fixture redirects the profile to its own folder before
 * anything is read from it.
 */
#include "../document/TestMap.h"
#include "app/MindMapApp.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "editing/ColorButton.h"
#include "gantt/GanttOptionsDlg.h"
#include "gantt/StateGanttStandard.h"
#include "res/OutlineRes.h"
#include "states/StateManager.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>

#include <afxwin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A timer callback cannot carry a closure, so the next action waits here. It has to be set before
// the timer is started and serves one dialog only.
std::function<void(HWND)> g_ganttOptionsWhileOpen;

// Acts on the dialog once its modal loop runs.
void CALLBACK GanttOptionsTestTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The timer would repeat, so it is killed first, and the slot is emptied before the action
    // runs. A moved-from function has no guaranteed state, hence the explicit null.
    auto act = std::move(g_ganttOptionsWhileOpen);
    g_ganttOptionsWhileOpen = nullptr;
    if (act)
        act(::GetActiveWindow());
}

// SendMessage returns only after the dialog has handled the click, so the controls can be read on
// the next line.
void GanttOptionsClick(HWND hDialog, int nID)
{
    ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
}

/// The application the map reaches, with the panel refreshes it is asked for kept; put in
/// place for its lifetime.
class CPanelRecorder : public IDocumentApp
{
public:
    // The current application is taken before this object replaces it; the other way round, the
    // calls below would forward to themselves.
    CPanelRecorder()
        : m_app(GetDocumentApp())
    {
        SetDocumentApp(this);
    }
    ~CPanelRecorder() override { SetDocumentApp(&m_app); }
    CString GetNewDocumentTemplate() override { return m_app.GetNewDocumentTemplate(); }
    void SetNewDocumentTemplate(const CString& path) override
    {
        m_app.SetNewDocumentTemplate(path);
    }
    CString GetCurrentUserName() override { return m_app.GetCurrentUserName(); }
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault) override
    {
        return m_app.GetProfileString(pszSection, pszEntry, pszDefault);
    }
    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) override
    {
        return m_app.GetProfileInt(pszSection, pszEntry, nDefault);
    }
    bool GetProfileBinary(const char* pszSection, const char* pszEntry, void* pData,
                          unsigned int nSize) override
    {
        return m_app.GetProfileBinary(pszSection, pszEntry, pData, nSize);
    }
    void GetHeaderFooterDefaults(CString& font, CString& format, int& nAlignment) override
    {
        m_app.GetHeaderFooterDefaults(font, format, nAlignment);
    }
    CWnd* GetMainWnd() override { return m_app.GetMainWnd(); }
    bool AskPassword(const CString& name, CString& password) override
    {
        return m_app.AskPassword(name, password);
    }
    void RunFileNew() override { m_app.RunFileNew(); }
    // The one call that is not passed on: the flags are kept in order of arrival and no real panel
    // is touched.
    void UpdatePanels(unsigned int nFlags) override { m_updates.push_back(nFlags); }

    // Borrowed, not owned, and put back by the destructor, so it has to outlive the recorder.
    IDocumentApp& m_app;
    std::vector<unsigned int> m_updates;
};

/// A map with the program's profile in a folder of the test's own.
class GanttOptionsTest : public doctest::DocumentTest
{
protected:
    GanttOptionsTest()
        : m_config(m_folder / "config")
    {
        std::filesystem::create_directories(m_config);
        const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, because setenv may invalidate the pointer. A variable that was unset and
        // one that was empty are both kept as "", and the destructor unsets it for either.
        m_savedConfig = pszConfig ? pszConfig : "";
        ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        // Comes after the variable is changed and before the registry key is set, so the profile
        // is opened in the test's folder.
        platform::ResetRegistryForTests();
        m_app.SetRegistryKey("Tarnvale");
        m_app.SetAppRegEntry("Nodara 2.0 QX");
        m_hPrevious = AfxGetResourceHandle();
        // Dialog templates are loaded from the running test executable; the previous handle is
        // kept for the destructor.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_pDocument = doctest::NewDocument();
        doctest::BuildMap(*m_pDocument, 2, 0);
        m_pDocument->EnableUndo(true);
        // Gives the undo list a first state, so the steps counted later have something to go back
        // to.
        m_pDocument->SaveState("Made");
    }
    ~GanttOptionsTest() override
    {
        // The map goes first, while the application and the resource handle are still in place.
        m_pDocument.reset();
        AfxSetResourceHandle(m_hPrevious);
        platform::ResetRegistryForTests();
        if (m_savedConfig.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }

    /// Runs the dialog on the map; `act` works on it while it is up.
    INT_PTR Run(std::function<void(HWND)> act)
    {
        // The action and the timer are both set before DoModal, which returns only once the dialog
        // closes. An action that clicks neither OK nor Cancel would leave the test hanging.
        g_ganttOptionsWhileOpen = std::move(act);
        ::SetTimer(nullptr, 0, 10, GanttOptionsTestTimer);
        CGanttOptionsDlg dialog(m_pDocument.get());
        const INT_PTR result = dialog.DoModal();
        // If the timer never ran, the action would still hold references to locals of the calling
        // test.
        g_ganttOptionsWhileOpen = nullptr;
        return result;
    }
    // Looks only among windows with a lasting CWnd object, so it yields the dialog's own button
    // and its m_color. The pointer is good only while the dialog is up.
    static nodara::CColorButton* Button(HWND hDialog, int nID)
    {
        return dynamic_cast<nodara::CColorButton*>(
            CWnd::FromHandlePermanent(::GetDlgItem(hDialog, nID)));
    }
    // Four bytes hold a whole ARGB value; a smaller count stores a cut-off entry that ReadProfile
    // has to reject.
    void WriteColor(const char* pszSection, const char* pszEntry, Gdiplus::ARGB color,
                    UINT nBytes = 4)
    {
        m_app.WriteProfileBinary(pszSection, pszEntry, reinterpret_cast<LPBYTE>(&color), nBytes);
    }
    // The newest step stands first in the list; with no steps the result is empty.
    std::string LastStep()
    {
        CStringArray steps;
        m_pDocument->GetUndoDescription(steps);
        return steps.GetSize() ? std::string(steps[0]) : std::string();
    }

    std::filesystem::path m_config;
    std::string m_savedConfig;
    // Hides the DocumentTest member of the same name: here m_app is the program's own application
    // class, which reads and writes the profile.
    CMindMapApp m_app;
    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
};

TEST_F(GanttOptionsTest, TheProfileGivesItsValuesAndTheDefaultsForWhatItLacksOrHasMalformed)
{
    using Settings = CGanttOptionsDlg::Settings;
    // No section at all: the installed defaults.
    EXPECT_EQ(CGanttOptionsDlg::ReadProfile(CGanttOptionsDlg::kDefaultSection), Settings());
    const Settings defaults;
    EXPECT_FALSE(defaults.bShowTaskNames || defaults.bShowResources || defaults.bShowToday);
    EXPECT_TRUE(defaults.bShowHrzLines && defaults.bShowVrtLines);
    EXPECT_EQ(defaults.taskbarColor, 0xFF0033FFu);
    EXPECT_EQ(defaults.todayColor, 0xFFFF0000u);

    const char* section = CGanttOptionsDlg::kNewMapSection;
    m_app.WriteProfileInt(section, "ShowTaskNames", 1);
    m_app.WriteProfileInt(section, "ShowResources", 2); // only 1 is on
    m_app.WriteProfileInt(section, "ShowHrzLines", 0);
    WriteColor(section, "TaskbarColor", 0xFF112233);
    WriteColor(section, "TaskbarFillColor", 0xFF445566, 3); // not a colour
    WriteColor(section, "TaskbarTodayColor", 0x80778899);
    // Starts from the defaults and changes only what was stored properly. The 2 for ShowResources
    // and the three-byte fill colour are left out, so both must read as their defaults.
    Settings expected;
    expected.bShowTaskNames = true;
    expected.bShowHrzLines = false;
    expected.taskbarColor = 0xFF112233;
    // Reading the profile keeps the alpha, here 0x80; it is OK in the dialog that makes a colour
    // opaque.
    expected.todayColor = 0x80778899;
    EXPECT_EQ(CGanttOptionsDlg::ReadProfile(section), expected);

    // Written and read back unchanged.
    expected.bShowToday = true;
    expected.critPathColor = 0xFF010203;
    CGanttOptionsDlg::WriteProfile(section, expected);
    EXPECT_EQ(CGanttOptionsDlg::ReadProfile(section), expected);
}

TEST_F(GanttOptionsTest, OkGivesTheMapWhatTheControlsShowAsOneUndoStep)
{
    // Half transparent on purpose: the button can show only 0x10, 0x20, 0x30, and OK writes the
    // colour back as 0xFF102030.
    m_pDocument->SetGanttTodayColor(Gdiplus::Color(0x80102030));
    m_pDocument->SetGanttShowHrzLines(true);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Before");
    // Counted after the setup has been saved as its own step, so the difference later is the
    // dialog's alone.
    const int before = m_pDocument->GetUndoCount();
    COLORREF shown = 0;
    ASSERT_EQ(Run([&shown](HWND hDialog) {
                  // The colour without its alpha, the flags as they are.
                  shown = Button(hDialog, IDC_GANTT_TODAY_COLOR)->m_color;
                  EXPECT_EQ(::IsDlgButtonChecked(hDialog, IDC_GANTT_SHOW_HRZ_LINES),
                            static_cast<UINT>(BST_CHECKED));
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_HRZ_LINES, BST_UNCHECKED);
                  // Set directly, without a click, so the dialog has to take the colour from the
                  // button when OK is pressed.
                  Button(hDialog, IDC_GANTT_TASKBAR_FILL_COLOR)->m_color = RGB(1, 2, 3);
                  GanttOptionsClick(hDialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(shown, RGB(0x10, 0x20, 0x30));
    EXPECT_FALSE(m_pDocument->GetGanttShowHrzLines());
    // COLORREF keeps red in the low byte and ARGB keeps it above green and blue, so RGB(1, 2, 3),
    // which is 0x00030201, has to become 0xFF010203.
    EXPECT_EQ(m_pDocument->GetGanttTaskbarFillColor().GetValue(), 0xFF010203u);
    EXPECT_EQ(m_pDocument->GetGanttTodayColor().GetValue(), 0xFF102030u); // made opaque
    EXPECT_EQ(m_pDocument->GetUndoCount(), before + 1);
    EXPECT_EQ(LastStep(), "Gantt options changed");
    // Not asked to, the defaults of new maps stay as they were.
    EXPECT_EQ(m_app.GetProfileInt(CGanttOptionsDlg::kNewMapSection, "ShowHrzLines", -1), -1u);

    // OK with nothing changed names no step.
    ASSERT_EQ(Run([](HWND hDialog) { GanttOptionsClick(hDialog, IDOK); }), IDOK);
    // The first OK has already made the today colour opaque, so the controls now match the map and
    // nothing is left to record.
    EXPECT_EQ(m_pDocument->GetUndoCount(), before + 1);
    EXPECT_FALSE(m_pDocument->HasPendingChanges());

    // Asked to, they become the defaults of new maps too.
    ASSERT_EQ(Run([](HWND hDialog) {
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_TODAY, BST_CHECKED);
                  ::CheckDlgButton(hDialog, IDC_GANTT_SET_DEFAULT, BST_CHECKED);
                  GanttOptionsClick(hDialog, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_pDocument->GetGanttShowToday());
    // Compares the full settings, so the values from the first OK, such as the hidden horizontal
    // lines, must be stored too and not just the box ticked now.
    EXPECT_EQ(CGanttOptionsDlg::ReadProfile(CGanttOptionsDlg::kNewMapSection),
              CGanttOptionsDlg::FromDocument(*m_pDocument));
}

// Each task keeps its own labels and bar colours, copied from the map when it was made: the
// dialog's change reaches the bars already there, in the same undo step, and a task given its
// own colour keeps it when only the labels change.
TEST_F(GanttOptionsTest, OkGivesTheBarsAlreadyThereTheirLabelsAndColours)
{
    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    std::vector<CTaskTimeInfo*> tasks;
    auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    for (CBaseNode* pMain : pRoot->GetSubNodes())
        tasks.push_back(dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain)));
    ASSERT_EQ(tasks.size(), 2u);
    ASSERT_TRUE(tasks[0] && tasks[1]);
    tasks[1]->SetTaskColor1(0xFF00AA00); // its own fill, from its information dialog
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Tasks");
    // The labels start off, so finding them on later proves that the dialog reached the existing
    // tasks.
    for (CTaskTimeInfo* pTask : tasks)
        ASSERT_FALSE(pTask->GetShowTaskName());
    const int before = m_pDocument->GetUndoCount();

    ASSERT_EQ(Run([](HWND hDialog) {
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_TASK_NAMES, BST_CHECKED);
                  GanttOptionsClick(hDialog, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_pDocument->GetGanttShowTaskNames());
    for (CTaskTimeInfo* pTask : tasks) {
        EXPECT_TRUE(pTask->GetShowTaskName());
        EXPECT_FALSE(pTask->GetShowResources());
    }
    // The fill was not changed in the dialog, so it is not handed down and the task's own green
    // survives.
    EXPECT_EQ(tasks[1]->GetTaskColor1(), 0xFF00AA00u) << "a colour nobody changed was reset";
    EXPECT_EQ(m_pDocument->GetUndoCount(), before + 1);
    EXPECT_EQ(LastStep(), "Gantt options changed");

    ASSERT_EQ(Run([](HWND hDialog) {
                  // A fill that does change goes to both tasks and replaces the second one's own
                  // colour, 0xFF00AA00.
                  Button(hDialog, IDC_GANTT_TASKBAR_FILL_COLOR)->m_color = RGB(1, 2, 3);
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_RESOURCES, BST_CHECKED);
                  GanttOptionsClick(hDialog, IDOK);
              }),
              IDOK);
    for (CTaskTimeInfo* pTask : tasks) {
        EXPECT_EQ(pTask->GetTaskColor1(), 0xFF010203u);
        EXPECT_TRUE(pTask->GetShowResources());
    }

    // The step undone takes the bars back with the map.
    m_pDocument->Undo(1);
    // Each OK made one step: the first undo takes back the resources and the fill, the second the
    // task names.
    m_pDocument->Undo(1);
    EXPECT_FALSE(m_pDocument->GetGanttShowTaskNames());
    CPersistentObjectList objects;
    m_pDocument->GetAllObjects(objects);
    // The tasks are collected again from the document, since pointers taken before an undo need
    // not refer to its present objects.
    tasks.clear();
    for (CPersistentObject* pObject : objects)
        if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pObject))
            tasks.push_back(pTask);
    ASSERT_EQ(tasks.size(), 2u);
    for (CTaskTimeInfo* pTask : tasks) {
        EXPECT_FALSE(pTask->GetShowTaskName());
        EXPECT_FALSE(pTask->GetShowResources());
    }
}

TEST_F(GanttOptionsTest, RestoreDefaultsWritesTheNewMapDefaultsEvenWhenCancelled)
{
    m_pDocument->SetGanttShowTaskNames(true);
    m_pDocument->SetGanttTaskbarColor(Gdiplus::Color(0xFF00FF00));
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Before");
    // The map differs from the defaults in a flag and a colour, so this snapshot would expose a
    // restore that reached the map.
    const CGanttOptionsDlg::Settings mapBefore = CGanttOptionsDlg::FromDocument(*m_pDocument);
    const int before = m_pDocument->GetUndoCount();
    // A stored value other than the default, which the restore has to overwrite.
    m_app.WriteProfileInt(CGanttOptionsDlg::kNewMapSection, "ShowTaskNames", 1);
    bool bNamesShown = true;
    COLORREF shown = 0;
    ASSERT_EQ(Run([&](HWND hDialog) {
                  GanttOptionsClick(hDialog, IDC_GANTT_RESTORE_DEFAULTS);
                  // Read between the two clicks: the button has to refresh the controls at once,
                  // before the dialog is closed.
                  bNamesShown = ::IsDlgButtonChecked(hDialog, IDC_GANTT_SHOW_TASK_NAMES);
                  shown = Button(hDialog, IDC_GANTT_TASKBAR_COLOR)->m_color;
                  GanttOptionsClick(hDialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_FALSE(bNamesShown);
    // The default bar colour 0xFF0033FF without its alpha; 0x33 is 51.
    EXPECT_EQ(shown, RGB(0, 51, 255));
    EXPECT_EQ(CGanttOptionsDlg::ReadProfile(CGanttOptionsDlg::kNewMapSection),
              CGanttOptionsDlg::Settings());
    // ReadProfile gives defaults for missing entries too, so the comparison above cannot tell
    // written from absent. Here an absent entry would return -1.
    EXPECT_EQ(m_app.GetProfileInt(CGanttOptionsDlg::kNewMapSection, "ShowHrzLines", -1), 1u);
    // The map is changed only by OK.
    EXPECT_EQ(CGanttOptionsDlg::FromDocument(*m_pDocument), mapBefore);
    EXPECT_EQ(m_pDocument->GetUndoCount(), before);
}

// The frame's panels are refreshed, all of them, by an OK that changed the map; an OK that
// changed nothing and a cancel leave them alone.
TEST_F(GanttOptionsTest, OkThatChangesTheMapRefreshesEveryPanel)
{
    // Installed before the dialogs run and removed when the test ends; the three runs share its
    // list, so it must still be empty before the last one.
    CPanelRecorder recorder;
    ASSERT_EQ(Run([](HWND hDialog) { GanttOptionsClick(hDialog, IDOK); }), IDOK);
    EXPECT_TRUE(recorder.m_updates.empty()) << "nothing changed";
    ASSERT_EQ(Run([](HWND hDialog) {
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_TASK_NAMES, BST_CHECKED);
                  GanttOptionsClick(hDialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_TRUE(recorder.m_updates.empty()) << "cancelled";
    ASSERT_EQ(Run([](HWND hDialog) {
                  ::CheckDlgButton(hDialog, IDC_GANTT_SHOW_TASK_NAMES, BST_CHECKED);
                  GanttOptionsClick(hDialog, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_pDocument->GetGanttShowTaskNames());
    // Exactly one refresh, with all sixteen low flags set.
    EXPECT_EQ(recorder.m_updates, std::vector<unsigned int>{0xFFFF});
}

TEST_F(GanttOptionsTest, TheChartsCommandIsAlwaysOnAndOpensTheDialog)
{
    CStateManager manager;
    manager.SetDocument(m_pDocument.get());
    auto* pState = new CStateGanttStandard;
    manager.AddHook(pState);
    // Stands in for a menu item and records what the handler decides; -1 would mean that Enable
    // was never called.
    struct : CCmdUI
    {
        int enabled = -1;
        void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    } ui;
    ui.m_nID = ID_GANTT_CUSTOMIZE;
    EXPECT_TRUE(pState->OnCmdMsg(ID_GANTT_CUSTOMIZE, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.enabled, 1);
    std::string caption;
    // The command creates the dialog itself, so Run cannot be used; the action is again set before
    // the timer starts.
    g_ganttOptionsWhileOpen = [&caption](HWND hDialog) {
        CString text;
        CWnd::FromHandle(hDialog)->GetWindowText(text);
        caption = text.GetString();
        GanttOptionsClick(hDialog, IDCANCEL);
    };
    ::SetTimer(nullptr, 0, 10, GanttOptionsTestTimer);
    // Returns only after the dialog has been cancelled, so the caption is filled in by the next
    // line.
    EXPECT_TRUE(pState->OnCmdMsg(ID_GANTT_CUSTOMIZE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(caption, "Gantt Chart Customization");
}

} // namespace
