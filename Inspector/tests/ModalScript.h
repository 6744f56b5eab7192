#pragma once

#include <windows.h>

#include <functional>

namespace inspector::test {

/// Runs script on the next top-level window created, once the modal loop that shows it is
/// running. Lives for one modal run.
class ModalScript
{
public:
    explicit ModalScript(std::function<void(HWND)> script);
    ~ModalScript();

    /// Whether the script ran.
    bool Ran() const { return m_ran; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);

    std::function<void(HWND)> m_script;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
    HWND m_window = nullptr;
    bool m_ran = false;
};

} // namespace inspector::test
