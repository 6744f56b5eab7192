#include "ModalScript.h"

namespace inspector::test {

namespace {
ModalScript* g_current = nullptr;
}

ModalScript::ModalScript(std::function<void(HWND)> script)
    : m_script(std::move(script))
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
    if (code == HCBT_CREATEWND && g_current && !g_current->m_window) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        if (create && create->lpcs && !(create->lpcs->style & WS_CHILD))
            g_current->m_window = reinterpret_cast<HWND>(wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK ModalScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* self = g_current;
    if (!self || self->m_ran || !self->m_window || !IsWindow(self->m_window))
        return;
    KillTimer(nullptr, self->m_timer);
    self->m_timer = 0;
    self->m_ran = true;
    self->m_script(self->m_window);
}

} // namespace inspector::test
