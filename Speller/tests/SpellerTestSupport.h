#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

namespace speller::test {

/// A fresh registry and user folder, the library's module set up as the program sets it up, and
/// the fixture's main lexicon folder (American and British English on our small dictionary).
class SpellerEnvironment
{
public:
    SpellerEnvironment();
    ~SpellerEnvironment();

    const std::string& Dir() const { return m_dir; }
    std::string UserLexPath() const { return m_dir + "/user"; }
    /// Writes a value of the "SpellChecker" section before the manager starts.
    void WriteString(const char* name, const char* value);
    void WriteInt(const char* name, int value);
    CString ReadString(const char* name, const char* fallback = "");
    int ReadInt(const char* name, int fallback);

private:
    std::string m_dir;
};

/// Answers modal windows: each top-level window created after construction gets the next
/// script, once its loop runs.
class ModalScript
{
public:
    explicit ModalScript(std::function<void(HWND)> script);
    explicit ModalScript(std::vector<std::function<void(HWND)>> scripts);
    ~ModalScript();
    /// How many scripts ran.
    int Ran() const { return m_ran; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);

    std::vector<std::function<void(HWND)>> m_scripts;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
    HWND m_window = nullptr;
    bool m_pending = false;
    int m_ran = 0;
    int m_idleTicks = 0;
};

/// Clicks a dialog's button as a person would, through the dialog's command.
void Click(HWND dialog, int id);
CString ItemText(HWND dialog, int id);

} // namespace speller::test
