/*
 * Gives each test a clean start and plays the user in modal windows. SpellerEnvironment points the
 * settings at a folder of its own, clears the registry and the spell-check manager, and sets up
 * the module before storing the two lexicon folders. ModalScript works through two callbacks on
 * the test's own thread: a hook notes a new top-level window, and a timer, which fires inside the
 * dialog's own message loop, hands that window to the next script.
 */
#include "SpellerTestSupport.h"

#include <Speller/SCManager.h>
#include <Speller/SpellerApp.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace speller::test {

namespace {
// The hook and timer callbacks are static and get no object, so they find it here. Only one
// ModalScript may be alive at a time: a second would take over the pointer and clear it when
// destroyed.
ModalScript* g_current = nullptr;
constexpr const char* kSection = "SpellChecker";
} // namespace

SpellerEnvironment::SpellerEnvironment()
    : m_dir(::testing::TempDir() + "speller-" + std::to_string(getpid()))
{
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir + "/config");
    std::filesystem::create_directories(m_dir + "/data");
    setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
    platform::ResetRegistryForTests();
    delete CSCManager::GetInstance(); // every test starts without sessions
    CSpellerApp::GetThis()->InitSpellModule("Nodara 2.0 QX", 111, 112);
    WriteString("MainLexPath", SPELLER_TEST_DATA "/lex");
    WriteString("UserLexPath", UserLexPath().c_str());
}

SpellerEnvironment::~SpellerEnvironment()
{
    delete CSCManager::GetInstance();
    platform::ResetRegistryForTests();
    std::filesystem::remove_all(m_dir);
}

void SpellerEnvironment::WriteString(const char* name, const char* value)
{
    AfxGetApp()->WriteProfileString(kSection, name, value);
}

void SpellerEnvironment::WriteInt(const char* name, int value)
{
    AfxGetApp()->WriteProfileInt(kSection, name, value);
}

CString SpellerEnvironment::ReadString(const char* name, const char* fallback)
{
    return AfxGetApp()->GetProfileString(kSection, name, fallback);
}

int SpellerEnvironment::ReadInt(const char* name, int fallback)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(kSection, name, fallback));
}

ModalScript::ModalScript(std::function<void(HWND)> script)
    : ModalScript(std::vector<std::function<void(HWND)>>{std::move(script)})
{}

ModalScript::ModalScript(std::vector<std::function<void(HWND)>> scripts)
    : m_scripts(std::move(scripts))
{
    g_current = this;
    m_hook = SetWindowsHookEx(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
    m_timer = SetTimer(nullptr, 0, 10, OnTimer);
}

ModalScript::~ModalScript()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    g_current = nullptr;
}

LRESULT CALLBACK ModalScript::OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    ModalScript* self = g_current;
    if (code == HCBT_CREATEWND && self && !self->m_pending) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        // Child controls are created while the dialog is being built and must not replace it as
        // the window to answer.
        if (create && create->lpcs && !(create->lpcs->style & WS_CHILD)) {
            self->m_window = reinterpret_cast<HWND>(wParam);
            self->m_pending = true;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK ModalScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* self = g_current;
    if (!self || !self->m_window || !IsWindow(self->m_window) || !IsWindowVisible(self->m_window))
        return;
    // 300 idle ticks of 10 ms are about three seconds.
    if (!self->m_pending) {
        // A window left open after the last script would hang the test: cancel it.
        if (self->m_ran >= static_cast<int>(self->m_scripts.size()) && ++self->m_idleTicks > 300)
            PostMessageA(self->m_window, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Cleared, and m_ran raised, before the script runs: a script may open another modal window,
    // whose loop calls this function again and must find the new window and the next script.
    self->m_pending = false;
    self->m_idleTicks = 0;
    if (self->m_ran >= static_cast<int>(self->m_scripts.size()))
        return;
    const int index = self->m_ran++;
    self->m_scripts[static_cast<size_t>(index)](self->m_window);
}

void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

CString ItemText(HWND dialog, int id)
{
    char text[4096] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

} // namespace speller::test
