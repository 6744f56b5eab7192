#include "ShelfFiles.h"

#include <Arbor/ArborNode.h>

#include <dlfcn.h>

#include <platform/Text.h>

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

void ForEachSubfolder(const CString& folder, const std::function<void(const CString&)>& visit)
{
    WIN32_FIND_DATAA found{};
    HANDLE hFind = FindFirstFileA(folder + "*.*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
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

} // namespace shelf::internal
