/*
 * Edits a link as a kind, a target text and two flags, then turns them into a link object or an
 * address. OnInitDialog takes the starting state from an existing link, else from a target set
 * beforehand, else from the profile. While the dialog is open, ShowKind keeps the kind and the
 * visible controls in step, and the target lives in its box until OnOK reads it back and saves the
 * defaults. CreateObjectLink and GetLinkAddress work from the members, so they see the user's
 * target only after OK.
 */
#include "editing/DialogLink.h"

#include "document/MindMapBaseDoc.h"
#include "res/EditingRes.h"

#include <NdBase/ObjectLink.h>
#include <NdBase/PropertyIds.h>
#include <Tools/FileString.h>
#include <Vault/POM.h>

#include <afxdlgs.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kLinkOptions = "Options";

// Without an application object there is no profile to read, and the default is returned.
int ProfileInt(const char* pszName, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt(kLinkOptions, pszName, nDefault)) : nDefault;
}

// Ignores case. A text shorter than the prefix is compared whole and so does not match.
bool StartsWith(const CString& text, const char* pszPrefix)
{
    return text.Left(static_cast<int>(std::strlen(pszPrefix))).CompareNoCase(pszPrefix) == 0;
}

/// Removes every occurrence of the prefix and puts one before the text.
CString WithOnePrefix(CString text, const char* pszPrefix)
{
    // Removing before adding keeps a text that already has the prefix from getting a second one.
    text.Replace(pszPrefix, "");
    return pszPrefix + text;
}

bool IsFolderSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogLink, CDialog)
ON_COMMAND_RANGE(IDC_LINK_FILE, IDC_LINK_NONE, OnKindClicked)
ON_EN_CHANGE(IDC_LINK_NAME, OnNameChanged)
ON_BN_CLICKED(IDC_LINK_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_LINK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CDialogLink::CDialogLink(CMindMapBaseDoc* pDocument, CWnd* pParent)
    : CDialog(IDD_LINK, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_pDocument(pDocument)
{}

// Cleans the text first, then either tells the kind from it or takes the kind given. A told file
// or mail kind loses its prefix here, while a given one gets exactly one; CreateObjectLink accepts
// both forms.
void CDialogLink::SetLinkTarget(const CString& target, int nKind)
{
    CString text = target;
    text.Trim();
    text.Remove('"');
    // Doubled backslashes are folded, but a network path keeps the two it starts with.
    const bool bNetwork = text.Left(2) == "\\\\";
    text.Replace("\\\\", "\\");
    // Folding turns the leading pair of \\srv\\dir into one backslash, giving \srv\dir, and this
    // puts the second back. A text that began with four still has two and gets none.
    if (bNetwork && text.Left(2) != "\\\\")
        text.Insert(0, '\\');
    m_strTarget = text;
    m_bTargetPreset = true;
    if (nKind == -1) {
        if (m_strTarget.IsEmpty()) {
            m_nKind = kNone;
        } else if (StartsWith(m_strTarget, "file://")) {
            m_strTarget = m_strTarget.Mid(7);
            m_nKind = kFile;
        } else if (StartsWith(m_strTarget, "mailto:")) {
            m_strTarget = m_strTarget.Mid(7);
            m_nKind = kEmail;
        } else {
            CString path = m_strTarget;
            // Only the copy used for the test loses its last separator; the target keeps it. A
            // lone "/" stays, as cutting it would leave nothing to test.
            if (path.GetLength() > 1 && IsFolderSeparator(path[path.GetLength() - 1]))
                path = path.Left(path.GetLength() - 1);
            // With an error code the file system calls return false on failure instead of
            // throwing, so text that names nothing on disk ends as a web address.
            std::error_code error;
            const std::filesystem::path found(path.GetString());
            if (!std::filesystem::exists(found, error))
                m_nKind = kUrl;
            else if (path == "." || path == "..")
                m_nKind = kNone;
            else if (std::filesystem::is_directory(found, error))
                m_nKind = kFolder;
            else
                m_nKind = kFile;
        }
        return;
    }
    switch (nKind) {
    case kFile:
        m_strTarget = WithOnePrefix(m_strTarget, "file://");
        m_nKind = kFile;
        break;
    case kEmail:
        m_strTarget = WithOnePrefix(m_strTarget, "mailto:");
        m_nKind = kEmail;
        break;
    case kUrl:
    case kUnsupported:
    case kFolder:
        m_nKind = nKind;
        break;
    // An unknown kind counts as no link, and its text is dropped with it.
    default:
        m_nKind = kNone;
        m_strTarget.Empty();
        break;
    }
}

BOOL CDialogLink::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_LINK_HELP, this);
    SetDlgItemText(IDC_LINK_NAME, m_strName);
    if (CWnd* pName = GetDlgItem(IDC_LINK_NAME))
        pName->EnableWindow(m_bNameEditable);
    // An existing link wins over a target set beforehand.
    const bool bPreset = m_bTargetPreset && !m_pExistingLink;
    // The preset serves one opening: if the same object is opened again without a new
    // SetLinkTarget, it starts from the profile.
    m_bTargetPreset = false;
    CString existingTarget;
    if (!bPreset && m_pExistingLink) {
        // A link of a type not listed here leaves the kind as it was and the target empty.
        const CString type = m_pExistingLink->GetType();
        if (type == "CFileLink") {
            existingTarget = m_pExistingLink->GetProperty(PROP_LINK_PATH);
            m_bCopy = m_pExistingLink->GetProperty(CString("192")) == "1";
            m_bNewWindow = m_pExistingLink->GetProperty(PROP_OPEN_IN_NEW_WINDOW) == "1";
            // Files and folders share one link class, so the stored path decides which of the two
            // kinds is shown.
            m_nKind = CFileString::IsFolder(existingTarget) ? kFolder : kFile;
        } else if (type == "CUrlLink") {
            existingTarget = m_pExistingLink->GetProperty(PROP_URL);
            m_bNewWindow = m_pExistingLink->GetProperty(PROP_OPEN_IN_NEW_WINDOW) == "1";
            m_nKind = kUrl;
        } else if (type == "CMailLink") {
            existingTarget = m_pExistingLink->GetProperty(PROP_EMAIL_ADDRESS);
            m_nKind = kEmail;
        }
        m_strTarget = existingTarget;
    } else if (!bPreset) {
        m_nKind = m_bKindFromProfile ? ProfileInt("DefaultLinkType", kNone) : kNone;
        m_bCopy = ProfileInt("DefaultLinkCopy", 0) == 1;
        m_bNewWindow = ProfileInt("DefaultLinkNewWindow", 0) == 1;
    } else {
        // A preset target brings its own kind; only the two flags come from the profile.
        m_bCopy = ProfileInt("DefaultLinkCopy", 0) == 1;
        m_bNewWindow = ProfileInt("DefaultLinkNewWindow", 0) == 1;
    }
    // Indexed by kind, so the order must follow the kind constants. The 0 stands at kUnsupported,
    // which has no radio button.
    static const int kButtons[] = {IDC_LINK_NONE,  IDC_LINK_FILE,  IDC_LINK_URL, 0,
                                   IDC_LINK_EMAIL, IDC_LINK_FOLDER};
    // Guards the table index: the initial -1, or a profile value out of range, opens as no link.
    const int nKind = m_nKind >= kNone && m_nKind <= kFolder ? m_nKind : kNone;
    if (kButtons[nKind])
        CheckRadioButton(IDC_LINK_FILE, IDC_LINK_NONE, kButtons[nKind]);
    ShowKind(nKind);
    // After ShowKind, which empties the box for the radio buttons' sake.
    SetDlgItemText(IDC_LINK_TARGET, bPreset || m_pExistingLink ? m_strTarget : CString());
    if (nKind == kUrl && m_strTarget.IsEmpty())
        SetDlgItemText(IDC_LINK_TARGET, "http://");
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    return TRUE;
}

// Hides the label, the target box and the browse button, then shows what the kind needs: all three
// for a file or folder, no browse button for a web or mail address, the label alone for
// kUnsupported, nothing for no link.
void CDialogLink::ShowKind(int nKind)
{
    m_nKind = nKind;
    for (int nId : {IDC_LINK_TARGET_LABEL, IDC_LINK_TARGET, IDC_LINK_BROWSE})
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->ShowWindow(SW_HIDE);
    auto show = [this](int nId) {
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->ShowWindow(SW_SHOW);
    };
    auto label = [this](UINT nStringId) {
        CString text;
        text.LoadString(nStringId);
        SetDlgItemText(IDC_LINK_TARGET_LABEL, text + ":");
    };
    switch (nKind) {
    case kFile:
    case kFolder:
        label(IDS_LINK_PATH);
        show(IDC_LINK_BROWSE);
        break;
    case kUrl:
        label(IDS_LINK_PATH);
        break;
    case kEmail:
        label(IDS_LINK_EMAIL_ADDRESS);
        break;
    case kUnsupported:
        label(IDS_LINK_NOT_IMPLEMENTED);
        show(IDC_LINK_TARGET_LABEL);
        return;
    default:
        return;
    }
    show(IDC_LINK_TARGET_LABEL);
    show(IDC_LINK_TARGET);
    if (CWnd* pBox = GetDlgItem(IDC_LINK_TARGET)) {
        pBox->SetFocus();
        // Selects the whole text, so that typing replaces it.
        pBox->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CDialogLink::OnKindClicked(UINT nID)
{
    int nKind = kNone;
    switch (nID) {
    case IDC_LINK_FILE:
        nKind = kFile;
        break;
    case IDC_LINK_URL:
        nKind = kUrl;
        break;
    case IDC_LINK_EMAIL:
        nKind = kEmail;
        break;
    case IDC_LINK_FOLDER:
        nKind = kFolder;
        break;
    default:
        break;
    }
    // Done before ShowKind so that its selection covers the new text. What was typed for the
    // previous kind is dropped.
    SetDlgItemText(IDC_LINK_TARGET, nKind == kUrl ? "http://" : "");
    ShowKind(nKind);
}

void CDialogLink::OnNameChanged()
{
    // The name follows the box while the user types, unlike the target, which is read on OK.
    GetDlgItemText(IDC_LINK_NAME, m_strName);
}

void CDialogLink::OnBrowse()
{
    if (m_nKind == kFile) {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||",
                           this);
        if (dialog.DoModal() == IDOK)
            SetDlgItemText(IDC_LINK_TARGET, dialog.GetPathName());
        return;
    }
    if (m_nKind != kFolder)
        return;
    CString start;
    GetDlgItemText(IDC_LINK_TARGET, start);
    BROWSEINFOA info{};
    info.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : GetSafeHwnd();
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    info.lpfn = [](HWND hWnd, UINT message, LPARAM, LPARAM data) -> int {
        // The folder dialog can take a start folder only once it is initialised; TRUE says that
        // the data is a path string and not an item list.
        if (message == BFFM_INITIALIZED && data)
            ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, data);
        return 0;
    };
    // The callback gets this bare pointer, so the string must live until SHBrowseForFolderA
    // returns.
    info.lParam = reinterpret_cast<LPARAM>(start.GetString());
    LPITEMIDLIST pChosen = SHBrowseForFolderA(&info);
    if (!pChosen)
        return;
    char folder[MAX_PATH] = {};
    if (SHGetPathFromIDListA(pChosen, folder)) {
        CString path(folder);
        if (path.IsEmpty() || !IsFolderSeparator(path[path.GetLength() - 1]))
            path += "/";
        SetDlgItemText(IDC_LINK_TARGET, path);
    }
    // The item list belongs to the caller and is freed whether or not it gave a path.
    CoTaskMemFree(pChosen);
}

void CDialogLink::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(18);
}

void CDialogLink::OnOK()
{
    if (CWinApp* pApp = AfxGetApp()) {
        // These values are the starting state the next time the dialog opens without a link or a
        // target.
        pApp->WriteProfileInt(kLinkOptions, "DefaultLinkType", m_nKind);
        pApp->WriteProfileInt(kLinkOptions, "DefaultLinkCopy", m_bCopy ? 1 : 0);
        pApp->WriteProfileInt(kLinkOptions, "DefaultLinkNewWindow", m_bNewWindow ? 1 : 0);
    }
    GetDlgItemText(IDC_LINK_TARGET, m_strTarget);
    GetDlgItemText(IDC_LINK_NAME, m_strName);
    // A typed folder gets the same ending as a browsed one; an empty target stays empty.
    if (m_nKind == kFolder && !m_strTarget.IsEmpty()
        && !IsFolderSeparator(m_strTarget[m_strTarget.GetLength() - 1]))
        m_strTarget += "/";
    EndDialog(IDOK);
}

// Maps the kind to a class name, has the document create the object, then fills in the properties
// that class uses. Null comes back without a document, for a kind that has no class, or if the
// created object is not a link.
CObjectLink* CDialogLink::CreateObjectLink()
{
    if (!m_pDocument)
        return nullptr;
    const char* pszType = nullptr;
    switch (m_nKind) {
    case kFile:
    case kFolder:
        pszType = "CFileLink";
        break;
    case kUrl:
        pszType = "CUrlLink";
        break;
    case kEmail:
        pszType = "CMailLink";
        break;
    default:
        return nullptr;
    }
    auto* pLink = dynamic_cast<CObjectLink*>(m_pDocument->CreateObject(pszType, ID_NULL_OBJECT));
    if (!pLink)
        return nullptr;
    const CString copy = m_bCopy ? "1" : "0";
    const CString newWindow = m_bNewWindow ? "1" : "0";
    CString target = m_strTarget;
    if (m_nKind == kFile && StartsWith(target, "file://"))
        target = target.Mid(7);
    if (m_nKind == kEmail && StartsWith(target, "mailto:"))
        target = target.Mid(7);
    switch (m_nKind) {
    case kUrl:
        pLink->UpdateProperty(PROP_URL, target);
        pLink->UpdateProperty(PROP_OPEN_IN_NEW_WINDOW, newWindow);
        break;
    case kEmail:
        pLink->UpdateProperty(PROP_EMAIL_ADDRESS, target);
        break;
    // Only kFile and kFolder get here, since the other kinds have returned or have their own case.
    default:
        pLink->UpdateProperty(PROP_LINK_PATH, target);
        pLink->UpdateProperty(CString("192"), copy);
        pLink->UpdateProperty(PROP_OPEN_IN_NEW_WINDOW, newWindow);
        break;
    }
    return pLink;
}

// Folders and web addresses come back as they are, without a prefix.
CString CDialogLink::GetLinkAddress() const
{
    if (m_nKind == kFile)
        return "file://" + m_strTarget;
    if (m_nKind == kEmail)
        return "mailto:" + m_strTarget;
    return m_strTarget;
}
