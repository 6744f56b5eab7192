/*
 * Copies, cuts, pastes and drops branches, pictures, notes and resource objects. Copy clones the
 * selection into a transfer node, keeps its stored form and announces formats that
 * OnRenderGlobalData fills in on request; HandOverClipboard renders them at once before this
 * object goes. Pasted or dropped map data is loaded into the document's own table, the new objects
 * are found by comparing the table before and after, their nodes move under the target, and what
 * ends without an owner is deleted. Plain text becomes topics by its indentation. OnDragEnter
 * records the dragged file extensions that the later drag steps rely on.
 */
#include "states/StateClipboard.h"

#include "document/MindMapDoc.h"
#include "document/TransferNode.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateInsertPicture.h"
#include "states/StateManager.h"
#include "states/StateObjectResHandler.h"
#include "states/StateTextSelector.h"
#include "states/internal/WaitCursorScope.h"

#include <Barkit/ToolbarEx.h>
#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Child.h>
#include <Vault/DataBlock.h>
#include <Vault/FileHandler.h>
#include <Vault/GuidText.h>
#include <Vault/Storage.h>
#include <winext/EOleDataSource.h>

#include <afxole.h>
#include <afxwin.h>
#include <gdiplus.h>
#include <objbase.h>
#include <shellapi.h>

#include <platform/TypeName.h>

#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <unordered_set>

namespace {

constexpr const char* kClipboardOptions = "Options";
constexpr UINT kMapChangedMessage = 0x8000 + 415;

CString ProfileString(const char* pszSection, const char* pszName, const char* pszDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(pszSection, pszName, pszDefault) : CString(pszDefault);
}

CString LowerExtension(const CString& path)
{
    // The result keeps its dot: "C:/a.b/Map.NDP" gives ".ndp". For "C:/a.b/readme" the last dot
    // lies before the last slash and belongs to the folder, so the result is empty.
    const int nDot = path.ReverseFind('.');
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (nDot < 0 || nDot < nSlash)
        return CString();
    CString extension = path.Mid(nDot);
    extension.MakeLower();
    return extension;
}

/// The node an object belongs to: itself, or the node it is attached to.
CBaseNode* NodeOf(CDisplayableObject* pObject)
{
    if (auto* pNode = dynamic_cast<CBaseNode*>(pObject))
        return pNode;
    auto* pChild = dynamic_cast<CChild*>(pObject);
    return pChild ? dynamic_cast<CBaseNode*>(pChild->GetOwner()) : nullptr;
}

/// The objects of the table, to tell afterwards which ones a load made.
std::unordered_set<CPersistentObject*> TableObjects(CPOM& table)
{
    CPersistentObjectList all;
    table.GetAllObjects(all);
    return {all.begin(), all.end()};
}

// Returns ids, not pointers. The steps after a load delete objects, and one deletion may take
// others along, so each user looks an object up again by its id instead of holding a pointer that
// has gone stale.
std::vector<GUID> MadeSince(CPOM& table, const std::unordered_set<CPersistentObject*>& before)
{
    CPersistentObjectList all;
    table.GetAllObjects(all);
    std::vector<GUID> ids;
    for (CPersistentObject* pObject : all)
        if (!before.count(pObject))
            ids.push_back(pObject->GetObjectId());
    return ids;
}

/// The loaded objects of the type (by its run-time class, which the stored names map to).
template <class T> std::vector<T*> LoadedOfType(CPOM& table, const std::vector<GUID>& ids)
{
    // Ids that no longer lead to an object of the type are skipped, so the result may be shorter
    // than ids.
    std::vector<T*> objects;
    for (const GUID& id : ids)
        if (auto* pObject = dynamic_cast<T*>(table.GetObjectA(id)))
            objects.push_back(pObject);
    return objects;
}

} // namespace

CStateClipboard::CStateClipboard()
{
    // Read once per clipboard state while on: once a user turned it off it stays off.
    if (s_bPasteSelects) {
        CWinApp* pApp = AfxGetApp();
        s_bPasteSelects = !pApp || pApp->GetProfileInt("options", "SetPastedObjectsSelected", 1);
    }
}

CStateClipboard::~CStateClipboard()
{
    // The data source on the clipboard can outlive this object and calls back into it for data, so
    // the link has to be cut before the members are destroyed.
    HandOverClipboard();
}

UINT CStateClipboard::GetMapFormat()
{
    // Windows gives the same number for the same name in each process of a session, so one
    // registration per run is enough and two running instances can exchange map data.
    static const UINT format = ::RegisterClipboardFormat(kMapFormatName);
    return format;
}

void CStateClipboard::SetMsgHookManager(CMsgHookManager* pManager)
{
    CState::SetMsgHookManager(pManager);
    if (CMindMapView* pView = GetMapView())
        pView->GetDropTarget().SetPlug(this);
}

int CStateClipboard::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (IsCopyKey(nChar))
        Copy();
    else if (IsCutKey(nChar))
        Cut();
    else if (IsPasteKey(nChar))
        Paste();
    else
        return 0;
    return 1;
}

BOOL CStateClipboard::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_EDIT_COPY && nID != ID_EDIT_CUT && nID != ID_EDIT_PASTE)
        return FALSE;
    if (!GetMapDocument())
        return FALSE;
    if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(nID == ID_EDIT_PASTE ? CanPaste() : CanCopy());
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    if (nID == ID_EDIT_COPY)
        Copy();
    else if (nID == ID_EDIT_CUT)
        Cut();
    else
        Paste();
    return TRUE;
}

BOOL CStateClipboard::PreTranslateMessage(MSG* pMsg)
{
    // The message carries a pointer to a zero-terminated path in wParam, which is not freed here.
    // The message counts as handled even when the pointer is null.
    if (!pMsg || pMsg->message != WM_INSERT_DROPPED_FILE)
        return FALSE;
    if (const auto* pszPath = reinterpret_cast<const char*>(pMsg->wParam))
        InsertDroppedFile(pszPath);
    return TRUE;
}

bool CStateClipboard::CanCopy(CDisplayableObject* pObject)
{
    // Null stands for the first selected object; positions in the selection start at 1.
    if (!pObject)
        pObject = SelectedAt(1);
    return dynamic_cast<CNode*>(pObject) || dynamic_cast<CFloatingImageView*>(pObject)
           || dynamic_cast<CNoteTextView*>(pObject) || dynamic_cast<CObjectRes*>(pObject);
}

bool CStateClipboard::CanPaste()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return false;
    // Windows also reports CF_TEXT when a program put only Unicode text on the clipboard, so
    // asking for this one text format is enough.
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(GetMapFormat()))
        return false;
    return pDocument->GetCount() == 1 && dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
}

// Copying

void CStateClipboard::Copy()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    CWaitCursorScope wait(pDocument);
    // Remembers the state found, so that undo is not switched on at the end for a caller that had
    // it off already.
    const bool bUndo = pDocument->IsUndoEnabled();
    // The transfer node and its clones come and go in the map's table: no undo step for them.
    pDocument->DisableUndo();
    pDocument->ReduceSelection(true);
    if (pDocument->GetCount() > 0) {
        // The selection is stored at once and only its rendering is put off, so later edits to the
        // map do not change what a paste brings.
        m_pStoredCopy = StoreTransfer(pDocument);
        // Not deleted here: after SetClipboard the data source lives by its OLE reference count
        // and goes when the clipboard gets new content.
        auto* pSource = new EOleDataSource;
        pSource->SetDataRender(this);
        // The text formats are announced only when there is text. A single selected picture yields
        // none, and other programs then see no empty text on offer.
        if (BuildCopyText()) {
            pSource->DelayRenderData(CF_TEXT);
            pSource->DelayRenderData(CF_OEMTEXT);
        }
        if (BuildCopyImage()) {
            // A bitmap travels as a GDI handle. Without this description DelayRenderData would
            // announce global memory, and the check for TYMED_GDI in OnRenderGlobalData would not
            // match.
            FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
            pSource->DelayRenderData(CF_BITMAP, &bitmap);
        }
        pSource->DelayRenderData(static_cast<CLIPFORMAT>(GetMapFormat()));
        pSource->SetClipboard();
    }
    if (bUndo)
        pDocument->EnableUndo(true);
}

// Gives the selection in the byte form that InsertTransferData loads, without touching the
// clipboard. The result is empty when nothing is selected or storing fails.
std::vector<BYTE> CStateClipboard::StoreSelection()
{
    std::vector<BYTE> bytes;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return bytes;
    CWaitCursorScope wait(pDocument);
    const bool bUndo = pDocument->IsUndoEnabled();
    pDocument->DisableUndo();
    pDocument->ReduceSelection(true);
    if (pDocument->GetCount() > 0) {
        // The stored copy of Copy stays what the user's clipboard renders.
        std::unique_ptr<CBinStorageManager> pStored = StoreTransfer(pDocument);
        CDataBlock block;
        if (pStored && pStored->Save(block) && block.GetSize() > 0)
            bytes.assign(block.GetData(), block.GetData() + block.GetSize());
    }
    if (bUndo)
        pDocument->EnableUndo(true);
    return bytes;
}

// Gathers clones of the selected objects under a temporary transfer node, stores that node and
// deletes it again. Both callers switch undo off around it, as the document changes for a moment.
// Returns null when the node cannot be made or saved, so callers have to check.
std::unique_ptr<CBinStorageManager> CStateClipboard::StoreTransfer(CMindMapDoc* pDocument)
{
    auto* pTransfer = pDocument->CreateTypedObject<CTransferNode>("CTransferNode");
    if (!pTransfer)
        return nullptr;
    // InsertLoaded compares this name with the time type of the receiving map to decide whether
    // time information may come along.
    if (CTimeType* pType = pDocument->GetTimeType())
        pTransfer->m_strTransferTimeType = platform::TypeName(typeid(*pType));
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        CDisplayableObject* pObject = pDocument->GetAt(i);
        // Nodes, external objects and resource objects go into separate lists of the transfer
        // node. InsertLoaded moves the nodes in each case but the other two lists only on a full
        // transfer. Other kinds of object are left out without an error.
        if (auto* pNode = dynamic_cast<CNode*>(pObject)) {
            pNode->SetOldLevel(pNode->GetLevel());
            if (auto* pClone = dynamic_cast<CBaseNode*>(pNode->CloneObject(pDocument)))
                pTransfer->InsertBack(pClone);
        } else if (dynamic_cast<CFloatingImageView*>(pObject)
                   || dynamic_cast<CNoteTextView*>(pObject)) {
            if (auto* pClone = dynamic_cast<CDisplayableObject*>(pObject->CloneObject(pDocument)))
                pTransfer->AddExternalObject(pClone);
        } else if (dynamic_cast<CObjectRes*>(pObject)) {
            if (auto* pClone = dynamic_cast<CObjectRes*>(pObject->CloneObject(pDocument)))
                pTransfer->AddResourceObject(pClone);
        }
    }
    auto pStored = std::make_unique<CBinStorageManager>(pDocument);
    CStorage* pStorage = pStored->CreateStorage(pTransfer);
    if (!pStorage || !pTransfer->Save(pStorage, true))
        pStored.reset();
    // Runs whether or not the save succeeded, so a failed copy does not leave the transfer node in
    // the map. From here on only the stored form is used.
    pTransfer->Delete();
    return pStored;
}

// A single note gives its own text. In a selection of several objects only the nodes add text, so
// a note among them is left out. False means there is no text to offer.
bool CStateClipboard::BuildCopyText()
{
    m_strIndent = ProfileString(kClipboardOptions, "CopyAsTextIndentType", "  ");
    m_strCopyText.Empty();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return false;
    if (pDocument->GetCount() == 1) {
        CDisplayableObject* pObject = pDocument->GetAt(1);
        if (auto* pNode = dynamic_cast<CNode*>(pObject))
            AppendNodeText(pNode, CString(), true);
        else if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject))
            m_strCopyText = pNote->GetText();
    } else {
        for (int i = 1; i <= pDocument->GetCount(); ++i)
            if (auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i)))
                AppendNodeText(pNode, CString(), true);
    }
    return !m_strCopyText.IsEmpty();
}

// Writes a line for each container node, parents before children, each level one m_strIndent
// deeper. With an indent of two blanks, A with the child B, which has the child C, gives "A", "
// B" and "    C". PasteTextAsNodes turns such lines back into the same tree.
void CStateClipboard::AppendNodeText(CBaseNode* pNode, const CString& prefix, bool bWithSubNodes)
{
    // A branch of any depth: the walk keeps its own stack rather than the call stack's.
    std::vector<std::pair<CBaseNode*, CString>> pending{{pNode, prefix}};
    while (!pending.empty()) {
        // The pair is copied out, since pop_back destroys the entry on the stack.
        auto [pCurrent, currentPrefix] = pending.back();
        pending.pop_back();
        if (auto* pContainer = dynamic_cast<CNode*>(pCurrent)) {
            // A node without a text view still gets its line, holding just the prefix.
            auto* pText = dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"));
            m_strCopyText += currentPrefix + (pText ? pText->GetText() : CString()) + "\r\n";
        }
        if (!bWithSubNodes)
            continue;
        // Pushed last to first, so the first child lies on top of the stack and its whole branch
        // is written before the second child's.
        auto& subNodes = pCurrent->GetSubNodes();
        for (auto it = subNodes.rbegin(); it != subNodes.rend(); ++it)
            pending.emplace_back(*it, currentPrefix + m_strIndent);
    }
}

bool CStateClipboard::BuildCopyImage()
{
    // Dropped before the checks, so that a copy without a picture cannot offer the picture of the
    // copy before it.
    m_pCopyImage.reset();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1 || pDocument->GetOutlineView())
        return false;
    CDisplayableObject* pObject = pDocument->GetAt(1);
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    Gdiplus::Rect bounds;
    if (auto* pNode = dynamic_cast<CNode*>(pObject)) {
        if (!pRoot || !pRoot->IsObjectVisible(pNode))
            return false;
        // In a time line map a node other than the root is measured without its sub nodes;
        // elsewhere the bounds cover what the filter value 0 lets through.
        const bool bTimeLine =
            CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode"
            && static_cast<CDisplayableObject*>(pNode) != pRoot;
        pNode->GetFilteredBoundingRect(bounds, bTimeLine ? BOUNDS_NO_SUBNODES : 0);
    } else if (auto* pPicture = dynamic_cast<CFloatingImageView*>(pObject)) {
        bounds = pPicture->GetBoundingRect().GetRect();
    } else {
        return false;
    }
    // An empty area can be neither recorded nor turned into a bitmap later.
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return false;
    // Recorded, not drawn: the pixels are made only when another program asks for the picture,
    // since a branch's lines to far children cover an area that grows faster than the branch.
    HDC hReference = ::CreateCompatibleDC(nullptr);
    auto pImage = std::make_unique<Gdiplus::Metafile>(
        hReference,
        Gdiplus::RectF(0, 0, static_cast<float>(bounds.Width), static_cast<float>(bounds.Height)),
        Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusDual);
    ::DeleteDC(hReference);
    if (pImage->GetLastStatus() != Gdiplus::Ok)
        return false;
    Gdiplus::Status status = Gdiplus::Ok;
    {
        // The inner block ends the recording: a metafile is complete only once the Graphics that
        // writes it is destroyed. The drawing status therefore has to be read inside the block,
        // and the status of the metafile after it.
        Gdiplus::Graphics graphics(pImage.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(1.0f);
        // Moves the object's top left corner to the origin. With bounds.X at 300, a point at 320
        // is recorded at 20; without the shift a branch far from the map's origin would fall
        // outside the frame.
        graphics.TranslateTransform(static_cast<float>(-bounds.X), static_cast<float>(-bounds.Y));
        CDrawObjectHolder holder;
        holder.UpdateList(pObject, true);
        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = RENDER_PRINT;
        holder.Draw(info);
        status = graphics.GetLastStatus();
    }
    if (status != Gdiplus::Ok || pImage->GetLastStatus() != Gdiplus::Ok)
        return false;
    // The members are set together and only after full success, so a picture that is present has
    // the width and height that DrawCopyImage needs.
    m_pCopyImage = std::move(pImage);
    m_nCopyImageWidth = bounds.Width;
    m_nCopyImageHeight = bounds.Height;
    return true;
}

// Plays the recording into a new bitmap on each request. At four bytes a pixel a picture of 20000
// by 10000 needs 800 million bytes, so the allocation can fail; the result is then null and the
// caller refuses the format.
std::unique_ptr<Gdiplus::Bitmap> CStateClipboard::DrawCopyImage() const
{
    if (!m_pCopyImage)
        return nullptr;
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(m_nCopyImageWidth, m_nCopyImageHeight,
                                                     Gdiplus::PixelFormat32bppARGB);
    if (pBitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    {
        Gdiplus::Graphics graphics(pBitmap.get());
        // A new ARGB bitmap starts out transparent, so the ground is painted white before the
        // picture is drawn on it.
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawImage(m_pCopyImage.get(), 0, 0, m_nCopyImageWidth, m_nCopyImageHeight);
        if (graphics.GetLastStatus() != Gdiplus::Ok)
            return nullptr;
    }
    return pBitmap->GetLastStatus() == Gdiplus::Ok ? std::move(pBitmap) : nullptr;
}

// Saves the stored copy into memory afresh on each call. No stored copy, a failed save and an
// empty block all give an empty vector, which callers take as failure.
std::vector<BYTE> CStateClipboard::GetStoredCopyBytes() const
{
    std::vector<BYTE> bytes;
    CDataBlock block;
    if (!m_pStoredCopy || !m_pStoredCopy->Save(block) || block.GetSize() <= 0)
        return bytes;
    bytes.assign(block.GetData(), block.GetData() + block.GetSize());
    return bytes;
}

// Writes the stored copy to a file named by a new GUID, so that copies made one after another do
// not overwrite each other. The folder comes from the options or, when none is set there, from
// Windows. An empty result means nothing was stored or the save failed.
CString CStateClipboard::WriteCopyFile() const
{
    if (!m_pStoredCopy)
        return CString();
    CString folder = ProfileString(kClipboardOptions, "TempDirectory", "");
    if (folder.IsEmpty()) {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    // A folder from the options may lack the final separator: "D:/tmp" becomes "D:/tmp/". Without
    // it the GUID would be joined to the folder's name.
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    GUID id{};
    ::CoCreateGuid(&id);
    const CString path = folder + vault::GuidToString(id) + kCopyFileExtension;
    CFileHandler handler;
    s_copyFiles.insert(path); // a half-written file goes too
    return handler.SaveFile(path, m_pStoredCopy.get()) == CFileHandler::SAVED ? path : CString();
}

// Tries each file once and then forgets the whole list, including files that could not be deleted
// because they are still open elsewhere.
void CStateClipboard::RemoveCopyFiles()
{
    for (const CString& path : s_copyFiles)
        ::DeleteFileA(path);
    s_copyFiles.clear();
}

// Fills in a format Copy announced, at the moment a program asks for it; HandOverClipboard also
// calls it directly to render at once. The handle placed in phGlobal passes to the caller, and
// unknown formats give FALSE.
BOOL CStateClipboard::OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal)
{
    if (!lpFormatEtc || !phGlobal)
        return FALSE;
    const UINT format = lpFormatEtc->cfFormat;
    // Clipboard data has to lie in movable global memory. At least one byte is requested, because
    // a movable block of size zero comes back already discarded.
    auto global = [](const void* pData, size_t nSize) {
        HGLOBAL hGlobal = ::GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, nSize ? nSize : 1);
        if (hGlobal && nSize) {
            std::memcpy(::GlobalLock(hGlobal), pData, nSize);
            ::GlobalUnlock(hGlobal);
        }
        return hGlobal;
    };
    if (format == GetMapFormat()) {
        const std::vector<BYTE> bytes = GetStoredCopyBytes();
        // A stored copy that yields no bytes is dropped, so later requests for it fail without
        // another attempt to save it.
        if (bytes.empty()) {
            m_pStoredCopy.reset();
            return FALSE;
        }
        *phGlobal = global(bytes.data(), bytes.size());
        return *phGlobal != nullptr;
    }
    if (format == CF_HDROP) {
        if (!m_pStoredCopy)
            return TRUE;
        const CString path = WriteCopyFile();
        *phGlobal = path.IsEmpty() ? nullptr : EOleDataSource::CreateDropFileHandle(path);
        return *phGlobal != nullptr;
    }
    // The length plus one includes the closing zero, by which readers of these formats find the
    // end of the text.
    if (format == CF_TEXT || format == CF_OEMTEXT) {
        // The code page is UTF-8 for both.
        *phGlobal =
            global(m_strCopyText.GetString(), static_cast<size_t>(m_strCopyText.GetLength()) + 1);
        return *phGlobal != nullptr;
    }
    // A bitmap can only be handed out as a GDI handle, so a request that does not accept one falls
    // through to FALSE, as does a request when no picture was recorded.
    if (format == CF_BITMAP && (lpFormatEtc->tymed & TYMED_GDI) && m_pCopyImage) {
        std::unique_ptr<Gdiplus::Bitmap> pBitmap = DrawCopyImage();
        HBITMAP hBitmap = nullptr;
        if (!pBitmap || pBitmap->GetHBITMAP(Gdiplus::Color(0xFFFFFFFF), &hBitmap) != Gdiplus::Ok)
            return FALSE;
        *phGlobal = hBitmap;
        return hBitmap != nullptr;
    }
    return FALSE;
}

// Replaces delayed rendering with finished data while this object still exists. It acts only if
// the clipboard still belongs to a data source that renders through this object; content that
// another program or map has put there since stays untouched. The stored copy and the text are
// handed over, but not the bitmap.
void CStateClipboard::HandOverClipboard()
{
    COleDataSource* pOwner = COleDataSource::GetClipboardOwner();
    auto* pSource = dynamic_cast<EOleDataSource*>(pOwner);
    if (pSource && pSource->GetDataSource() == this) {
        // Cut before the clipboard is emptied, so that the data source cannot call back into this
        // object while it is being replaced or after it is gone.
        pSource->SetDataRender(nullptr);
        // What this state would have drawn up on request goes on the clipboard now.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            if (m_pStoredCopy) {
                // Once SetClipboardData accepts a handle it belongs to the system, so neither this
                // one nor those below are freed here.
                const CString path = WriteCopyFile();
                if (!path.IsEmpty())
                    ::SetClipboardData(CF_HDROP, EOleDataSource::CreateDropFileHandle(path));
                FORMATETC map{static_cast<CLIPFORMAT>(GetMapFormat()), nullptr, DVASPECT_CONTENT,
                              -1, TYMED_HGLOBAL};
                HGLOBAL hMap = nullptr;
                if (OnRenderGlobalData(&map, &hMap) && hMap)
                    ::SetClipboardData(GetMapFormat(), hMap);
            }
            if (!m_strCopyText.IsEmpty()) {
                for (CLIPFORMAT format : {CLIPFORMAT(CF_TEXT), CLIPFORMAT(CF_OEMTEXT)}) {
                    FORMATETC text{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                    HGLOBAL hText = nullptr;
                    if (OnRenderGlobalData(&text, &hText) && hText)
                        ::SetClipboardData(format, hText);
                }
            }
            ::CloseClipboard();
        }
    }
    // Reached in each case, so after this call a request for map data or for the picture finds
    // nothing here.
    m_pStoredCopy.reset();
    m_pCopyImage.reset();
}

// Cutting and pasting

void CStateClipboard::Cut()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    // Has to come before the deletion, as the clones are made from the objects that are about to
    // go.
    Copy();
    CWaitCursorScope wait(pDocument);
    // Counted after Copy, because Copy reduces the selection and an earlier count could be too
    // high.
    const int nCount = pDocument->GetCount();
    // Lets go of the hovered object first, as it may be one of those deleted below.
    if (nCount > 0)
        pDocument->SetHoverObject(nullptr);
    for (int i = 0; i < nCount; ++i) {
        // Deselecting takes the object out of the list and the next one moves up, so position 1 is
        // read each time. With three objects selected the loop runs three times, and nCount keeps
        // it from running on.
        CDisplayableObject* pObject = pDocument->GetAt(1);
        if (!pObject)
            break;
        pDocument->Deselect(pObject, true);
        // What Copy could not have stored is deselected but stays in the map, so that Cut does not
        // destroy it.
        if (!CanCopy(pObject))
            continue;
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        // The layout is told while the node still has its parent; after Delete there would be
        // neither a parent to ask nor a node to name.
        if (CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr)
            if (CLayout* pLayout = pParent->GetLayout())
                pLayout->NodeRemoved(pNode);
        // A filtered view can be showing just the branch that is cut. It goes back to the document
        // node, so that the draw node does not refer to a deleted object.
        if (pDocument->IsViewFiltered() && pObject == pDocument->GetDrawNode())
            pDocument->SetDrawNode(pDocument->GetDocumentNode());
        pObject->Delete();
    }
    // The list of objects under the cursor may still hold some that were just deleted.
    if (CMindMapView* pView = GetMapView())
        pView->GetObjectsUnderCursor().ClearAll();
    pDocument->UpdateDirtyObjects();
    if (HWND hWnd = GetViewWindow())
        ::PostMessage(hWnd, kMapChangedMessage, 0, 0);
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_DELETE));
}

void CStateClipboard::Paste()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    CWaitCursorScope wait(pDocument);
    // With nothing selected the paste goes under the document node. With several objects selected
    // there is no single target, and nothing is pasted.
    if (pDocument->GetCount() == 0)
        Select(pDocument->GetDocumentNode(), true);
    auto* pTarget =
        pDocument->GetCount() == 1 ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
    if (!pTarget)
        return;
    COleDataObject data;
    if (!data.AttachClipboard())
        return;
    const CLIPFORMAT mapFormat = static_cast<CLIPFORMAT>(GetMapFormat());
    // Map data is preferred over text. Copy usually offers both, and the text carries only names
    // and indentation.
    if (data.IsDataAvailable(mapFormat)) {
        pDocument->ResetClippingRegion();
        if (HGLOBAL hData = data.GetGlobalData(mapFormat)) {
            const void* pBytes = ::GlobalLock(hData);
            // GlobalSize can be larger than the size originally requested, so nLength may count
            // some bytes after the stored data.
            const auto nLength = static_cast<LONG>(::GlobalSize(hData));
            if (pBytes)
                InsertTransferData(pBytes, nLength, pTarget, true);
            ::GlobalUnlock(hData);
            ::GlobalFree(hData);
        }
    } else if (data.IsDataAvailable(CF_TEXT)) {
        if (HGLOBAL hData = data.GetGlobalData(CF_TEXT)) {
            const auto* pText = static_cast<const char*>(::GlobalLock(hData));
            const size_t nSize = ::GlobalSize(hData);
            // The block need not end in a zero.
            const CString text =
                pText ? CString(pText, static_cast<int>(strnlen(pText, nSize))) : CString();
            ::GlobalUnlock(hData);
            ::GlobalFree(hData);
            PasteTextAsNodes(text, pTarget);
        }
    } else {
        return;
    }
    // A paste that changed nothing records no step and does not expand the target either.
    if (pDocument->HasPendingChanges()) {
        pTarget->SetCollapsed(false);
        pDocument->UpdateDirtyObjects();
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_PASTE));
    }
}

// Loads stored bytes into the document and hands the new objects to InsertLoaded. Returns false
// for missing arguments, data that does not load, or data without exactly one transfer node;
// objects made up to that point go through DeleteStrays.
bool CStateClipboard::InsertTransferData(const void* pData, LONG nLength, CBaseNode* pTarget,
                                         bool bFullTransfer)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pTarget || !pData || nLength <= 0)
        return false;
    // Has to be taken before the load, since the loader puts its objects straight into the
    // document's table and the difference is the only record here of what it made.
    const auto before = TableObjects(*pDocument);
    CBinStorageManager manager(pDocument);
    const bool bLoaded = manager.Load(pData, nLength, true);
    const std::vector<GUID> loaded = MadeSince(*pDocument, before);
    if (!bLoaded) {
        // A load that breaks off can already have made objects, so those are cleared away as well.
        DeleteStrays(loaded);
        return false;
    }
    return InsertLoaded(manager, loaded, pTarget, bFullTransfer);
}

bool CStateClipboard::InsertTransferFile(const CString& path, CBaseNode* pTarget)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pTarget)
        return false;
    const auto before = TableObjects(*pDocument);
    CFileHandler handler;
    CStorageManager* pLoaded = nullptr;
    const int nStatus = handler.LoadFile(path, pDocument, pLoaded, true, true);
    // Takes ownership before the status is looked at, so a manager handed out by a failed load is
    // released as well.
    std::unique_ptr<CStorageManager> pManager(pLoaded);
    const std::vector<GUID> loaded = MadeSince(*pDocument, before);
    if (nStatus != CFileHandler::LOADED || !pManager) {
        DeleteStrays(loaded);
        return false;
    }
    // Not a full transfer: from a file only the nodes move to the target. Pictures, notes and
    // resource objects that hang directly on the transfer node do not come along.
    return InsertLoaded(*pManager, loaded, pTarget, false);
}

// Moves the loaded content from the transfer node to the target. What does not fit this map is
// removed first, then the nodes move and, on a full transfer, the external and resource objects;
// last the transfer node and leftovers are deleted. The transfer node goes only after the moves,
// so that it does not take its contents with it.
bool CStateClipboard::InsertLoaded(CStorageManager&, const std::vector<GUID>& loadedIds,
                                   CBaseNode* pTarget, bool bFullTransfer)
{
    CMindMapDoc* pDocument = GetMapDocument();
    const std::vector<CTransferNode*> transfers =
        LoadedOfType<CTransferNode>(*pDocument, loadedIds);
    // A copy holds exactly one transfer node. None or several means the data is something else, so
    // the loaded strays are cleared away and nothing is inserted.
    if (transfers.size() != 1) {
        DeleteStrays(loadedIds);
        return false;
    }
    CTransferNode* pTransfer = transfers.front();
    // Time information of another time type would not fit this map, and relations whose
    // target stayed behind have nothing to point at: neither comes along, pasted or dropped.
    CTimeType* pType = pDocument->GetTimeType();
    // Compares the class name StoreTransfer wrote with that of this map's time type. A map without
    // a time type skips the check and keeps the information as it came.
    if (pType && CString(platform::TypeName(typeid(*pType))) != pTransfer->m_strTransferTimeType) {
        // Task time information derives from the plain kind: both go.
        for (const GUID& id : loadedIds)
            if (auto* pInfo = dynamic_cast<CTimeInfo*>(pDocument->GetObjectA(id)))
                pInfo->Delete();
    }
    for (const GUID& id : loadedIds) {
        auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pDocument->GetObjectA(id));
        auto* pLink =
            pRelation ? dynamic_cast<CRelationLink*>(pRelation->GetObjectLink()) : nullptr;
        if (pRelation && (!pLink || !pLink->GetLinkTarget()))
            pRelation->Delete();
    }
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    // Paired with the ForceUpdate(false) after the moves, so no return may be added between the
    // two.
    if (pRoot)
        pRoot->ForceUpdate(true);
    // Works on a copy of the list, because each insertion takes a node out of the transfer node's
    // own list and would upset a loop running over it.
    const std::vector<CBaseNode*> subNodes(pTransfer->GetSubNodes().begin(),
                                           pTransfer->GetSubNodes().end());
    for (CBaseNode* pNode : subNodes) {
        if (CLayout* pLayout = pTarget->GetLayout())
            pLayout->Insert(pTarget, pNode, 0);
        // A layout that places only beside siblings leaves a node for its own owner unplaced.
        if (pNode->GetParentNode() != pTarget)
            pTarget->InsertBack(pNode);
        if (s_bPasteSelects)
            Select(pNode, false);
    }
    if (bFullTransfer) {
        // Copied for the same reason as the nodes. External objects are selected whatever
        // s_bPasteSelects says; that flag governs only the nodes above.
        const std::vector<CDisplayableObject*> external(pTransfer->GetExternalObjectList().begin(),
                                                        pTransfer->GetExternalObjectList().end());
        for (CDisplayableObject* pObject : external) {
            pTarget->AddExternalObject(pObject);
            pObject->Update(DIRTY_APPEARANCE);
            Select(pObject, false);
        }
        const std::vector<CObjectRes*> resources(pTransfer->GetResourceList().begin(),
                                                 pTransfer->GetResourceList().end());
        for (CObjectRes* pObject : resources) {
            pTarget->AddResourceObject(pObject);
        }
        // Sent once after both loops instead of once for each object.
        pDocument->CSelectSet::NotifyWindows(CSelectSet::SELECTION_CHANGED);
    }
    if (pRoot)
        pRoot->ForceUpdate(false);
    pTransfer->Delete();
    DeleteStrays(loadedIds);
    pDocument->UpdateDirtyObjects();
    return true;
}

// Deletes the loaded objects that have no owner. Attached objects stay, and the document node,
// which may have no owner either, is spared. It serves both to clean up after a failed load and to
// remove what InsertLoaded did not place.
void CStateClipboard::DeleteStrays(const std::vector<GUID>& loadedIds)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // A loaded relation joins its target's list only at its first update; until then a
    // stray target deleted here would leave the relation pointing at freed memory.
    for (const GUID& id : loadedIds) {
        if (auto* pLink = dynamic_cast<CRelationLink*>(pDocument->GetObjectA(id)))
            pLink->RegisterWithTargetIfPending();
    }
    // Each id is looked up again in this second pass, as deleting one stray may already have
    // removed others from the list.
    for (const GUID& id : loadedIds) {
        auto* pChild = dynamic_cast<CChild*>(pDocument->GetObjectA(id));
        if (pChild && !pChild->GetOwner() && pChild != pDocument->GetDocumentNode())
            pChild->Delete();
    }
}

// Makes one topic for each line that is not blank and uses the leading blanks and tabs to find its
// parent. Only the comparison with earlier lines counts, so the text may use any indent width.
void CStateClipboard::PasteTextAsNodes(const CString& text, CBaseNode* pParent)
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pRoot || !pParent)
        return;
    // Each entry: the parent of lines indented at least so far. The stack is ours, not the
    // call stack, so a text indented deeper on every line cannot exhaust it.
    struct Level
    {
        CBaseNode* pParent;
        int nRequired;
    };
    // The first level requires no indentation and is not popped, so there is a parent for each
    // line, even when the first line is indented.
    std::vector<Level> levels{{pParent, 0}};
    int nPos = 0;
    const int nLength = text.GetLength();
    while (nPos < nLength) {
        // Lines end in "\r\n"; other programs' texts end them in "\n" alone.
        int nEnd = text.Find('\n', nPos);
        // The last line may lack a line break; it then reaches to the end of the text, and nNext
        // ends the loop.
        const int nNext = nEnd < 0 ? nLength : nEnd + 1;
        if (nEnd < 0)
            nEnd = nLength;
        CString line = text.Mid(nPos, nEnd - nPos);
        nPos = nNext;
        if (line.Right(1) == "\r")
            line = line.Left(line.GetLength() - 1);
        // A tab counts as one character, just like a blank, so a line indented by one tab is
        // shallower than a line indented by two blanks.
        int nIndent = 0;
        while (nIndent < line.GetLength() && (line[nIndent] == ' ' || line[nIndent] == '\t'))
            ++nIndent;
        const CString name = line.Mid(nIndent);
        // A blank line makes no topic and leaves the lines around it as they were indented.
        if (name.IsEmpty())
            continue;
        // Leaves the levels this line is not deep enough for. With the indents A 0, B 2, C 4 and D
        // 2, the levels of A, B and C require 1, 3 and 5. D drops C and B, since 2 is less than 5
        // and 3, and lands under A beside B.
        while (levels.size() > 1 && nIndent < levels.back().nRequired)
            levels.pop_back();
        CBaseNode* pUnder = levels.back().pParent;
        CBaseNode* pNode = pRoot->CreateNode(pUnder);
        // A line whose node cannot be made adds no level, so deeper lines after it go to the
        // nearest topic still on the stack.
        if (!pNode)
            continue;
        pUnder->InsertBack(pNode);
        pNode->UpdateProperty(PROP_NAME, name);
        levels.push_back({pNode, nIndent + 1});
    }
}

// Dropping

void CStateClipboard::InsertDroppedFile(const CString& path)
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pAttach = dynamic_cast<CStateObjectResHandler*>(LookupState("CStateObjectResHandler"));
    if (!pDocument || !pAttach || path.IsEmpty())
        return;
    CWaitCursorScope wait(pDocument);
    // Files that are not pictures are attached. A picture goes to the selected node if there is
    // one and the inserting state is found; otherwise it is attached as a picture.
    if (!CStateObjectResHandler::IsPictureFile(pDocument, path)) {
        pAttach->AttachFile(path, true);
        return;
    }
    // A selected picture or note stands for the node it is attached to.
    CBaseNode* pNode = NodeOf(pDocument->GetAt(1));
    auto* pInsert = dynamic_cast<CStateInsertPicture*>(LookupState("CStateInsertPicture"));
    if (pInsert && pNode)
        pInsert->DropPicture(pNode, path);
    else
        pAttach->AttachPicture(path, true);
}

std::vector<CString> CStateClipboard::DraggedFiles(COleDataObject* pDataObject)
{
    std::vector<CString> files;
    if (!pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return files;
    HGLOBAL hData = pDataObject->GetGlobalData(CF_HDROP);
    if (!hData)
        return files;
    // The drop handle is the block itself, not its locked bytes.
    auto hDrop = static_cast<HDROP>(hData);
    const UINT nCount = ::DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i) {
        // The length returned does not count the closing zero, hence the extra character in the
        // buffer and in the size passed on.
        const UINT nLength = ::DragQueryFile(hDrop, i, nullptr, 0);
        CString name;
        ::DragQueryFile(hDrop, i, name.GetBuffer(static_cast<int>(nLength) + 1), nLength + 1);
        name.ReleaseBuffer();
        files.push_back(name);
    }
    ::GlobalFree(hData);
    return files;
}

// Being a set, it holds each extension once: three ".png" files give one entry, which is why
// OnDragOver can take a size of 1 to mean files of a single kind. Files without an extension add
// an empty string.
std::set<CString> CStateClipboard::DraggedExtensions(COleDataObject* pDataObject)
{
    std::set<CString> extensions;
    for (const CString& file : DraggedFiles(pDataObject))
        extensions.insert(LowerExtension(file));
    return extensions;
}

// Reads a command number from the text a dragged toolbar button carries and returns it only if a
// handler enables that command now; otherwise returns 0. OnDrop posts the result as a command.
UINT CStateClipboard::DraggedButtonCommand(COleDataObject* pDataObject) const
{
    const CLIPFORMAT format = CToolbarEx::GetButtonDragFormat();
    if (!pDataObject || !format || !pDataObject->IsDataAvailable(format))
        return 0;
    HGLOBAL hData = pDataObject->GetGlobalData(format);
    if (!hData)
        return 0;
    const auto* pText = static_cast<const char*>(::GlobalLock(hData));
    CString text;
    if (pText)
        text = CString(pText, static_cast<int>(strnlen(pText, ::GlobalSize(hData))));
    ::GlobalUnlock(hData);
    ::GlobalFree(hData);
    int nCommand = 0;
    // Catches anything that follows the number: "DRAGBUTTON = 57" converts one value and passes,
    // while "DRAGBUTTON = 57x" converts two and is refused. The upper limit is there because a
    // command id has 16 bits in WM_COMMAND.
    char extra = 0;
    if (std::sscanf(text.GetString(), "DRAGBUTTON = %d%c", &nCommand, &extra) != 1 || nCommand <= 0
        || nCommand > 0xFFFF)
        return 0;
    // Only a command some handler of the program answers for and enables runs.
    struct CProbe : CCmdUI
    {
        void Enable(BOOL bOn) override
        {
            // Only records the answer, as this probe stands for no menu item or button that could
            // be changed. m_bOn starts as FALSE, so a handler that answers without calling Enable
            // does not make the command run.
            m_bEnableChanged = TRUE;
            m_bOn = bOn;
        }
        void SetCheck(int) override {}
        void SetRadio(BOOL) override {}
        void SetText(LPCTSTR) override {}
        BOOL m_bOn = FALSE;
    } probe;
    probe.m_nID = static_cast<UINT>(nCommand);
    CWnd* pView = CWnd::FromHandle(GetViewWindow());
    CWnd* pMain = AfxGetMainWnd();
    // The main window is asked only when the view has no handler for the command.
    const bool bHandled = (pView && probe.DoUpdate(pView, FALSE))
                          || (pMain && pMain != pView && probe.DoUpdate(pMain, FALSE));
    return bHandled && probe.m_bOn ? probe.m_nID : 0;
}

CBaseNode* CStateClipboard::NodeUnderCursor() const
{
    return dynamic_cast<CBaseNode*>(ObjectUnderCursor({"CNode"}));
}

void CStateClipboard::ActivateTextSelector(bool bActivate)
{
    if (auto* pSelector = dynamic_cast<CStateTextSelector*>(LookupState("CStateTextSelector")))
        pSelector->Activate(bActivate);
}

bool CStateClipboard::IsFrameDrop() const
{
    // One such file among several is enough. The set was filled by OnDragEnter, so the answer
    // holds for the drag in progress.
    return m_droppedExtensions.count(".ndp") > 0;
}

DROPEFFECT CStateClipboard::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    // The file names are read once, when the drag enters; OnDragOver and IsFrameDrop use this set
    // for as long as the drag lasts.
    m_droppedExtensions = DraggedExtensions(pDataObject);
    ActivateTextSelector(true);
    m_bAccept = true;
    if (!pDataObject)
        return DROPEFFECT_NONE;
    if (pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(GetMapFormat())))
        return DROPEFFECT_COPY;
    if (!pDataObject->IsDataAvailable(CF_HDROP)
        && !pDataObject->IsDataAvailable(CToolbarEx::GetButtonDragFormat())) {
        // Makes OnDragOver refuse for the rest of this drag, without looking at the data again.
        m_bAccept = false;
        return DROPEFFECT_NONE;
    }
    // No ordinary mouse messages arrive during an OLE drag, so the view is told the position by
    // hand before NodeUnderCursor asks what lies there.
    if (CMindMapView* pView = GetMapView())
        pView->MouseMove(0, point);
    CBaseNode* pNode = NodeUnderCursor();
    if (!pNode)
        return m_droppedExtensions.count(".ndstyle") ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return m_droppedExtensions.count(".ndshapes") && pNode->GetLevel() != 1 ? DROPEFFECT_NONE
                                                                            : DROPEFFECT_COPY;
}

DROPEFFECT CStateClipboard::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    CMindMapView* pView = GetMapView();
    if (pView)
        pView->MouseMove(0, point);
    if (CStateManager* pManager = GetStateManager())
        if (CState* pActive = pManager->GetActiveState())
            pActive->MouseMove(0, point);
    if (!m_bAccept || !pDataObject)
        return DROPEFFECT_NONE;
    CBaseNode* pNode = NodeUnderCursor();
    const bool bMap = pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(GetMapFormat()));
    // OnDragEnter let only three kinds of data through. What is neither map data nor files is a
    // toolbar button, and that needs a topic to land on.
    if (!bMap && !pDataObject->IsDataAvailable(CF_HDROP))
        return pNode ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    // Over a topic, style files are refused and shape files need a topic of level 1. Other files
    // and map data may land on any topic.
    if (pNode) {
        if (m_droppedExtensions.count(".ndstyle"))
            return DROPEFFECT_NONE;
        if (!m_droppedExtensions.count(".ndshapes"))
            return DROPEFFECT_COPY;
        return pNode->GetLevel() == 1 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    // Over empty map only files can be taken: a single kind of map or style file, or a set with at
    // least one picture in it. Map data that comes without files is refused here.
    if (m_droppedExtensions.size() == 1) {
        const CString& extension = *m_droppedExtensions.begin();
        if (extension == ".ndp" || extension == ".ndstyle")
            return DROPEFFECT_COPY;
    }
    // Only the extension is known here, so a made-up name is put before it to form a file name
    // that can be tested.
    for (const CString& extension : m_droppedExtensions)
        if (pDocument && CStateObjectResHandler::IsPictureFile(pDocument, "x" + extension))
            return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

void CStateClipboard::OnDragLeave(CWnd*)
{
    m_bAccept = false;
    ActivateTextSelector(false);
}

BOOL CStateClipboard::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                             CPoint point)
{
    ActivateTextSelector(false);
    m_bAccept = false;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pDataObject)
        return FALSE;
    if (CMindMapView* pView = GetMapView())
        pView->MouseMove(0, point);
    CBaseNode* pNode = NodeUnderCursor();
    // The steps below act on the selection. A topic already selected keeps the selection as it is;
    // any other topic replaces it, and a drop on empty map clears it.
    if (!pNode || !pDocument->IsSelected(pNode)) {
        pDocument->CSelectSet::Clear(true);
        if (pNode)
            Select(pNode, true);
    }
    // On empty map the main window takes the drop. Over a topic the same files go through the loop
    // at the end like any others.
    if (!pNode && IsFrameDrop()) {
        auto* pFrame = dynamic_cast<EOleDropTargetPlug*>(AfxGetMainWnd());
        return pFrame ? pFrame->OnDrop(pWnd, pDataObject, dropEffect, point) : FALSE;
    }
    if (pDataObject->IsDataAvailable(CToolbarEx::GetButtonDragFormat())) {
        const UINT nCommand = DraggedButtonCommand(pDataObject);
        // Posted instead of sent, so the command runs after this drop has returned to the source
        // of the drag.
        if (nCommand && GetViewWindow())
            ::PostMessage(GetViewWindow(), WM_COMMAND, nCommand, 0);
        return nCommand != 0;
    }
    const CLIPFORMAT mapFormat = static_cast<CLIPFORMAT>(GetMapFormat());
    const std::vector<CString> files = DraggedFiles(pDataObject);
    if (files.empty() && !pDataObject->IsDataAvailable(mapFormat))
        return FALSE;
    if (pDocument->GetCount() == 0)
        Select(pDocument->GetDocumentNode(), true);
    CBaseNode* pTarget = nullptr;
    // Takes the first node in the selection, passing over selected objects that are not nodes.
    for (int i = 1; i <= pDocument->GetCount() && !pTarget; ++i)
        pTarget = dynamic_cast<CBaseNode*>(pDocument->GetAt(i));
    if (!pTarget)
        return FALSE;
    if (files.empty()) {
        // Map data dragged from another map.
        if (HGLOBAL hData = pDataObject->GetGlobalData(mapFormat)) {
            const void* pBytes = ::GlobalLock(hData);
            if (pBytes)
                InsertTransferData(pBytes, static_cast<LONG>(::GlobalSize(hData)), pTarget, true);
            ::GlobalUnlock(hData);
            ::GlobalFree(hData);
        }
        if (pDocument->HasPendingChanges())
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_PASTE));
        return TRUE;
    }
    for (const CString& file : files) {
        // Files with the extension that WriteCopyFile uses are loaded as map content; all others
        // are handed on as pictures or attachments.
        if (LowerExtension(file).CompareNoCase(kCopyFileExtension) != 0) {
            InsertDroppedFile(file);
            continue;
        }
        pDocument->ResetClippingRegion();
        InsertTransferFile(file, pTarget);
        pDocument->UpdateDirtyObjects();
        // Saved inside the loop, so each copy file that changed the map gets a step of its own.
        if (pDocument->HasPendingChanges())
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_PASTE));
    }
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return TRUE;
}
