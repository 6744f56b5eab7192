/*
 * Attaches files, links and buttons to the selected nodes, and applies style and shape files to
 * the map. Menu commands pass an empty path, which makes the attach methods ask the user, while
 * `AttachFile` takes a known path and picks the kind from its extension. File kinds end in
 * `AttachFileObject`, links and buttons in `AttachLinkObject`. These two and the style and shape
 * methods change the document first and then call `SaveUndo` once, so one command makes one undo
 * step for all nodes.
 */
#include "states/StateObjectResHandler.h"

#include "document/MindMapDoc.h"
#include "editing/DialogLink.h"
#include "editing/PictureBrowser.h"
#include "editing/VideoBrowser.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/internal/WaitCursorScope.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/MainNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <Vault/POM.h>

#include <afxdlgs.h>
#include <afxwin.h>

#include <vector>

namespace {

constexpr const char* kResOptions = "Options";

/// The file's dot and extension, lower-cased; empty without one.
CString ResLowerExtension(const CString& path)
{
    const int nDot = path.ReverseFind('.');
    // A dot before the last separator belongs to a folder: "C:\maps.v2\readme" has its dot at 7
    // and its last slash at 10, so the result is empty, while "Photo.JPG" gives ".jpg".
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (nDot < 0 || nDot < nSlash)
        return CString();
    CString extension = path.Mid(nDot);
    extension.MakeLower();
    return extension;
}

CString FileNamePart(const CString& path)
{
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return nSlash < 0 ? path : path.Mid(nSlash + 1);
}

CString FolderPart(const CString& path)
{
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // The trailing separator is kept, so a file name can be appended directly.
    return nSlash < 0 ? CString() : path.Left(nSlash + 1);
}

CString IniValue(const CString& file, const char* pszKey, const char* pszDefault)
{
    // Reads the [General] section. A missing key gives the default, and a value longer than 1023
    // characters is cut to fit the buffer.
    char value[1024] = {};
    ::GetPrivateProfileStringA("General", pszKey, pszDefault, value, sizeof value, file);
    return value;
}

std::vector<CBaseNode*> SelectedNodes(CMindMapDoc* pDocument)
{
    std::vector<CBaseNode*> nodes;
    // The selection counts from 1. Items other than `CNode` are passed over, and a null document
    // gives an empty list.
    for (int i = 1; pDocument && i <= pDocument->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i)))
            nodes.push_back(pNode);
    return nodes;
}

} // namespace

BOOL CStateObjectResHandler::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    switch (nID) {
    case ID_ATTACH_TEXT_FILE:
    case ID_ATTACH_PICTURE:
    case ID_ATTACH_VIDEO:
    case ID_ATTACH_SOUND:
    case ID_ATTACH_BUTTON:
    case ID_ATTACH_HYPERLINK:
    case ID_ATTACH_FLASH:
        break;
    default:
        return FALSE;
    }
    if (!GetMapDocument())
        return FALSE;
    // The commands stay enabled whatever is selected; with no node among the selection the attach
    // methods add nothing.
    if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(TRUE);
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    // An empty path tells the attach methods to ask the user for the file or link.
    const CString none;
    switch (nID) {
    case ID_ATTACH_TEXT_FILE:
        AttachTextFile(none, true);
        break;
    case ID_ATTACH_PICTURE:
        AttachPicture(none, true);
        break;
    case ID_ATTACH_VIDEO:
        AttachVideo(none, true);
        break;
    case ID_ATTACH_SOUND:
        AttachSound(none, true);
        break;
    case ID_ATTACH_BUTTON:
        AttachButton(none, true);
        break;
    case ID_ATTACH_HYPERLINK:
        AttachHyperlink(none, true);
        break;
    // The first switch let only the listed commands through, so this can only be ID_ATTACH_FLASH.
    default:
        AttachFlash(none, true);
        break;
    }
    return TRUE;
}

// With the filter "Pictures|*.jpg;*.png|All|*.*||", "a.PNG" becomes ".png" and matches the second
// pattern of field 1. "a.gif" matches nothing there, the "*.*" of field 3 is skipped, and the
// result is false.
bool CStateObjectResHandler::IsExtensionInFilter(const CString& filter, const CString& path)
{
    const CString extension = ResLowerExtension(path);
    // Rejects a name without an extension as well as one that ends in a bare dot.
    if (extension.GetLength() < 2)
        return false;
    // Every second field of the filter holds patterns; each pattern is compared whole, so
    // ".h" is not taken for ".htm".
    int nField = 0;
    int nStart = 0;
    while (nStart <= filter.GetLength()) {
        int nEnd = filter.Find('|', nStart);
        // The last field needs no closing bar; it runs to the end of the text, and the next start
        // then lies past the end and stops the loop.
        if (nEnd < 0)
            nEnd = filter.GetLength();
        if (nField % 2 == 1) {
            CString patterns = filter.Mid(nStart, nEnd - nStart);
            patterns.MakeLower();
            int nPos = 0;
            CString pattern = patterns.Tokenize(";", nPos);
            while (!pattern.IsEmpty()) {
                pattern.Trim();
                // "*.*" lists every file, not an extension of the kind.
                if (pattern != "*.*" && pattern == "*" + extension)
                    return true;
                pattern = patterns.Tokenize(";", nPos);
            }
        }
        ++nField;
        nStart = nEnd + 1;
    }
    return false;
}

bool CStateObjectResHandler::IsPictureFile(CMindMapBaseDoc* pDocument, const CString& path)
{
    return pDocument
           && IsExtensionInFilter(pDocument->GetAppString(IDS_STATE_PICTURE_FILTER), path);
}

CString CStateObjectResHandler::RootStyleOfShape(const CString& shapeName)
{
    // The order is part of the result, because the style number is the place in this table plus
    // one: "Ellipse" at index 2 gives "MapStyle3". An entry inserted in the middle would renumber
    // those after it.
    static const char* const kShapes[] = {"Standard",       "Square",    "Ellipse",   "SquareRound",
                                          "ThinkingBubble", "SquareCut", "NoteBook1", "NoteBook2",
                                          "Clipboard",      "HandDrawn"};
    for (int i = 0; i < static_cast<int>(std::size(kShapes)); ++i)
        if (shapeName.CompareNoCase(kShapes[i]) == 0) {
            CString style;
            style.Format("MapStyle%d", i + 1);
            return style;
        }
    return CString();
}

bool CStateObjectResHandler::AttachFile(const CString& path, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return true;
    CWaitCursorScope wait(pDocument);
    auto inFilter = [&](UINT nId) {
        return IsExtensionInFilter(pDocument->GetAppString(nId), path);
    };
    const CString extension = ResLowerExtension(path);
    // The first match wins, so an extension listed in two filters gets the kind tested earlier.
    // Whatever matches no kind is attached as a hyperlink to the file.
    if (inFilter(IDS_STATE_PICTURE_FILTER))
        AttachPicture(path, bUndo);
    else if (inFilter(IDS_STATE_DOCUMENT_FILTER))
        AttachTextFile(path, bUndo);
    else if (inFilter(IDS_STATE_VIDEO_FILTER))
        AttachVideo(path, bUndo);
    else if (inFilter(IDS_STATE_SOUND_FILTER))
        AttachSound(path, bUndo);
    else if (inFilter(IDS_STATE_FLASH_FILTER))
        AttachFlash(path, bUndo);
    else if (extension == pDocument->GetAppString(IDS_STATE_SHAPES_EXTENSION))
        ApplyRootShape(path, bUndo);
    else if (extension == pDocument->GetAppString(IDS_STATE_STYLE_EXTENSION))
        ApplyMapStyle(path, bUndo);
    else
        AttachHyperlink(path, bUndo);
    return true;
}

void CStateObjectResHandler::AttachTextFile(const CString& path, bool bUndo)
{
    AttachFileObject("CTextDocObjectRes", IDS_STATE_DOCUMENT_FILTER, path, bUndo);
}

void CStateObjectResHandler::AttachPicture(const CString& path, bool bUndo)
{
    AttachFileObject("CImageObjectRes", IDS_STATE_PICTURE_FILTER, path, bUndo);
}

void CStateObjectResHandler::AttachVideo(const CString& path, bool bUndo)
{
    AttachFileObject("CVideoObjectRes", IDS_STATE_VIDEO_FILTER, path, bUndo);
}

void CStateObjectResHandler::AttachSound(const CString& path, bool bUndo)
{
    AttachFileObject("CSoundObjectRes", IDS_STATE_SOUND_FILTER, path, bUndo);
}

void CStateObjectResHandler::AttachFlash(const CString& path, bool bUndo)
{
    AttachFileObject("CFlashObjectRes", IDS_STATE_FLASH_FILTER, path, bUndo);
}

void CStateObjectResHandler::AttachButton(const CString& path, bool bUndo)
{
    AttachLinkObject("CButtonObjectRes", IDS_STATE_BUTTON_LINK_CAPTION, true, path, bUndo);
}

void CStateObjectResHandler::AttachHyperlink(const CString& path, bool bUndo)
{
    AttachLinkObject("CTextObjectRes", IDS_STATE_HYPERLINK_CAPTION, false, path, bUndo);
}

CString CStateObjectResHandler::BrowseFor(const char* pszType, UINT nFilterId)
{
    // Used without a null check: the caller must have a document. `AttachFileObject` ensures that
    // by returning early when it finds no selected nodes.
    CMindMapDoc* pDocument = GetMapDocument();
    CWnd* pView = CWnd::FromHandle(GetViewWindow());
    const CString filter = pDocument->GetAppString(nFilterId);
    const CString type = pszType;
    if (type == "CImageObjectRes") {
        CPictureBrowser browser(pView, nullptr, "PictureBrowser", filter);
        return browser.DoModal() == IDOK ? browser.GetPathName() : CString();
    }
    if (type == "CVideoObjectRes") {
        CVideoBrowser browser(pView, nullptr, "VideoBrowser", filter);
        return browser.DoModal() == IDOK ? browser.GetPathName() : CString();
    }
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, pView);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

void CStateObjectResHandler::AttachFileObject(const char* pszType, UINT nFilterId,
                                              const CString& path, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    const std::vector<CBaseNode*> nodes = SelectedNodes(pDocument);
    if (nodes.empty())
        return;
    CString file = path;
    // The user is asked once for all nodes and before any object exists, so cancelling leaves the
    // map untouched.
    if (file.IsEmpty()) {
        file = BrowseFor(pszType, nFilterId);
        if (file.IsEmpty())
            return;
    }
    // The catalogue gives a picture its name; until it does, the picture keeps none.
    const CString name;
    for (CBaseNode* pNode : nodes) {
        // Each node gets its own object, created in that node's table. A node whose table cannot
        // make one is skipped and the others go on.
        CPOM* pTable = pNode->GetPOM();
        auto* pObject =
            pTable ? dynamic_cast<CObjectRes*>(pTable->CreateObject(pszType, ID_NULL_OBJECT))
                   : nullptr;
        if (!pObject)
            continue;
        pObject->SetGraphicEngine(pNode->GetGraphicEngine());
        pNode->AddResourceObject(pObject);
        pObject->UpdateProperty(PROP_PATH, file);
        if (!name.IsEmpty())
            pObject->UpdateProperty(PROP_NAME, name);
    }
    SaveUndo(IDS_STATE_OBJECT_LIST_CHANGED, bUndo);
}

// With `bOneDialog` the first dialog and its answer serve all nodes; otherwise each node gets its
// own. For three selected nodes a button asks once and adds three objects, while a hyperlink asks
// three times, and cancelling the second still leaves objects on the first and third.
void CStateObjectResHandler::AttachLinkObject(const char* pszType, UINT nCaptionId, bool bOneDialog,
                                              const CString& path, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    const std::vector<CBaseNode*> nodes = SelectedNodes(pDocument);
    std::unique_ptr<CDialogLink> pShown; // the one dialog all nodes share, when they share one
    bool bSharedOk = false;
    for (CBaseNode* pNode : nodes) {
        CPOM* pTable = pNode->GetPOM();
        auto* pObject =
            pTable ? dynamic_cast<CObjectRes*>(pTable->CreateObject(pszType, ID_NULL_OBJECT))
                   : nullptr;
        if (!pObject)
            continue;
        std::unique_ptr<CDialogLink> pOwn;
        CDialogLink* pDialog = pShown.get();
        bool bOk = bSharedOk;
        if (!pDialog) {
            pOwn = std::make_unique<CDialogLink>(pDocument, CWnd::FromHandle(GetViewWindow()));
            pDialog = pOwn.get();
            pDialog->SetCaption(pDocument->GetAppString(nCaptionId));
            if (!path.IsEmpty()) {
                pDialog->SetName(FileNamePart(path));
                pDialog->SetLinkTarget("file://" + path, -1);
            }
            bOk = pDialog->DoModal() == IDOK;
            if (bOneDialog) {
                // `pDialog` stays valid here, because only the ownership moves. Keeping the dialog
                // alive lets later nodes read the same name and link from it.
                pShown = std::move(pOwn);
                bSharedOk = bOk;
            }
        }
        // Called anew for each node, also when the dialog is shared.
        CObjectLink* pLink = bOk ? pDialog->CreateObjectLink() : nullptr;
        if (!bOk) {
            // The object was created before the dialog opened, so a cancelled one has to be
            // removed again.
            pObject->Delete();
            continue;
        }
        pObject->SetGraphicEngine(pNode->GetGraphicEngine());
        pObject->SetObjectLink(pLink);
        pObject->UpdateProperty(PROP_NAME, pDialog->GetName());
        pNode->AddResourceObject(pObject);
    }
    SaveUndo(IDS_STATE_OBJECT_LIST_CHANGED, bUndo);
}

void CStateObjectResHandler::SaveUndo(UINT nDescriptionId, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // With `bUndo` false the changes stay pending and the caller has to save them. When nothing is
    // pending no state is saved, so a command without effect adds no undo step.
    if (!bUndo || !pDocument || !pDocument->HasPendingChanges())
        return;
    // Changed objects are brought up to date before the view is invalidated and the state is
    // saved.
    pDocument->UpdateDirtyObjects();
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    pDocument->SaveState(pDocument->GetAppString(nDescriptionId));
    // Sent last, so that windows reacting to the notice find the change already saved.
    pDocument->CSelectSet::NotifyWindows(CSelectSet::SELECTION_CHANGED);
}

void CStateObjectResHandler::ApplyMapStyle(const CString& file, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    const CString style = IniValue(file, "Style", "none");
    const CString styleEx = IniValue(file, "StyleEx", "none");
    // Only document nodes within the selection take the style; if none is selected, the map keeps
    // its own.
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetAt(i));
        if (!pRoot || !pRoot->SetDocumentStyle(style, styleEx))
            continue;
        // The style becomes the stored default only after a node has accepted it.
        if (CWinApp* pApp = AfxGetApp()) {
            pApp->WriteProfileString(kResOptions, "DefaultStyle", style);
            pApp->WriteProfileString(kResOptions, "DefaultStyleEx", styleEx);
        }
    }
    SaveUndo(IDS_STATE_MAP_STYLE_CHANGED, bUndo);
}

void CStateObjectResHandler::ApplyRootShape(const CString& file, bool bUndo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pRoot)
        return;
    CWinApp* pApp = AfxGetApp();
    // The file's colours are ignored unless this option has been switched on.
    const bool bShapeColours = pApp && pApp->GetProfileInt(kResOptions, "UseDefaultShapeColor", 0);
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i));
        // Selected nodes of level 1 decide whether the file is applied, although the shape's style
        // itself goes to the document node.
        if (!pNode || pNode->GetLevel() != 1)
            continue;
        auto* pView = dynamic_cast<CMainNode*>(pNode->GetBaseView());
        if (!pView)
            continue;
        const CString picture = IniValue(file, "BranchPicture", "none");
        // The file names its picture relative to its own folder: "leaf.png" in a file under
        // "C:\shapes\" becomes "C:\shapes\leaf.png". An empty name or "none" leaves the present
        // picture in place.
        if (!picture.IsEmpty() && picture.CompareNoCase("none") != 0)
            pNode->UpdateProperty(PROP_PICTURE_PATH, FolderPart(file) + picture);
        if (bShapeColours) {
            pView->UpdateProperty(PROP_BRANCH_BG_COLOR, IniValue(file, "BGColor", "4292730333"));
            pView->UpdateProperty(PROP_LINE_COLOR, IniValue(file, "LineColor", "4278190080"));
        }
        const CString style = RootStyleOfShape(IniValue(file, "Shape", ""));
        // A missing or unknown shape name gives an empty style, and the root then keeps the one it
        // has.
        if (!style.IsEmpty())
            pRoot->SetRootStyle(style);
    }
    SaveUndo(IDS_STATE_ROOT_SHAPE_CHANGED, bUndo);
}
