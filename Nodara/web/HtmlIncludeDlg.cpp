/*
 * Shows and edits the choice of object kinds and page extras that a web export carries. The choice
 * exists in three places: the check boxes, this dialog's members and the export. InitFromExport
 * fills the kinds from the export, ShowFlags copies members to boxes when the page appears, and
 * TakeFlags copies boxes back when it is hidden, pushing changed kinds into the page layouts.
 * ApplyToExport writes the boxes into the export, while Save and Load move only the members to and
 * from a storage.
 */
#include "web/HtmlIncludeDlg.h"

#include "res/WebRes.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"

#include <NdBase/BaseNode.h>
#include <Vault/Storage.h>

// Row i belongs to m_kinds[i], so the two arrays must keep the same length and order. A row
// without a setter has its setting written straight through the member pointer, as videos and
// sounds do. If kKindCount grows without a new row here, the last row is all null, and its null
// key and class name would reach Save, Load and PushKind.
const CHtmlIncludeDlg::Kind CHtmlIncludeDlg::kKinds[kKindCount] = {
    {IDC_INCLUDE_TEXT_NOTES, "CInternalTextObjectRes", "IncludeTextNotes",
     &CHtmlExport::m_bIncludeTextNotes, &CHtmlExport::SetIncludeTextNotes},
    {IDC_INCLUDE_BRANCH_PICTURES, "CImageView", "IncludeBranchPictures",
     &CHtmlExport::m_bIncludeBranchPictures, &CHtmlExport::SetIncludeBranchPictures},
    {IDC_INCLUDE_FLOATING_PICTURES, "CFloatingImageView", "IncludeFloatingPictures",
     &CHtmlExport::m_bIncludeFloatingPictures, &CHtmlExport::SetIncludeFloatingPictures},
    {IDC_INCLUDE_FLOATING_COMMENTS, "CNoteTextView", "IncludeFloatingComments",
     &CHtmlExport::m_bIncludeFloatingComments, &CHtmlExport::SetIncludeFloatingComments},
    {IDC_INCLUDE_COMMENTS, "CTextNote", "IncludeComments", &CHtmlExport::m_bIncludeComments,
     &CHtmlExport::SetIncludeComments},
    {IDC_INCLUDE_BRANCH_RELATIONS, "CBranchRelationObjectRes", "IncludeBranchRelations",
     &CHtmlExport::m_bIncludeBranchRelations, &CHtmlExport::SetIncludeBranchRelations},
    {IDC_INCLUDE_PICTURES, "CImageObjectRes", "IncludePictures", &CHtmlExport::m_bIncludePictures,
     &CHtmlExport::SetIncludePictures},
    {IDC_INCLUDE_VIDEOS, "CVideoObjectRes", "IncludeVideos", &CHtmlExport::m_bIncludeVideos,
     nullptr},
    {IDC_INCLUDE_SOUNDS, "CSoundObjectRes", "IncludeSounds", &CHtmlExport::m_bIncludeSounds,
     nullptr},
    {IDC_INCLUDE_FLASH, "CFlashObjectRes", "IncludeFlashFiles", &CHtmlExport::m_bIncludeFlashFiles,
     &CHtmlExport::SetIncludeFlashFiles},
    {IDC_INCLUDE_BUTTONS, "CButtonObjectRes", "IncludeButtons", &CHtmlExport::m_bIncludeButtons,
     &CHtmlExport::SetIncludeButtons},
    {IDC_INCLUDE_HYPERLINKS, "CTextObjectRes", "IncludeHypertext",
     &CHtmlExport::m_bIncludeHypertext, &CHtmlExport::SetIncludeHypertext},
    {IDC_INCLUDE_TEXT_DOCUMENTS, "CTextDocObjectRes", "IncludeTextDocuments",
     &CHtmlExport::m_bIncludeTextDocuments, &CHtmlExport::SetIncludeTextDocuments},
};

BEGIN_MESSAGE_MAP(CHtmlIncludeDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CHtmlIncludeDlg::CHtmlIncludeDlg(CWnd* pParent, CHtmlExport* pExport)
    : CDialog(IDD_HTML_INCLUDE, pParent)
    , m_pExport(pExport)
    , m_pRootNode(pExport ? pExport->GetRootNode() : nullptr)
{
    m_title.LoadString(IDS_WEB_SELECT_OBJECTS);
}

// For a document with a time-line root the site map box gets another caption; its control and its
// flag stay the same.
BOOL CHtmlIncludeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CNdBaseDocument* pDocument = m_pRootNode ? m_pRootNode->GetNdBaseDocument() : nullptr;
    if (GetTimeLineDocumentNode(pDocument)) {
        CString caption;
        caption.LoadString(IDS_WEB_INCLUDE_TIMELINE);
        SetDlgItemText(IDC_INCLUDE_SITE_MAP, caption);
    }
    return TRUE;
}

// Reads each kind through its member pointer. It may run before the window exists: then only
// m_kinds is filled, and ShowFlags sets the boxes later. Updating member and box together also
// keeps TakeFlags from taking the new values for a user's change and pushing them into the
// layouts.
void CHtmlIncludeDlg::InitFromExport()
{
    if (!m_pExport)
        return;
    // The page shows its own flags, so they follow the export too.
    for (int i = 0; i < kKindCount; ++i) {
        m_kinds[i] = m_pExport->*kKinds[i].setting;
        if (GetSafeHwnd())
            CheckDlgButton(kKinds[i].nControl, m_kinds[i] ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Needs a non-null m_pExport, which OnShowWindow checks before calling. The logo and site map
// boxes are looked up first because a dialog template may lack them.
void CHtmlIncludeDlg::ShowFlags()
{
    const auto check = [this](int nControl, bool bChecked) {
        CheckDlgButton(nControl, bChecked ? BST_CHECKED : BST_UNCHECKED);
    };
    for (int i = 0; i < kKindCount; ++i)
        check(kKinds[i].nControl, m_kinds[i]);
    check(IDC_INCLUDE_HOME, m_bIncludeHome);
    if (GetDlgItem(IDC_INCLUDE_LOGO))
        check(IDC_INCLUDE_LOGO, m_bIncludeTVLogo);
    if (CWnd* pSiteMap = GetDlgItem(IDC_INCLUDE_SITE_MAP)) {
        // When the site map is not allowed the box is only disabled. m_bIncludeSiteMap keeps its
        // value, because TakeFlags skips it under the same condition.
        if (m_pExport->m_bSiteMapAllowed)
            check(IDC_INCLUDE_SITE_MAP, m_bIncludeSiteMap);
        pSiteMap->EnableWindow(m_pExport->m_bSiteMapAllowed);
    }
    check(IDC_INCLUDE_LOCATOR, m_bIncludeWhereAmILocator);
}

// Walks the tree depth first. A node without a page container is passed over, but its subnodes are
// still visited. Only nodes whose container reports a change are marked dirty, so pushing a state
// that already holds leaves them as they are.
void CHtmlIncludeDlg::PushKind(CBaseNode* pNode, const CString& className, bool bInclude)
{
    if (!pNode)
        return;
    if (auto* pContainer = dynamic_cast<CHtmlExportPageContainer*>(
            pNode->GetContainer("CHtmlExportPageContainer"))) {
        const bool bChanged = bInclude ? pContainer->IncludeObjectsOfType(className)
                                       : pContainer->ExcludeObjectsOfType(className);
        if (bChanged)
            pNode->MakeContainersDirty();
    }
    for (CBaseNode* pSub : pNode->GetSubNodes())
        PushKind(pSub, className, bInclude);
}

void CHtmlIncludeDlg::TakeFlags()
{
    for (int i = 0; i < kKindCount; ++i) {
        const bool bChecked = IsDlgButtonChecked(kKinds[i].nControl) == BST_CHECKED;
        // m_kinds still holds the state from before the page was shown, so only kinds the user
        // switched are pushed. Pushing every kind would overwrite differing choices in the layouts
        // of single pages. The member must therefore be updated after this comparison.
        if (bChecked != m_kinds[i])
            PushKind(m_pRootNode, kKinds[i].className, bChecked);
        m_kinds[i] = bChecked;
    }
    m_bIncludeHome = IsDlgButtonChecked(IDC_INCLUDE_HOME) == BST_CHECKED;
    if (GetDlgItem(IDC_INCLUDE_LOGO))
        m_bIncludeTVLogo = IsDlgButtonChecked(IDC_INCLUDE_LOGO) == BST_CHECKED;
    if (m_pExport->m_bSiteMapAllowed)
        m_bIncludeSiteMap = IsDlgButtonChecked(IDC_INCLUDE_SITE_MAP) == BST_CHECKED;
    m_bIncludeWhereAmILocator = IsDlgButtonChecked(IDC_INCLUDE_LOCATOR) == BST_CHECKED;
}

void CHtmlIncludeDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        if (CWnd* pParent = GetParent()) {
            // SendMessage returns only after the parent has handled the title, and m_title is a
            // member, so the pointer stays valid throughout the call.
            pParent->SendMessage(WM_WEB_PAGE_TITLE, reinterpret_cast<WPARAM>(&m_title));
            pParent->SendMessage(WM_WEB_PAGE_READY, 1);
        }
        if (m_pExport)
            ShowFlags();
    } else if (m_pExport) {
        // Hiding the page is the moment its choices are taken, so moving to another page is enough
        // to push them into the layouts.
        TakeFlags();
    }
}

// Reads the boxes rather than the members, so the window must still exist. m_kinds is left alone
// on purpose of the later comparison: a following TakeFlags still sees which kinds changed and
// pushes them.
void CHtmlIncludeDlg::ApplyToExport()
{
    if (!m_pExport)
        return;
    for (const Kind& kind : kKinds) {
        const bool bChecked = IsDlgButtonChecked(kind.nControl) == BST_CHECKED;
        if (kind.setter)
            (m_pExport->*kind.setter)(bChecked);
        else
            m_pExport->*kind.setting = bChecked;
    }
    m_bIncludeHome = IsDlgButtonChecked(IDC_INCLUDE_HOME) == BST_CHECKED;
    m_bIncludeSiteMap = IsDlgButtonChecked(IDC_INCLUDE_SITE_MAP) == BST_CHECKED;
    m_bIncludeWhereAmILocator = IsDlgButtonChecked(IDC_INCLUDE_LOCATOR) == BST_CHECKED;
    m_pExport->SetIncludeHOME(m_bIncludeHome);
    m_pExport->SetIncludeSITEMAP(m_bIncludeSiteMap);
    m_pExport->SetIncludeWhereAmILocator(m_bIncludeWhereAmILocator);
    if (GetDlgItem(IDC_INCLUDE_LOGO)) {
        m_bIncludeTVLogo = IsDlgButtonChecked(IDC_INCLUDE_LOGO) == BST_CHECKED;
        m_pExport->SetIncludeTVLogo(m_bIncludeTVLogo);
    }
}

// Stores the members, so a box changed since the page was shown counts only after TakeFlags has
// run.
bool CHtmlIncludeDlg::Save(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Save("IncludeHOME", m_bIncludeHome);
    pStorage->Save("IncludeSITEMAP", m_bIncludeSiteMap);
    // Load asks for exactly this key. Changing the spelling in either place would miss the value
    // in storages already written.
    pStorage->Save("InlcudeWhereAmILocator", m_bIncludeWhereAmILocator);
    pStorage->Save("IncludeTVLogo", m_bIncludeTVLogo);
    // The write order is fixed by this list, independent of kKinds, and each key is looked up in
    // the table to find its flag. A new kind needs its key here as well, or it would be loaded but
    // not saved.
    for (const char* key :
         {"IncludeTextNotes", "IncludeBranchPictures", "IncludeFloatingPictures",
          "IncludeFloatingComments", "IncludeComments", "IncludeBranchRelations",
          "IncludeTextDocuments", "IncludeButtons", "IncludeHypertext", "IncludeFlashFiles",
          "IncludePictures", "IncludeVideos", "IncludeSounds"})
        for (int i = 0; i < kKindCount; ++i)
            if (CString(kKinds[i].key) == key)
                pStorage->Save(key, m_kinds[i]);
    return true;
}

// Fills the members only; the boxes follow at the next ShowFlags.
bool CHtmlIncludeDlg::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Load("IncludeHOME", m_bIncludeHome);
    pStorage->Load("IncludeSITEMAP", m_bIncludeSiteMap);
    pStorage->Load("InlcudeWhereAmILocator", m_bIncludeWhereAmILocator);
    pStorage->Load("IncludeTVLogo", m_bIncludeTVLogo);
    for (int i = 0; i < kKindCount; ++i)
        pStorage->Load(kKinds[i].key, m_kinds[i]);
    return true;
}
