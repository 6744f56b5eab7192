/*
 * Lets the user pick a folder in a Qt directory dialog and hands it back as an item list. Such a
 * list holds a plain path as its single item, and the same layout is read back when a caller asks
 * for the path. A popup window that is never shown gives the caller's callback a handle to send
 * messages to. The selection those messages set lives on the stack of the browsing call and
 * becomes the dialog's starting folder.
 */
#include "CommDlgState.h"

#include <windows.h>

#include <QFileDialog>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

using namespace platform::internal;

namespace {

const char kBrowserClass[] = "platform.FolderBrowser";

// What the callback may change through messages to the browser's window.
struct BrowserState
{
    std::string selection;
};

std::string FolderSlashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// For /tmp the item takes 2 + 4 + 1 = 7 bytes and the block 9. The caller owns the block and frees
// it with CoTaskMemFree. Null comes back when the item outgrows its 16-bit size field or memory
// runs out.
PIDLIST_ABSOLUTE MakeIdList(const std::string& path)
{
    // One item holding the path and its NUL, then the empty item that ends the list.
    const size_t item = sizeof(USHORT) + path.size() + 1;
    if (item > 0xFFFF)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
    if (!bytes)
        return nullptr;
    const USHORT cb = static_cast<USHORT>(item);
    std::memcpy(bytes, &cb, sizeof(cb));
    std::memcpy(bytes + sizeof(USHORT), path.c_str(), path.size() + 1);
    std::memset(bytes + item, 0, sizeof(USHORT));
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

bool PathOf(PCIDLIST_ABSOLUTE pidl, std::string& path)
{
    if (!pidl)
        return false;
    USHORT cb = 0;
    std::memcpy(&cb, pidl, sizeof(cb));
    // A size of 2 or less leaves no room for text, as in the empty item that ends a list.
    if (cb <= sizeof(USHORT))
        return false;
    const char* text = reinterpret_cast<const char*>(pidl) + sizeof(USHORT);
    path.assign(text, strnlen(text, cb - sizeof(USHORT)));
    return true;
}

LRESULT CALLBACK BrowserProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<BrowserState*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // wParam tells a string (non-zero) from an item list (zero). A null string clears the
    // selection, while a list without a path leaves it as it was.
    if (state && msg == BFFM_SETSELECTIONA) {
        std::string path;
        if (wParam && lParam)
            path = reinterpret_cast<LPCSTR>(lParam);
        else if (!wParam && !PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path))
            return 0;
        state->selection = FolderSlashed(path);
        return 0;
    }
    if (state
        && (msg == BFFM_SETSTATUSTEXTA || msg == BFFM_ENABLEOK || msg == BFFM_SETOKTEXT
            || msg == BFFM_SETEXPANDED))
        return 0; // the Qt dialog has no status line nor separate OK state to show
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void RegisterBrowserClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = BrowserProc;
        wc.lpszClassName = kBrowserClass;
        RegisterClassA(&wc);
    });
}

void NotifySelection(const BROWSEINFOA& bi, HWND hWnd, const std::string& path)
{
    if (!bi.lpfn)
        return;
    // The list is only lent to the callback, which must copy it to keep it after returning.
    PIDLIST_ABSOLUTE pidl = MakeIdList(path);
    bi.lpfn(hWnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl), bi.lParam);
    CoTaskMemFree(pidl);
}

bool AskQtFolder(const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer,
                 const BROWSEINFOA& bi, HWND hWnd)
{
    QFileDialog dialog(OwnerWidget(request.owner), QString::fromStdString(request.title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!request.folder.empty())
        dialog.setDirectory(QString::fromStdString(request.folder));
    QObject::connect(&dialog, &QFileDialog::currentChanged, [&](const QString& path) {
        if (QFileInfo(path).isDir())
            NotifySelection(bi, hWnd, path.toStdString());
    });
    if (!RunCommonDialog(dialog) || dialog.selectedFiles().isEmpty())
        return false;
    answer.folder = dialog.selectedFiles().front().toStdString();
    return true;
}

} // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi)
{
    if (!lpbi)
        return nullptr;
    RegisterBrowserClass();
    BrowserState state;
    if (lpbi->pidlRoot)
        PathOf(lpbi->pidlRoot, state.selection);
    HWND hWnd = CreateWindowExA(0, kBrowserClass, lpbi->lpszTitle ? lpbi->lpszTitle : "", WS_POPUP,
                                0, 0, 0, 0, lpbi->hwndOwner, nullptr, nullptr, nullptr);
    if (!hWnd)
        return nullptr;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

    // The callback runs before the request is filled, because a selection it sets now is where the
    // dialog starts.
    if (lpbi->lpfn)
        lpbi->lpfn(hWnd, BFFM_INITIALIZED, 0, lpbi->lParam);
    if (!state.selection.empty())
        NotifySelection(*lpbi, hWnd, state.selection);

    platform::CommonDialogRequest request;
    request.kind = platform::CommonDialog::Folder;
    request.owner = lpbi->hwndOwner;
    request.flags = lpbi->ulFlags;
    request.title = lpbi->lpszTitle ? lpbi->lpszTitle : "";
    request.folder = state.selection;
    platform::CommonDialogAnswer answer;
    answer.folder = state.selection;
    bool confirmed =
        AskUser(request, answer, [&] { return AskQtFolder(request, answer, *lpbi, hWnd); });
    const std::string folder = FolderSlashed(answer.folder);
    // Under a hook no Qt dialog reports moves, so the callback hears of a changed folder here.
    if (confirmed && platform::internal::GetCommonDialogHook() && folder != state.selection)
        NotifySelection(*lpbi, hWnd, folder); // the user's move to the folder answered
    // From here on BrowserProc finds no state and leaves the messages of the destruction to the
    // default procedure.
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    DestroyWindow(hWnd);

    std::error_code ec;
    if (!confirmed || folder.empty()
        || ((lpbi->ulFlags & BIF_RETURNONLYFSDIRS) && !std::filesystem::is_directory(folder, ec)))
        return nullptr;
    if (lpbi->pszDisplayName) {
        // /home/docs gives docs; the root has nothing after its slash, so it is named whole.
        const std::string name = folder == "/" ? folder : folder.substr(folder.rfind('/') + 1);
        const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, name.data(), n);
        lpbi->pszDisplayName[n] = '\0';
    }
    return MakeIdList(folder);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath)
{
    std::string path;
    // A path of MAX_PATH characters is refused too, as its NUL would not fit.
    if (!pszPath || !PathOf(pidl, path) || path.size() >= MAX_PATH) {
        if (pszPath)
            *pszPath = '\0';
        return FALSE;
    }
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl)
{
    CoTaskMemFree(pidl);
}
