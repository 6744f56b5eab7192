/*
 * Ties a category to a real folder, so that changes to the node are carried out on disk.
 * CreateNewCategory makes the folder and names the node after it, SetNodeName moves it and lets
 * UpdateBaseFolder correct the paths of the nodes below, and DeleteCategory removes both. The disk
 * operation comes first in each of them. RemoveResourceItem deletes an item's files but leaves the
 * item in the list, and a refusal for lack of access is kept in m_failure for TakeFailure.
 */
#include "ShelfUserNode.h"

#include "ResourceItem.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <fileapi.h>
#include <winuser_clipboard.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

CShelfUserNode::CShelfUserNode()
{
    // Undoes the comparison set by the base constructor, which would reorder the children.
    SetSortFunkAddress(nullptr);
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_USER);
    m_nSelIcon = shelf::internal::AddShelfIcon(IDI_SHELF_USER_SELECTED);
}

bool CShelfUserNode::IsUnderUserCategory() const
{
    // False for the topmost user category, whose parent is of another type; it then offers no
    // renaming in place and greys two menu commands.
    return dynamic_cast<CShelfUserNode*>(GetOwner()) != nullptr;
}

bool CShelfUserNode::UpdateBaseFolder(CString oldText, CString newText)
{
    // Both texts are taken by value, because SetNodeName passes m_sBaseFolder itself as `oldText`
    // and this line changes it; the children still need the old text. Renaming "/u/Old" to
    // "/u/New" turns a child's "/u/Old/cats" into "/u/New/cats".
    m_sBaseFolder.Replace(oldText, newText);
    for (CArborNode* pChild : m_children)
        if (auto* pUser = dynamic_cast<CShelfUserNode*>(pChild))
            pUser->UpdateBaseFolder(oldText, newText);
    return true;
}

void CShelfUserNode::SetNodeName(CString name)
{
    if (name == m_sNodeName)
        return;
    // Without a folder the name is a mere label, so the limits on folder names below do not apply.
    if (m_sBaseFolder.IsEmpty()) {
        CArborNode::SetNodeName(name);
        return;
    }
    // The name becomes the folder's: one that names another place would move it there.
    if (name.IsEmpty() || name == "." || name == ".." || name.FindOneOf("/\\") >= 0)
        return;
    const int slash = std::max(m_sBaseFolder.ReverseFind('/'), m_sBaseFolder.ReverseFind('\\'));
    const CString target = m_sBaseFolder.Left(slash + 1) + name;
    // Moves before anything is stored, so a failure leaves name and paths as they were.
    if (!MoveFileA(m_sBaseFolder, target))
        return;
    UpdateBaseFolder(m_sBaseFolder, target);
    CArborNode::SetNodeName(name);
}

void CShelfUserNode::ActivateEditPopup()
{
    if (m_sBaseFolder.IsEmpty() || !IsUnderUserCategory())
        return;
    const DWORD attributes = GetFileAttributesA(m_sBaseFolder);
    // Must be tested before the read-only bit: INVALID_FILE_ATTRIBUTES has all bits set, and a
    // vanished folder would pass for a read-only one.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        // The rename may come from the tree's keys or clicks: the window it sits in says why.
        m_failure = "Read Only";
        CListBox* pList = GetListBox();
        // SendMessage returns after the handler has run, so m_failure has to be set before it for
        // the window to read.
        if (CWnd* pWindow = pList ? pList->GetParent() : nullptr)
            pWindow->SendMessage(WM_NODE_FAILURE, reinterpret_cast<WPARAM>(this));
        return;
    }
    CArborNode::ActivateEditPopup();
}

bool CShelfUserNode::CreateNewCategory(CString folderPath)
{
    // Repeats because one pass only halves a run: "////" becomes "//" and then "/".
    while (folderPath.Replace("//", "/") > 0 || folderPath.Replace("\\\\", "\\") > 0) {
    }
    // Each taken name gives the next number; a folder that vanishes in between ends it.
    for (int attempt = 0; attempt < 10000 && shelf::internal::FileExists(folderPath); ++attempt) {
        // Looks for a counter at the end. "/u/Cats" has no "(", and its 7 characters exceed the
        // limit of 6, so the tail is emptied, reads as 0 and gives "/u/Cats (1)". If that is taken
        // too, the tail is "1)", which gives "/u/Cats (2)".
        const int open = folderPath.ReverseFind('(');
        CString tail = open < 0 ? folderPath : folderPath.Mid(open + 1);
        if (tail.GetLength() > 6)
            tail.Empty();
        const int number = std::atoi(tail);
        // Strips the old counter: the tail "1)" has 2 characters, and 2 more stand for the space
        // and the bracket before it.
        if (number != 0)
            folderPath = folderPath.Left(folderPath.GetLength() - (tail.GetLength() + 2));
        CString next;
        next.Format("%s (%d)", static_cast<LPCSTR>(folderPath), number + 1);
        folderPath = next;
    }
    if (!CreateDirectoryA(folderPath, nullptr))
        return false;
    m_sBaseFolder = folderPath;
    const int slash = std::max(folderPath.ReverseFind('/'), folderPath.ReverseFind('\\'));
    // Calls the base version, since this class's own SetNodeName would try to move the folder just
    // created.
    CArborNode::SetNodeName(folderPath.Mid(slash + 1));
    return true;
}

bool CShelfUserNode::DeleteFolderRecursive(const CString& folder)
{
    // With an error_code remove_all reports failures instead of throwing, and a folder that does
    // not exist is no error.
    std::error_code error;
    // remove_all deletes links themselves, never what they point to.
    std::filesystem::remove_all(static_cast<LPCSTR>(folder), error);
    return !error;
}

bool CShelfUserNode::DeleteCategory()
{
    if (m_sBaseFolder.IsEmpty())
        return false;
    DeleteFolderRecursive(m_sBaseFolder);
    Delete();
    return true;
}

bool CShelfUserNode::RemoveResourceItem(CResourceItem* pItem)
{
    if (!pItem)
        return false;
    const CString path = pItem->GetResource();
    if (!DeleteFileA(path)) {
        // Read at once, before another call can replace it. A file or path that is already gone
        // counts as deleted, so the item can still be removed; other errors return false, with a
        // text for denied access alone.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            m_failure.Format(shelf::internal::LoadShelfString(IDS_SHELF_NODELETE_ACCESS),
                             static_cast<LPCSTR>(pItem->GetResourceFile()));
            return false;
        }
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return false;
    }
    // The result is not checked, so a media file without a side file is removed just the same.
    DeleteFileA(CResourceItem::SideFilePath(path));
    return true;
}

CResourceItem* CShelfUserNode::CreateResourceFromExtention(CString extension)
{
    return CShelfTreeNode::CreateResourceFromExtention(extension);
}

int CShelfUserNode::ContextMenu(CWnd* pWnd, CPoint point)
{
    CMenu menu;
    if (!menu.Attach(LoadMenuA(shelf::internal::OwnModule(), MAKEINTRESOURCE(IDR_SHELF_MENU))))
        return 1;
    if (CMenu* pPopup = menu.GetSubMenu(6)) {
        if (!IsUnderUserCategory()) {
            pPopup->EnableMenuItem(30013, MF_BYCOMMAND | MF_GRAYED);
            pPopup->EnableMenuItem(30054, MF_BYCOMMAND | MF_GRAYED);
        }
        if (!IsClipboardFormatAvailable(CF_HDROP))
            pPopup->EnableMenuItem(30043, MF_BYCOMMAND | MF_GRAYED);
        CWnd* pTarget = GetListBox() ? GetListBox()->GetParent() : pWnd;
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                               pTarget ? pTarget : pWnd);
    }
    return 1;
}
