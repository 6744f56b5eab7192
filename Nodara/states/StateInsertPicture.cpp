/*
 * Turns picture files into floating pictures, branch pictures or attachments. A command runs
 * through OnCmdMsg to InsertFloatingPicture, which settles the node, the point and the file and
 * hands them to CreateFloatingPicture; a dropped file enters at DropPicture. A drop on the map
 * itself may be parked in m_strPendingPath and m_ptPending and finished by a posted command, so
 * these two members carry it from one message to the next. CreateFloatingPicture calls SaveState
 * itself, while the other kinds of drop are saved at the end of DropPicture.
 */
#include "states/StateInsertPicture.h"

#include "document/MindMapDoc.h"
#include "editing/DropFloatingPictureDlg.h"
#include "editing/PictureBrowser.h"
#include "editing/PictureDropDlg.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"
#include "states/StateObjectResHandler.h"
#include "states/StateSelectTarget.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SelectRect.h>
#include <Vault/POM.h>

#include <afxwin.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kInsertPictureOptions = "Options";

// Gives nDefault without an application object and also, through GetProfileInt, when the entry was
// never stored.
int ReadOption(const char* pszName, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt(kInsertPictureOptions, pszName, nDefault))
                : nDefault;
}

bool PictureFileExists(const CString& path)
{
    // With the error_code overload a path that cannot be queried counts as missing instead of
    // throwing a filesystem_error.
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

CImageView* InsertedImageOf(CNode* pNode)
{
    // Null for a null node as well as for a node without an image view, so callers test only the
    // result.
    return pNode ? dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView")) : nullptr;
}

} // namespace

void CStateInsertPicture::ForgetPending()
{
    // The point (0, 0) stands for no pending point; InsertFloatingPicture tests for it and then
    // uses the last click.
    m_ptPending = CPoint(0, 0);
    m_strPendingPath.Empty();
}

void CStateInsertPicture::Activate(bool bActivate)
{
    // Never the active state: target selection does the pointing.
    if (!bActivate)
        CState::Activate(false);
}

BOOL CStateInsertPicture::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_FLOATING_PICTURE && nID != ID_STATE_FLOATING_PICTURE_HERE
        && nID != ID_STATE_INSERT_PENDING_PICTURE)
        return FALSE;
    // Without a document the command stays unhandled, and the state manager goes on to ask the
    // other states.
    if (!GetMapDocument())
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(TRUE);
        return TRUE;
    }
    // Other notification codes of the three commands count as handled but do nothing.
    if (nCode != CN_COMMAND)
        return TRUE;
    // The pending-picture command passes false too; only the popup's command skips the step of
    // pointing at a branch.
    InsertFloatingPicture(nID == ID_STATE_FLOATING_PICTURE_HERE);
    return TRUE;
}

void CStateInsertPicture::InsertFloatingPicture(bool bFromMapPopup)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CStateManager* pManager = GetStateManager();
    if (!pDocument || !pManager)
        return;
    // While target selection is active, this command is its answer. Without the test, a click that
    // selected no topic would start the pointing over again.
    const bool bTargetActive =
        dynamic_cast<CStateSelectTarget*>(pManager->GetActiveState()) != nullptr;
    if (!dynamic_cast<CNode*>(pDocument->GetAt(1)) && !bFromMapPopup && !bTargetActive) {
        // The user points at the branch first; the click sends the command back.
        auto* pTarget = dynamic_cast<CStateSelectTarget*>(LookupState("CStateSelectTarget"));
        if (!pTarget)
            return;
        pTarget->Activate(true);
        // The command sent back is the plain one even when the pending-picture command led here.
        // The parked path stays in m_strPendingPath, so the second pass still finds it and opens
        // no file dialog.
        pTarget->SetCommands(0, ID_STATE_FLOATING_PICTURE);
        if (CMindMapView* pView = GetMapView())
            pView->Invalidate(FALSE);
        return;
    }
    pManager->SetActiveState(nullptr);
    CPoint at = m_ptPending;
    // A parked point is already in screen coordinates. The last click is in client coordinates and
    // is converted, because CreateFloatingPicture takes a screen point.
    if (at == CPoint(0, 0)) {
        at = pManager->GetLastClickPoint();
        if (HWND hWnd = GetViewWindow())
            ::ClientToScreen(hWnd, &at);
    }
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    // With no node first in the selection, the picture goes to the document node, that is, to the
    // map itself.
    if (!pNode)
        pNode = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    if (!m_strPendingPath.IsEmpty()) {
        // Copied first because ForgetPending empties the member. Forgetting before the creation
        // also means that a failure leaves no path behind for the next command.
        const CString path = m_strPendingPath;
        ForgetPending();
        if (pNode)
            CreateFloatingPicture(path, pNode, at, CString(), true);
        return;
    }
    if (!pNode)
        return;
    CWnd* pView = CWnd::FromHandle(GetViewWindow());
    CPictureBrowser browser(pView, nullptr, "PictureBrowser",
                            pDocument->GetAppString(IDS_STATE_PICTURE_FILTER));
    if (browser.DoModal() != IDOK)
        return;
    // On a branch the picture takes its place beside the branch; on the map, the click's.
    if (pNode != pDocument->GetDocumentNode())
        at = CPoint(0, 0);
    CreateFloatingPicture(browser.GetPathName(), pNode, at, CString(), true);
}

CFloatingImageView* CStateInsertPicture::CreateFloatingPicture(const CString& path,
                                                               CBaseNode* pNode, CPoint screenPoint,
                                                               const CString& name, bool bSelect)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pNode)
        return nullptr;
    // Checked before anything is created, so a missing file leaves the document untouched.
    if (!PictureFileExists(path)) {
        AfxMessageBox(pDocument->GetAppString(IDS_STATE_FILE_MISSING), MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    CPOM* pTable = pNode->GetPOM();
    auto* pPicture =
        pTable ? pTable->CreateTypedObject<CFloatingImageView>("CFloatingImageView") : nullptr;
    if (!pPicture)
        return nullptr;
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    auto* pDocNode = dynamic_cast<CDocumentNode*>(pRoot);
    // Above the node by the map's spacing, unless the user said where.
    const Gdiplus::Rect bounds = pNode->GetBoundingRect().GetRect();
    // Horizontal middle of the node, one gap above its top. A node at (100, 200) that is 80 wide,
    // with a gap of 30, gives (140, 170).
    Gdiplus::Point place(bounds.X + bounds.Width / 2,
                         bounds.Y - (pDocNode ? static_cast<int>(pDocNode->GetVerticalGap()) : 0));
    bool bBesideNode = true;
    // On a topic the caller's point counts only when both coordinates are nonzero. For the
    // document node this branch is always taken, and a point of (0, 0) is replaced by the cursor's
    // position.
    if (pNode == pRoot || (screenPoint.x != 0 && screenPoint.y != 0)) {
        CPoint at = screenPoint;
        if (at == CPoint(0, 0))
            ::GetCursorPos(&at);
        if (HWND hWnd = GetViewWindow())
            ::ScreenToClient(hWnd, &at);
        place = pDocument->PaperToVDoc(Gdiplus::Point(at.x, at.y));
        bBesideNode = false;
        // A free picture on a filtered map belongs to what the view shows, or it would vanish.
        auto* pDrawNode = dynamic_cast<CBaseNode*>(pDocument->GetDrawNode());
        if (pNode == pRoot && pDrawNode && pDrawNode != pRoot)
            pNode = pDrawNode;
    }
    pPicture->SetGraphicEngine(pNode->GetGraphicEngine());
    pPicture->Create(Gdiplus::Size(10, 10));
    pNode->AddExternalObject(pPicture);
    // The path is set before the place is worked out, because the shift below reads the picture's
    // height and Create gave it only a 10 by 10 size.
    pPicture->UpdateProperty(PROP_PICTURE_PATH, path);
    if (!name.IsEmpty())
        pPicture->SetName(name);
    // The place is the picture's centre: beside the node, its lower edge keeps the spacing, so
    // the picture does not cover the node's text.
    if (bBesideNode)
        place.Y -= pPicture->GetBoundingRect().GetRect().Height / 2;
    // Continuing the example, a picture 40 high moves from Y 170 to 150. It then spans 130 to 170,
    // and its lower edge is 30 above the node's top at 200.
    pPicture->SetFixedPosition(place);
    // pTable cannot be null here, since pPicture was created from it. If the frame cannot be made,
    // the picture simply goes without one.
    if (auto* pFrame = pTable->CreateTypedObject<CSelectRect>("CSelectRect")) {
        pFrame->SetGraphicEngine(pNode->GetGraphicEngine());
        pPicture->SetSelectRect(pFrame);
    }
    pPicture->Update(DIRTY_APPEARANCE);
    pDocument->UpdateDirtyObjects();
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    if (bSelect) {
        pDocument->CSelectSet::Clear(false);
        // The view's list of objects under the cursor was gathered before this picture existed, so
        // it is emptied along with the old selection.
        if (CMindMapView* pView = GetMapView())
            pView->GetObjectsUnderCursor().ClearAll();
        Select(pPicture, true);
    }
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_FLOATING_PICTURE_ADDED));
    return pPicture;
}

void CStateInsertPicture::DropPicture(CBaseNode* pTarget, const CString& path)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pTarget || path.IsEmpty())
        return;
    CString fileName = path;
    // The larger position is the last separator of either kind, and a bare name gives -1 and stays
    // whole. In C:\pics/a.png the slash at 7 beats the backslash at 2, which leaves a.png.
    if (const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\')); nSlash >= 0)
        fileName = path.Mid(nSlash + 1);
    // The cursor's position is taken before the dialog opens, because the user moves the mouse to
    // answer it.
    if (pTarget == pDocument->GetDocumentNode()) {
        ::GetCursorPos(&m_ptPending);
        if (ReadOption("ShowDropFloatingPictureDlg", 1)) {
            // The dialog keeps the answer, and whether to ask again, in the options.
            CDropFloatingPictureDlg dialog(CWnd::FromHandle(GetViewWindow()));
            dialog.DoModal();
        }
        // Read only after the dialog, since the answer comes back through the stored option. With
        // 1 the file is parked and the posted command finishes the drop in a later message; with
        // another value the picture is placed at once where it was dropped.
        if (ReadOption("DropFloatingImage", 1) == 1) {
            m_strPendingPath = path;
            if (HWND hWnd = GetViewWindow())
                ::PostMessage(hWnd, WM_COMMAND, ID_STATE_INSERT_PENDING_PICTURE, 0);
            return;
        }
        const CPoint at = m_ptPending;
        ForgetPending();
        CreateFloatingPicture(path, pTarget, at, CString(), true);
        return;
    }
    auto* pNode = dynamic_cast<CNode*>(pTarget);
    if (!pNode)
        return;
    int nDropAs = ReadOption("DropPictureState", kDropAsBranchPicture);
    if (ReadOption("ShowDropPictureDialog", 1)) {
        CPictureDropDlg dialog(CWnd::FromHandle(GetViewWindow()), fileName);
        if (dialog.DoModal() != IDOK)
            return;
        // What the user just chose holds for this drop, stored as default or not.
        nDropAs = dialog.GetChoice();
    }
    // Needed here for the branch picture and the attachment; CreateFloatingPicture makes the same
    // check for itself.
    if (!PictureFileExists(path)) {
        AfxMessageBox(pDocument->GetAppString(IDS_STATE_FILE_MISSING), MB_OK | MB_ICONWARNING);
        return;
    }
    switch (nDropAs) {
    case kDropAsBranchPicture: {
        CImageView* pImage = InsertedImageOf(pNode);
        // The user is asked only if the present picture's file still exists; a picture whose file
        // is gone is replaced without a question.
        if (pImage && PictureFileExists(pImage->GetPath())
            && AfxMessageBox(pDocument->GetAppString(IDS_STATE_REPLACE_PICTURE), MB_YESNO) != IDYES)
            return;
        pNode->MakeContainersDirty();
        if (pImage)
            pImage->UpdateProperty(PROP_PICTURE_PATH, path);
        else
            pNode->UpdateProperty(PROP_PICTURE_PATH, path);
        // Looked up again because setting the path on the node may have just given it an image
        // view. The view then takes on the node's selected state.
        if (CImageView* pNew = InsertedImageOf(pNode); pNew && pNode->IsSelected())
            pNew->SetSelected(true);
        break;
    }
    case kDropAsFloatingPicture:
        // The zero point asks for the place beside the topic, and false leaves the selection as it
        // is.
        CreateFloatingPicture(path, pNode, CPoint(0, 0), CString(), false);
        break;
    // Takes kDropAsAttachedFile and also any other value found in the options.
    default: {
        auto* pAttach =
            dynamic_cast<CStateObjectResHandler*>(LookupState("CStateObjectResHandler"));
        if (!pAttach)
            return;
        // The attach state works on the selection: the drop's topic is what it attaches to.
        if (!pDocument->IsSelected(pNode)) {
            pDocument->CSelectSet::Clear(false);
            Select(pNode, false);
        }
        pAttach->AttachPicture(path, false);
        break;
    }
    }
    pDocument->UpdateDirtyObjects();
    pDocument->CSelectSet::NotifyWindows(CSelectSet::SELECTION_CHANGED);
    // A floating picture has already been saved by CreateFloatingPicture, so SaveState runs here
    // only for changes that are still pending.
    if (pDocument->HasPendingChanges()) {
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_RESOURCE_ADDED));
    }
}
