/*
 * Gives importers the operations that add nodes, notes, pictures and sounds to an open map. Most
 * take the document's mutex, change the map, then go through UnlockAndRefresh, which either posts
 * a refresh to the view at once or, while a progress handler is set, only remembers that one is
 * due. SetProgress(nullptr) posts the remembered refresh, so a run that sets a handler has to take
 * it away at the end.
 */
#include "exchange/ImportBase.h"

#include "document/MindMapDoc.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchView.h>
#include <NdBase/DirtyFlags.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/PropertyObject.h>
#include <NdBase/SelectRect.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextNote.h>
#include <Vault/POM.h>

#include <windows.h>

#include <algorithm>

namespace {

// Its first parameter is 1 when the view is to zoom to fit, else 0.
const UINT kImportBaseRefreshMessage = WM_APP + 1;

CString ImportBaseNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

} // namespace

CImportBase::CImportBase(CMindMapDoc* pDocument)
    : m_pDocument(pDocument)
{}

CImportBase::~CImportBase() = default;

// Waits without limit and reads m_pDocument unchecked, so callers test the document first. Each
// success must be paired with one UnlockAndRefresh.
bool CImportBase::Lock()
{
    return WaitForSingleObject(m_pDocument->GetMutex(), INFINITE) == WAIT_OBJECT_0;
}

void CImportBase::UnlockAndRefresh(bool bZoomToFit)
{
    ReleaseMutex(m_pDocument->GetMutex());
    if (m_pProgress) {
        m_bRefreshHeld = true;
        // One request to zoom is enough: if the first node asks for it and a later note does not,
        // the held refresh still zooms.
        m_bZoomToFitHeld = m_bZoomToFitHeld || bZoomToFit;
        return;
    }
    PostRefresh(bZoomToFit);
}

void CImportBase::PostRefresh(bool bZoomToFit)
{
    // Posted, never sent: the view waits for the same mutex.
    if (CWnd* pView = m_pDocument ? m_pDocument->GetFirstEnabledView() : nullptr)
        pView->PostMessage(kImportBaseRefreshMessage, bZoomToFit ? 1 : 0, 0);
}

void CImportBase::SetProgress(CProgressHandler* pProgress)
{
    m_pProgress = pProgress;
    // Replacing one handler with another keeps the refresh held; only null lets it go, and only if
    // an addition asked for one.
    if (pProgress || !m_bRefreshHeld)
        return;
    PostRefresh(m_bZoomToFitHeld);
    m_bRefreshHeld = false;
    m_bZoomToFitHeld = false;
}

CNode* CImportBase::AddNode(CString text, CBaseNode* pParent)
{
    if (!m_pDocument)
        return nullptr;
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    if (!pRoot)
        return nullptr;
    // The root stands in as parent, which makes the new node a main branch.
    if (!pParent)
        pParent = pRoot;
    if (!Lock())
        return nullptr;
    // Read before the node is created, since afterwards the root would no longer be empty. It
    // makes only the map's first branch ask for a zoom to fit.
    const bool bFirst = pRoot->GetSubNodes().empty();
    CStringArray branches;
    pRoot->GetBranchTemplatesFromLevel(pParent->GetLevel(), branches);
    CBranchView* pBranch = nullptr;
    // Without a template the view stays null, and CreateNode is called with null in its place. The
    // node view below follows the same rule.
    if (branches.GetSize() > 0)
        pBranch = m_pDocument->CreateTypedObject<CBranchView>(branches[0], ID_NULL_OBJECT);
    CNodeView* pView = nullptr;
    const CString viewType = pRoot->GetNodeViewTemplate(pParent);
    if (!viewType.IsEmpty())
        pView = m_pDocument->CreateTypedObject<CNodeView>(viewType, ID_NULL_OBJECT);
    auto* pNode = dynamic_cast<CNode*>(pRoot->CreateNode(pParent, pBranch, pView));
    if (pNode) {
        // The map's layout files the new node under its parent; without one, do it here, as
        // the program's own insert does. Sought from the back, where a layout puts it: a branch
        // of thousands would otherwise be searched whole for each new one.
        const auto& siblings = pParent->GetSubNodes();
        if (std::find(siblings.rbegin(), siblings.rend(), pNode) == siblings.rend())
            pParent->InsertBack(pNode);
        pNode->UpdateProperty(PROP_NAME, text);
        pParent->Update(DIRTY_APPEARANCE);
    } else {
        // Views made for a node that did not come belong to no one.
        if (pBranch)
            pBranch->Delete();
        if (pView)
            pView->Delete();
    }
    // Reached whether or not a node was made, so the mutex is released on both ways.
    UnlockAndRefresh(bFirst);
    return pNode;
}

CTextNote* CImportBase::AddTextNote(CNode* pNode, CString text, int x, int y, int nWidth,
                                    int nHeight)
{
    if (!pNode || !m_pDocument)
        return nullptr;
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>(nullptr, ID_NULL_OBJECT);
    if (!pNote)
        return nullptr;
    if (!Lock())
        return nullptr;
    pNote->SetOwner(pNode);
    // A placeholder rectangle: the real offset and size are set below, once the note belongs to
    // the node and has its text.
    pNote->Create(Gdiplus::Rect(0, 0, 5, 5));
    pNode->SetTextNote(pNote);
    pNote->SetText(text);
    pNote->SetOffsetpoint(Gdiplus::Point(x, y));
    pNote->SetSize(Gdiplus::Size(nWidth, nHeight));
    UnlockAndRefresh(false);
    return pNote;
}

int CImportBase::PlaceObject(CPropertyObject* pTarget, CString path, int nWidth, int nHeight)
{
    if (!pTarget || !m_pDocument)
        return 0;
    if (!Lock())
        return 0;
    pTarget->UpdateProperty(PROP_PICTURE_PATH, path);
    // The ratio is turned off before the sizes are written, so that width and height can both be
    // taken as given, even if they distort the picture.
    pTarget->UpdateProperty(PROP_MAINTAIN_ASPECT_RATIO, "0");
    pTarget->UpdateProperty(PROP_PICTURE_WIDTH, ImportBaseNumber(nWidth));
    pTarget->UpdateProperty(PROP_PICTURE_HEIGHT, ImportBaseNumber(nHeight));
    m_pDocument->UpdateDirtyObjects();
    UnlockAndRefresh(false);
    return 1;
}

CImageView* CImportBase::AddFloatingImage(CBaseNode* pNode, CString path, int x, int y, int nWidth,
                                          int nHeight)
{
    if (!m_pDocument)
        return nullptr;
    // The root is looked up only when no node is given; a root that is not a CBaseNode ends in
    // null as well.
    if (!pNode)
        pNode = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    if (!pNode)
        return nullptr;
    auto* pView = m_pDocument->CreateTypedObject<CImageView>("CFloatingImageView", ID_NULL_OBJECT);
    if (!pView)
        return nullptr;
    if (!Lock())
        return nullptr;
    pNode->AddExternalObject(pView);
    pView->Create(Gdiplus::Size(nWidth, nHeight));
    pView->UpdateProperty(PROP_PICTURE_PATH, path);
    pView->UpdateProperty(PROP_MAINTAIN_ASPECT_RATIO, "0");
    pView->UpdateProperty(PROP_PICTURE_WIDTH, ImportBaseNumber(nWidth));
    pView->UpdateProperty(PROP_PICTURE_HEIGHT, ImportBaseNumber(nHeight));
    m_pDocument->UpdateDirtyObjects();
    pView->SetFixedPosition(Gdiplus::Point(x, y));
    // The selection frame is optional: the picture is kept and returned even if none could be
    // created.
    if (auto* pSelect = m_pDocument->CreateTypedObject<CSelectRect>(nullptr, ID_NULL_OBJECT))
        pView->SetSelectRect(pSelect);
    pView->Update(DIRTY_APPEARANCE);
    UnlockAndRefresh(false);
    return pView;
}

CObjectRes* CImportBase::AddSound(CBaseNode* pNode, CString path, CString name)
{
    if (!pNode || !m_pDocument)
        return nullptr;
    auto* pSound = m_pDocument->CreateTypedObject<CSoundObjectRes>(nullptr, ID_NULL_OBJECT);
    if (!pSound)
        return nullptr;
    // The sound joins its node before its properties are set. No refresh is posted or held for it,
    // unlike the other additions.
    pNode->AddResourceObject(pSound);
    pSound->UpdateProperty(PROP_NAME, name);
    pSound->UpdateProperty(PROP_PATH, path);
    return pSound;
}
