#include "Person.h"

#include <BCGPPopupMenu.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Longer than the layer's double-click time, so two clicks of a person's pace stay two clicks.
const DWORD kClickPause = 650;
// When a state a scenario waits for has surely gone wrong: far beyond a loaded machine's pace.
const DWORD kGiveUp = 120000;

// Keys go to the focus window; with none (no map open) to the active window, as a keyboard's do.
HWND KeyTarget()
{
    if (HWND hActive = ::GetActiveWindow())
        return hActive;
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

POINT WindowPoint(HWND hWnd, POINT client)
{
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    POINT screen = client;
    ::ClientToScreen(hWnd, &screen);
    return POINT{screen.x - window.left, screen.y - window.top};
}

} // namespace

CPerson::CPerson(std::filesystem::path pictures)
    : m_pictures(std::move(pictures))
{
    // Pictures of an earlier run would mix with this one's.
    std::filesystem::remove_all(m_pictures);
    std::filesystem::create_directories(m_pictures);
}

void CPerson::Settle()
{
    CWinThread* pThread = AfxGetApp();
    // Rounds, because idle updates and paints post more work; a guard ends a loop that never
    // runs dry (a blinking caret keeps posting).
    for (int nRound = 0; nRound < 40; ++nRound) {
        MSG msg;
        int nMessages = 0;
        while (nMessages < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            pThread->PumpMessage();
            ++nMessages;
        }
        for (LONG nIdle = 0; nIdle < 10 && pThread->OnIdle(nIdle); ++nIdle) {
        }
        if (nMessages == 0)
            return;
    }
}

bool CPerson::Until(const std::function<bool()>& done)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        Settle();
        if (done())
            return true;
        if (::GetTickCount() - start > kGiveUp)
            return false;
        // Until the next message or timer; what is not a message (a worker's result) is looked
        // at again in a while.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

void CPerson::Key(int vk)
{
    platform::SendTestKeyStroke(KeyTarget(), vk);
    Settle();
}

void CPerson::KeyWith(int modifier, int vk)
{
    platform::SetTestKeyState(modifier, true);
    platform::SendTestKey(KeyTarget(), modifier, true);
    platform::SendTestKeyStroke(KeyTarget(), vk);
    platform::SendTestKey(KeyTarget(), modifier, false);
    platform::SetTestKeyState(modifier, false);
    Settle();
}

void CPerson::Type(const char* text)
{
    platform::SendTestText(KeyTarget(), text);
    Settle();
}

void CPerson::Click(HWND hWnd, POINT client)
{
    const DWORD now = ::GetTickCount();
    if (hWnd == m_hLastClickWnd && std::abs(client.x - m_lastClick.x) < 8
        && std::abs(client.y - m_lastClick.y) < 8 && now - m_lastClickTime < kClickPause)
        std::this_thread::sleep_for(
            std::chrono::milliseconds(kClickPause - (now - m_lastClickTime)));
    const POINT at = WindowPoint(hWnd, client);
    EXPECT_TRUE(platform::SendTestClick(hWnd, platform::TestButton::Left, at.x, at.y));
    m_lastClickTime = ::GetTickCount();
    m_lastClick = client;
    m_hLastClickWnd = hWnd;
    Settle();
}

void CPerson::Move(HWND hWnd, POINT client)
{
    const POINT at = WindowPoint(hWnd, client);
    EXPECT_TRUE(platform::SendTestMouse(hWnd, platform::TestMouse::Move, platform::TestButton::None,
                                        at.x, at.y));
    Settle();
}

bool CPerson::WithDialog(const std::function<void()>& trigger,
                         const std::function<void(HWND)>& answer, const std::function<bool()>& done)
{
    CWnd* pMain = AfxGetMainWnd();
    m_hOwner = pMain ? pMain->GetSafeHwnd() : nullptr;
    m_answer = answer;
    m_bAnswered = false;
    s_pWaiting = this;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnDialogTimer);
    trigger();
    // A dialog that shows only after the trigger's messages ran still gets its chance.
    Until([this, &done] { return m_bAnswered || (done && done()); });
    ::KillTimer(nullptr, timer);
    s_pWaiting = nullptr;
    m_answer = nullptr;
    Settle();
    return m_bAnswered;
}

void CALLBACK CPerson::OnDialogTimer(HWND, UINT, UINT_PTR, DWORD)
{
    CPerson* pSelf = s_pWaiting;
    if (!pSelf || pSelf->m_bAnswered)
        return;
    HWND hActive = ::GetActiveWindow();
    if (!hActive || hActive == pSelf->m_hOwner || !::IsWindowVisible(hActive))
        return;
    // A menu whose command opens the dialog stays up until the command returns: not the dialog.
    if (dynamic_cast<CBCGPPopupMenu*>(CWnd::FromHandlePermanent(hActive)))
        return;
    // Once only, even when the answer runs the loop and this timer comes round again.
    pSelf->m_bAnswered = true;
    const std::function<void(HWND)> answer = pSelf->m_answer;
    answer(hActive);
}

std::string CPerson::Picture(const std::string& name, HWND hWnd)
{
    if (!hWnd) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++m_nStep);
    const std::string path = (m_pictures / (number + name + ".png")).string();
    EXPECT_TRUE(platform::SaveWindowImage(hWnd, path.c_str())) << path;
    return path;
}
