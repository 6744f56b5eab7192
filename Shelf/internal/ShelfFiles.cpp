#include "ShelfFiles.h"

#include "../ShelfApp.h"

#include <Arbor/ArborNode.h>

#include <dlfcn.h>

#include <platform/Text.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Whether the folder link `child`, met while walking `folder`, leads back to `folder` or to one
// of the folders walked on the way there: following it would walk the same folders forever.
// A link whose target cannot be resolved is left out as well.
bool ShelfFilesLinkLoops(const CString& folder, const CString& child)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_symlink(static_cast<LPCSTR>(child), error))
        return false;
    const fs::path target = fs::canonical(static_cast<LPCSTR>(child), error);
    if (error)
        return true;
    fs::path walked = fs::path(static_cast<LPCSTR>(folder)).lexically_normal();
    while (!walked.empty() && !walked.has_filename() && walked != walked.root_path())
        walked = walked.parent_path();
    while (!walked.empty()) {
        const fs::path real = fs::canonical(walked, error);
        if (!error
            && std::mismatch(target.begin(), target.end(), real.begin(), real.end()).first
                   == target.end())
            return true;
        const fs::path parent = walked.parent_path();
        if (parent == walked)
            break;
        walked = parent;
    }
    return false;
}

} // namespace

namespace shelf::internal {

HINSTANCE OwnModule()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModule), &info) || !info.dli_fname)
        return nullptr;
    return GetModuleHandleA(info.dli_fname);
}

bool FileExists(const CString& path)
{
    return !path.IsEmpty() && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ForEachSubfolder(const CString& folder, const std::function<void(const CString&)>& visit)
{
    // An empty folder would be read as the file system's root.
    if (folder.IsEmpty())
        return;
    WIN32_FIND_DATAA found{};
    HANDLE hFind = FindFirstFileA(folder + "*.*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".."
            && !ShelfFilesLinkLoops(folder, folder + name))
            visit(name);
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

std::u16string Wide(const CString& text)
{
    return platform::Utf16FromAnsi(static_cast<LPCSTR>(text));
}

CString LoadShelfString(UINT id)
{
    char text[512] = {};
    LoadStringA(OwnModule(), id, text, sizeof(text));
    return text;
}

int AddShelfIcon(UINT id)
{
    CImageList& icons = CArborNode::GetIconsList();
    if (!icons.GetSafeHandle())
        return -1;
    CString key;
    key.Format("shelf:%u", id);
    const auto cached = CArborNode::m_mapIcons.find(key);
    if (cached != CArborNode::m_mapIcons.end())
        return cached->second;
    HICON icon =
        static_cast<HICON>(LoadImageA(OwnModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
    if (!icon)
        return -1;
    const int index = icons.Add(icon);
    DestroyIcon(icon);
    if (index >= 0)
        CArborNode::m_mapIcons[key] = index;
    return index;
}

void ShowProgramHelp()
{
    constexpr UINT kHelpContext = 0x0001;
    // The program's application object, never the catalogue's own: the help is the program's.
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp != CShelfApp::GetThis())
        pApp->WinHelp(CShelfApp::GetThis()->GetHelpContext(), kHelpContext);
}

} // namespace shelf::internal
