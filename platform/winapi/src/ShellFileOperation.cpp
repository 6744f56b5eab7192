// SHFileOperationA with its progress window; the files themselves are the system part's work.

#include "FileOperationSeam.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

namespace {

constexpr int kFileProgressWidth = 360;
constexpr int kFileProgressMargin = 12;
constexpr int kFileProgressNameId = 100;
constexpr int kFileProgressBarId = 101;

// The class is registered once, on the first call, when the static is initialised; later calls
// only return the name.
const char* FileProgressClass()
{
    static const char* const name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hCursor = LoadCursorA(nullptr, IDC_WAIT);
        // A class background given as a system colour must be the colour's index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "NodaraFileOperationProgress";
        RegisterClassA(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// FO_RENAME, like any other value not listed, falls to the default.
const char* FileProgressDefaultTitle(UINT function)
{
    switch (function) {
    case FO_DELETE:
        return "Deleting...";
    case FO_COPY:
        return "Copying...";
    case FO_MOVE:
        return "Moving...";
    default:
        return "Renaming...";
    }
}

// Shown over its owner while the operation runs; with simple progress it names no files.
class FileProgressWindow
{
public:
    // The caller's title is used only with simple progress and when it is not empty; otherwise the
    // operation picks the title.
    explicit FileProgressWindow(const SHFILEOPSTRUCTA& op)
        : m_simple((op.fFlags & FOF_SIMPLEPROGRESS) != 0)
    {
        const char* title = m_simple && op.lpszProgressTitle && *op.lpszProgressTitle
                                ? op.lpszProgressTitle
                                : FileProgressDefaultTitle(op.wFunc);
        const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
        const DWORD exStyle = WS_EX_DLGMODALFRAME;
        // Without the name line the bar starts at 12; with it, at 2 * 12 + 16 = 40, below the
        // 16-pixel text and its margins.
        const int barTop = m_simple ? kFileProgressMargin : 2 * kFileProgressMargin + 16;
        // This is the client area, 42 or 70 pixels high, which AdjustWindowRectEx then widens by
        // the caption and border.
        RECT frame{0, 0, kFileProgressWidth, barTop + 18 + kFileProgressMargin};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        // The window is centred on the screen unless a live owner window supplies its own
        // rectangle.
        RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (op.hwnd && IsWindow(op.hwnd))
            GetWindowRect(op.hwnd, &over);
        m_hwnd = CreateWindowExA(exStyle, FileProgressClass(), title, style,
                                 (over.left + over.right - width) / 2,
                                 (over.top + over.bottom - height) / 2, width, height, op.hwnd,
                                 nullptr, nullptr, nullptr);
        if (!m_hwnd)
            return;
        const WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
        if (!m_simple) {
            m_name = CreateWindowExA(
                0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_PATHELLIPSIS, kFileProgressMargin,
                kFileProgressMargin, kFileProgressWidth - 2 * kFileProgressMargin, 16, m_hwnd,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileProgressNameId)), nullptr,
                nullptr);
            SendMessageA(m_name, WM_SETFONT, font, FALSE);
        }
        m_bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, kFileProgressMargin,
                                barTop, kFileProgressWidth - 2 * kFileProgressMargin, 18, m_hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileProgressBarId)),
                                nullptr, nullptr);
        // Shows the window without activating it, so the focus stays where it was.
        ShowWindow(m_hwnd, SW_SHOWNA);
        // Paints at once rather than waiting for the message loop, which may not run while the
        // operation is working.
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    ~FileProgressWindow()
    {
        // The window may already be gone, for instance with its owner. Destroying it takes the
        // name and bar along.
        if (m_hwnd && IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }
    // A copy would destroy the same window a second time.
    FileProgressWindow(const FileProgressWindow&) = delete;
    FileProgressWindow& operator=(const FileProgressWindow&) = delete;

    // Called as the operation advances; an empty item leaves the last name showing.
    void Step(const std::string& item, size_t index, size_t count)
    {
        if (!m_hwnd || !IsWindow(m_hwnd))
            return;
        if (m_name && !item.empty())
            SetWindowTextA(m_name, item.c_str());
        // The range is set again at each step because the count arrives with the call: index 3 of
        // 12 fills a quarter of the bar.
        SendMessageA(m_bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(count));
        SendMessageA(m_bar, PBM_SETPOS, index, 0);
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    bool m_simple;
    HWND m_hwnd = nullptr;
    // Stays null with simple progress, which is how Step knows to show no names.
    HWND m_name = nullptr;
    HWND m_bar = nullptr;
};

} // namespace

int SHFileOperationA(LPSHFILEOPSTRUCTA op)
{
    // A null op is passed on as well, leaving RunShellFileOperation to produce the result; the
    // empty callback means no progress is reported.
    if (!op || (op->fFlags & FOF_SILENT))
        return platform::internal::RunShellFileOperation(op, {});
    // Lives until the operation returns, so the callback's reference to it stays valid, and its
    // destructor then closes the window.
    FileProgressWindow progress(*op);
    return platform::internal::RunShellFileOperation(
        op, [&](const std::string& item, size_t index, size_t count) {
            progress.Step(item, index, count);
        });
}
