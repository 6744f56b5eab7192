/*
 * Shows which kinds of attached objects an RTF export includes and lets the user change that.
 * OnInitDialog copies the flags of the CRtfExport into the controls and Apply copies them back; in
 * between, the settings stay untouched. The two picture radio buttons are handled by static
 * helpers of CWordAttachObjectsDlg, called again when the pictures box is clicked. The settings
 * object is not freed here and may be null, in which case nothing is loaded or stored.
 */
#include "exchange/RtfAttachObjsDlg.h"

#include "exchange/RtfExport.h"
#include "exchange/WordAttachObjectsDlg.h"
#include "res/WordRes.h"

BEGIN_MESSAGE_MAP(CRtfAttachObjsDlg, EDialog)
ON_BN_CLICKED(IDC_WORDEXP_PICTURES, OnIncludeChanged)
END_MESSAGE_MAP()

CRtfAttachObjsDlg::CRtfAttachObjsDlg(CRtfExport* pSettings, CWnd* pParent)
    : EDialog(IDD_RTF_ATTACH_OBJECTS, pParent)
    , m_pSettings(pSettings)
{}

CRtfAttachObjsDlg::~CRtfAttachObjsDlg() = default;

BOOL CRtfAttachObjsDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    if (m_pSettings) {
        const CRtfExport& s = *m_pSettings;
        const std::pair<UINT, bool> boxes[] = {
            {IDC_WORDEXP_TEXT_DOCUMENTS, s.m_bIncludeTextDocuments},
            {IDC_WORDEXP_BUTTONS, s.m_bIncludeButtons},
            {IDC_WORDEXP_HYPERLINKS, s.m_bIncludeHypertext},
            {IDC_WORDEXP_FLASH_FILES, s.m_bIncludeFlashFiles},
            {IDC_WORDEXP_PICTURES, s.m_bIncludePictures},
            {IDC_WORDEXP_VIDEOS, s.m_bIncludeVideos},
            {IDC_WORDEXP_SOUNDS, s.m_bIncludeSounds},
        };
        for (const auto& [nID, bChecked] : boxes)
            CheckDlgButton(static_cast<int>(nID), bChecked ? BST_CHECKED : BST_UNCHECKED);
        CWordAttachObjectsDlg::CheckPair(this, IDC_WORDEXP_PICTURES_AS_LINKS,
                                         IDC_WORDEXP_PICTURES_INSERTED,
                                         s.m_bIncludePicturesAsHyperlink);
    }
    CWordAttachObjectsDlg::EnableRadioPairs(this);
    return TRUE;
}

void CRtfAttachObjsDlg::OnIncludeChanged()
{
    CWordAttachObjectsDlg::EnableRadioPairs(this);
}

void CRtfAttachObjsDlg::Apply()
{
    if (!m_pSettings)
        return;
    CRtfExport& s = *m_pSettings;
    const auto checked = [this](UINT nID) {
        return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
    };
    // The setters call SetDirty without comparing values, so applying marks the settings changed
    // even if no box was touched. That also covers the two fields assigned directly below.
    s.SetIncludeTextDocuments(checked(IDC_WORDEXP_TEXT_DOCUMENTS));
    s.SetIncludeButtons(checked(IDC_WORDEXP_BUTTONS));
    s.SetIncludeHypertext(checked(IDC_WORDEXP_HYPERLINKS));
    s.SetIncludeFlashFiles(checked(IDC_WORDEXP_FLASH_FILES));
    // Videos and sounds have no setters of their own.
    s.m_bIncludeVideos = checked(IDC_WORDEXP_VIDEOS);
    s.m_bIncludeSounds = checked(IDC_WORDEXP_SOUNDS);
    s.SetIncludePictures(checked(IDC_WORDEXP_PICTURES));
    s.SetIncludePicturesAsHyperlink(checked(IDC_WORDEXP_PICTURES_AS_LINKS));
}

void CRtfAttachObjsDlg::OnOK()
{
    // The base OnOK would end only this page, so the command goes to the parent.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

void CRtfAttachObjsDlg::OnCancel()
{
    // Posted, not sent, so that this handler returns before the parent handles the close.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CLOSE);
}
