/*
 * Brings documents into the frame from two outside sources: text handed over by WM_COPYDATA and
 * files dropped from the shell. Copy-data text is split into a path and an object id; the document
 * is opened and the object, if it can be found, selected. For drops, OnDragEnter reads the file
 * list and keeps the verdict in m_bAcceptDrop, from which OnDragOver answers. OnDrop reads the
 * list again and opens the files that pass the extension test.
 */
#include "app/MainFrame.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"

#include <NdBase/DisplayableObject.h>
#include <Vault/GuidText.h>

#include <shellapi.h>

#include <vector>

BOOL CMainFrame::OpenHandOverText(const CString& text)
{
    CString path;
    CString objectId;
    SplitHandOverText(text, path, objectId);
    CWinApp* pApp = AfxGetApp();
    auto* pDoc = dynamic_cast<CMindMapDoc*>(pApp ? pApp->OpenDocumentFile(path) : nullptr);
    GUID id{};
    // A failed open, an empty id or an id that does not parse leaves the selection as it is.
    if (pDoc && !objectId.IsEmpty() && vault::GuidFromString(objectId, id)) {
        if (auto* pObject = dynamic_cast<CDisplayableObject*>(pDoc->GetObjectA(id))) {
            pDoc->CSelectSet::Clear(false);
            pDoc->ToggleSelect(pObject, true);
        }
    }
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pData)
{
    const CString text = ReadCopyDataText(pData);
    // Messages that yield no text go to default handling, which then supplies the result.
    if (text.IsEmpty())
        return static_cast<BOOL>(Default());
    return OpenHandOverText(text);
}

void CMainFrame::OnDropFiles(HDROP)
{
    // Files arrive through the drop target instead.
}

bool CMainFrame::IsOpenableFile(const CString& path)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return false;
    // Mid keeps the dot, so "plan.NDP" gives ".NDP" and passes, while "plan.ndp.bak" gives ".bak"
    // and fails.
    const CString extension = path.Mid(dot);
    return extension.CompareNoCase(".ndp") == 0 || extension.CompareNoCase(".ndt") == 0;
}

std::vector<CString> CMainFrame::OpenableFiles(COleDataObject* pDataObject)
{
    std::vector<CString> files;
    if (!pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return files;
    HGLOBAL hData = pDataObject->GetGlobalData(CF_HDROP);
    if (!hData)
        return files;
    // The drop handle is the block itself, not its locked bytes.
    auto hDrop = static_cast<HDROP>(hData);
    const UINT count = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With a null buffer the call returns the length without the terminator, hence the extra
        // character below.
        const UINT length = DragQueryFile(hDrop, i, nullptr, 0);
        CString name;
        DragQueryFile(hDrop, i, name.GetBuffer(static_cast<int>(length) + 1), length + 1);
        name.ReleaseBuffer();
        if (IsOpenableFile(name))
            files.push_back(name);
    }
    // GetGlobalData gives the caller a block to free; the names are already copied into CStrings.
    GlobalFree(hData);
    return files;
}

DROPEFFECT CMainFrame::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    m_bAcceptDrop = !OpenableFiles(pDataObject).empty();
    return m_bAcceptDrop ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CMainFrame::OnDragLeave(CWnd*)
{
    m_bAcceptDrop = false;
}

DROPEFFECT CMainFrame::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return m_bAcceptDrop ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CMainFrame::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    const std::vector<CString> files = OpenableFiles(pDataObject);
    m_bAcceptDrop = false;
    CWinApp* pApp = AfxGetApp();
    for (const CString& file : files)
        pApp->OpenDocumentFile(file);
    return !files.empty();
}
