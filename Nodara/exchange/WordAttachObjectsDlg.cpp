/*
 * Moves the attached-object choices between the Word export settings and a dialog page.
 * OnInitDialog fills the boxes and radio pairs from the settings, then EnableRadioPairs greys the
 * pairs whose box is off, as it does again after a click on one of the three boxes. Nothing goes
 * back into the settings until Apply is called; OK and Cancel only notify the parent window.
 */
#include "exchange/WordAttachObjectsDlg.h"

#include "exchange/WordExport.h"
#include "res/WordRes.h"

BEGIN_MESSAGE_MAP(CWordAttachObjectsDlg, EDialog)
ON_BN_CLICKED(IDC_WORDEXP_PICTURES, OnIncludeChanged)
ON_BN_CLICKED(IDC_WORDEXP_VIDEOS, OnIncludeChanged)
ON_BN_CLICKED(IDC_WORDEXP_SOUNDS, OnIncludeChanged)
END_MESSAGE_MAP()

CWordAttachObjectsDlg::CWordAttachObjectsDlg(CWordExport* pSettings, CWnd* pParent)
    : EDialog(IDD_WORD_ATTACH_OBJECTS, pParent)
    , m_pSettings(pSettings)
{}

CWordAttachObjectsDlg::~CWordAttachObjectsDlg() = default;

// Works on the controls of the window passed in and not on the dialog's members, so another page
// with the same control ids can use it; a radio button the page lacks is skipped.
void CWordAttachObjectsDlg::EnableRadioPairs(CWnd* pPage)
{
    const UINT pairs[][3] = {
        {IDC_WORDEXP_PICTURES, IDC_WORDEXP_PICTURES_AS_LINKS, IDC_WORDEXP_PICTURES_INSERTED},
        {IDC_WORDEXP_VIDEOS, IDC_WORDEXP_VIDEOS_AS_LINKS, IDC_WORDEXP_VIDEOS_INSERTED},
        {IDC_WORDEXP_SOUNDS, IDC_WORDEXP_SOUNDS_AS_LINKS, IDC_WORDEXP_SOUNDS_INSERTED},
    };
    for (const auto& pair : pairs) {
        const bool bChecked = pPage->IsDlgButtonChecked(static_cast<int>(pair[0])) == BST_CHECKED;
        for (int i = 1; i < 3; ++i)
            if (CWnd* pRadio = pPage->GetDlgItem(static_cast<int>(pair[i])))
                pRadio->EnableWindow(bChecked);
    }
}

// Both buttons are written because CheckDlgButton, unlike CheckRadioButton, leaves the rest of the
// group as it is.
void CWordAttachObjectsDlg::CheckPair(CWnd* pPage, UINT nFirst, UINT nSecond, bool bFirst)
{
    pPage->CheckDlgButton(static_cast<int>(nFirst), bFirst ? BST_CHECKED : BST_UNCHECKED);
    pPage->CheckDlgButton(static_cast<int>(nSecond), bFirst ? BST_UNCHECKED : BST_CHECKED);
}

BOOL CWordAttachObjectsDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    if (m_pSettings) {
        const CWordExport& s = *m_pSettings;
        const std::pair<UINT, bool> boxes[] = {
            {IDC_WORDEXP_TEXT_DOCUMENTS, s.m_bIncludeTextDocuments},
            {IDC_WORDEXP_BUTTONS, s.m_bIncludeButtons},
            {IDC_WORDEXP_HYPERLINKS, s.m_bIncludeHypertext},
            {IDC_WORDEXP_FLASH_FILES, s.m_bIncludeFlashFiles},
            {IDC_WORDEXP_PICTURES, s.m_bIncludePictures},
            {IDC_WORDEXP_VIDEOS, s.m_bIncludeVideos},
            {IDC_WORDEXP_SOUNDS, s.m_bIncludeSounds},
            {IDC_WORDEXP_OBJECT_NAMES, s.m_bIncludeEmbeddedObjectNames},
        };
        for (const auto& [nID, bChecked] : boxes)
            CheckDlgButton(static_cast<int>(nID), bChecked ? BST_CHECKED : BST_UNCHECKED);
        CheckPair(this, IDC_WORDEXP_PICTURES_AS_LINKS, IDC_WORDEXP_PICTURES_INSERTED,
                  s.m_bIncludePicturesAsHyperlink);
        CheckPair(this, IDC_WORDEXP_VIDEOS_AS_LINKS, IDC_WORDEXP_VIDEOS_INSERTED,
                  s.m_bIncludeVideosAsHyperlink);
        CheckPair(this, IDC_WORDEXP_SOUNDS_AS_LINKS, IDC_WORDEXP_SOUNDS_INSERTED,
                  s.m_bIncludeSoundsAsHyperlink);
    }
    // Comes after the boxes are filled, since it reads their state; it also runs when there are no
    // settings.
    EnableRadioPairs(this);
    return TRUE;
}

void CWordAttachObjectsDlg::OnIncludeChanged()
{
    EnableRadioPairs(this);
}

void CWordAttachObjectsDlg::Apply()
{
    if (!m_pSettings)
        return;
    CWordExport& s = *m_pSettings;
    // The settings are marked as changed on each Apply, without comparing old and new values.
    s.SetDirty();
    const auto checked = [this](UINT nID) {
        return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
    };
    s.m_bIncludeTextDocuments = checked(IDC_WORDEXP_TEXT_DOCUMENTS);
    s.m_bIncludeButtons = checked(IDC_WORDEXP_BUTTONS);
    s.m_bIncludeHypertext = checked(IDC_WORDEXP_HYPERLINKS);
    s.m_bIncludeFlashFiles = checked(IDC_WORDEXP_FLASH_FILES);
    s.m_bIncludePictures = checked(IDC_WORDEXP_PICTURES);
    // A disabled radio button keeps its check, so the link choice is stored even while the
    // pictures box is off.
    s.m_bIncludePicturesAsHyperlink = checked(IDC_WORDEXP_PICTURES_AS_LINKS);
    s.m_bIncludeVideos = checked(IDC_WORDEXP_VIDEOS);
    s.m_bIncludeVideosAsHyperlink = checked(IDC_WORDEXP_VIDEOS_AS_LINKS);
    s.m_bIncludeSounds = checked(IDC_WORDEXP_SOUNDS);
    s.m_bIncludeSoundsAsHyperlink = checked(IDC_WORDEXP_SOUNDS_AS_LINKS);
    s.m_bIncludeEmbeddedObjectNames = checked(IDC_WORDEXP_OBJECT_NAMES);
}

void CWordAttachObjectsDlg::OnOK()
{
    // The base handler is not called, so the page does not end itself; the parent gets the OK
    // command and has handled it when SendMessage returns.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

void CWordAttachObjectsDlg::OnCancel()
{
    // Posted rather than sent, so this handler returns before the parent acts on the close.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CLOSE);
}
