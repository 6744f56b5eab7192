#pragma once

// A person at the running program: keys and mouse through the window layer's input, the
// program's own message loop turning them into commands, and pictures of what the screen shows.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CPerson
{
public:
    /// Pictures go to `pictures`, named "<step>-<name>.png" in the order taken.
    explicit CPerson(std::filesystem::path pictures);

    /// Runs the program's loop (the application's own pre-translation, accelerators and idle
    /// updates) until it has nothing left to do.
    static void Settle();
    /// Runs the program's loop until `done` holds, looking again each time the loop has handled
    /// what came (input, posted messages, timers). False only when it never holds: the limit
    /// is far beyond any wait of a loaded machine, for a scenario that has gone wrong.
    static bool Until(const std::function<bool()>& done);

    void Key(int vk);
    /// The key with Ctrl, Shift or Alt held, as Ctrl+N is pressed.
    void KeyWith(int modifier, int vk);
    void Type(const char* text);
    /// A left click at a point of the window's client area.
    void Click(HWND hWnd, POINT client);
    /// The mouse moved over a point of the window's client area, no button held.
    void Move(HWND hWnd, POINT client);

    /// Does `trigger`, expecting it to show a modal dialog; `answer` runs inside the dialog's
    /// own loop with the dialog's window once it shows. False when no dialog showed. A dialog
    /// that may not come at all is waited for only until `done` holds.
    bool WithDialog(const std::function<void()>& trigger, const std::function<void(HWND)>& answer,
                    const std::function<bool()>& done = {});

    /// Saves a picture of the window (the main window when null); its path.
    std::string Picture(const std::string& name, HWND hWnd = nullptr);

    const std::filesystem::path& Pictures() const { return m_pictures; }

private:
    static void CALLBACK OnDialogTimer(HWND, UINT, UINT_PTR, DWORD);

    std::filesystem::path m_pictures;
    int m_nStep = 0;
    DWORD m_lastClickTime = 0;
    POINT m_lastClick{-100, -100};
    HWND m_hLastClickWnd = nullptr;

    static inline CPerson* s_pWaiting = nullptr;
    std::function<void(HWND)> m_answer;
    HWND m_hOwner = nullptr;
    bool m_bAnswered = false;
};
