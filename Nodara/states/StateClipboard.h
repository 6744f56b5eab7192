#pragma once

#include "states/State.h"

#include <winext/EOleDataSourceRender.h>
#include <winext/EOleDropTargetPlug.h>

#include <afxwin.h>

#include <memory>
#include <set>
#include <vector>

class CBaseNode;
class CBinStorageManager;
class CDisplayableObject;
class CMindMapDoc;
class CStorageManager;
class CTransferNode;

namespace Gdiplus {
class Bitmap;
class Metafile;
} // namespace Gdiplus

/// Copies, cuts and pastes map selections, and takes everything dropped on the map: map data,
/// files and toolbar buttons. Copies travel as "MM Shelf DnD" (a binary object stream under a
/// transfer node), as an indented text outline and, for one topic or picture, as a bitmap.
/// Passive: never the active state.
class CStateClipboard : public CState, public EOleDropTargetPlug, public EOleDataSourceRender
{
public:
    /// wParam: a file path (const char*) to insert as if it were dropped.
    static constexpr UINT WM_INSERT_DROPPED_FILE = 0x8000 + 416;
    static constexpr const char* kMapFormatName = "MM Shelf DnD";
    static constexpr const char* kCopyFileExtension = ".MMCopy";

    CStateClipboard();
    ~CStateClipboard() override;

    void SetMsgHookManager(CMsgHookManager* pManager) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    virtual void Copy();
    /// The selection as map data (the bytes of "MM Shelf DnD"), leaving the clipboard and what
    /// it renders alone; empty without a selection.
    std::vector<BYTE> StoreSelection();
    virtual void Paste();
    virtual void Cut();
    virtual bool CanPaste();
    /// The first selected object when none is given.
    virtual bool CanCopy(CDisplayableObject* pObject = nullptr);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;
    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override;

    /// A dropped or pasted file: pictures to the selected topic, everything else attached
    /// through the attach-object state.
    void InsertDroppedFile(const CString& path);
    /// Turns an indented outline into topics below `pParent`: each line goes below the
    /// nearest line before it with a smaller indent.
    void PasteTextAsNodes(const CString& text, CBaseNode* pParent);
    /// Inserts the branches of map data (the bytes of "MM Shelf DnD") below the target, with
    /// fresh ids. `bFullTransfer`: floating objects and attachments come too. False, with the
    /// map unchanged, for data that does not hold exactly one transfer node.
    bool InsertTransferData(const void* pData, LONG nLength, CBaseNode* pTarget,
                            bool bFullTransfer);
    /// The same from a ".MMCopy" file.
    bool InsertTransferFile(const CString& path, CBaseNode* pTarget);

    static UINT GetMapFormat();
    /// What an outline copy of the selection reads as; empty when it gives none.
    const CString& GetCopyText() const { return m_strCopyText; }
    bool HasStoredCopy() const { return m_pStoredCopy != nullptr; }
    bool HasCopyImage() const { return m_pCopyImage != nullptr; }
    /// The copied picture on white at its own size; null when there is none or it cannot be made.
    std::unique_ptr<Gdiplus::Bitmap> DrawCopyImage() const;
    /// The stored copy's bytes; empty when there is none or it cannot be written.
    std::vector<BYTE> GetStoredCopyBytes() const;
    /// Writes the stored copy to a new temporary ".MMCopy" file; empty on failure.
    CString WriteCopyFile() const;
    /// At the program's exit: deletes the ".MMCopy" files this run wrote.
    static void RemoveCopyFiles();

protected:
    bool BuildCopyText();
    /// The selection saved under a transfer node; null when it cannot be written.
    static std::unique_ptr<CBinStorageManager> StoreTransfer(CMindMapDoc* pDocument);
    void AppendNodeText(CBaseNode* pNode, const CString& prefix, bool bWithSubNodes);
    bool BuildCopyImage();
    /// Moves what the loaded transfer node holds into the target and deletes what the load
    /// made that found no place in the map.
    bool InsertLoaded(CStorageManager& manager, const std::vector<GUID>& loadedIds,
                      CBaseNode* pTarget, bool bFullTransfer);
    /// Deletes whatever of the loaded objects is still in the table and owned by nothing.
    void DeleteStrays(const std::vector<GUID>& loadedIds);
    /// Lower-cased extensions (with the dot) of the files in the data.
    static std::set<CString> DraggedExtensions(COleDataObject* pDataObject);
    static std::vector<CString> DraggedFiles(COleDataObject* pDataObject);
    /// The command of a dragged toolbar button, or 0 when the data names none the program
    /// can run.
    UINT DraggedButtonCommand(COleDataObject* pDataObject) const;
    CBaseNode* NodeUnderCursor() const;
    void ActivateTextSelector(bool bActivate);
    /// Whether the drop's extensions are ones the main frame opens or imports.
    bool IsFrameDrop() const;

private:
    void HandOverClipboard();

    bool m_bAccept = false;
    CString m_strIndent{"  "};
    CString m_strCopyText;
    std::set<CString> m_droppedExtensions;
    std::unique_ptr<CBinStorageManager> m_pStoredCopy;
    std::unique_ptr<Gdiplus::Metafile> m_pCopyImage;
    int m_nCopyImageWidth = 0;
    int m_nCopyImageHeight = 0;
    static inline bool s_bPasteSelects = true;
    /// The ".MMCopy" files written so far, by every instance of the state.
    static inline std::set<CString> s_copyFiles;
};
