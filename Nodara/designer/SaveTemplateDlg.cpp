/*
 * Lets the user pick or type a template name and turns it into a file name. OnInitDialog lists the
 * folder's templates without their extension, and a click copies a listed name into the edit
 * field. OnOK takes the name from that field alone, so typed and clicked names pass the same
 * checks. The caller sets the folder before the dialog opens and reads the file name after it
 * closes with OK.
 */
#include "SaveTemplateDlg.h"

#include "designer/WizPageBase.h"
#include "designer/internal/UserTemplateFiles.h"
#include "res/ShellRes.h"
#include "res/WizardRes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

BEGIN_MESSAGE_MAP(CSaveTemplateDlg, CDialog)
ON_NOTIFY(NM_CLICK, IDC_SAVE_TEMPLATE_LIST, OnItemClicked)
ON_NOTIFY(NM_DBLCLK, IDC_SAVE_TEMPLATE_LIST, OnItemDoubleClicked)
ON_BN_CLICKED(IDC_DESIGNER_HELP, OnHelpButton)
END_MESSAGE_MAP()

CSaveTemplateDlg::CSaveTemplateDlg(CWnd* pParent)
    : CDialog(IDD_SAVE_TEMPLATE, pParent)
{}

BOOL CSaveTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_DESIGNER_HELP, this);
    m_list.SubclassDlgItem(IDC_SAVE_TEMPLATE_LIST, this);
    m_icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (CWinApp* pApp = AfxGetApp())
        m_icons.Add(pApp->LoadIcon(IDI_FOLDER_CLOSED));
    // The folder icon is image 0, the index given to each list item below.
    m_list.SetImageList(&m_icons, LVSIL_SMALL);
    namespace fs = std::filesystem;
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty list, and a failure midway keeps the names found so far.
    std::error_code error;
    std::vector<CString> names;
    for (fs::directory_iterator it(m_folder.GetString(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string file = it->path().filename().string();
        // The comparison is case-sensitive and needs at least one character before the extension:
        // "blue.tdf" has 8 characters and is listed as "blue", while ".tdf" alone is skipped.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".tdf") == 0)
            names.emplace_back(file.substr(0, file.size() - 4).c_str());
    }
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& name : names)
        m_list.InsertItem(m_list.GetItemCount(), name, 0);
    return TRUE;
}

void CSaveTemplateDlg::TakeSelectedName()
{
    const int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nItem >= 0)
        SetDlgItemText(IDC_SAVE_TEMPLATE_NAME, m_list.GetItemText(nItem, 0));
}

void CSaveTemplateDlg::OnItemClicked(NMHDR*, LRESULT* pResult)
{
    TakeSelectedName();
    *pResult = 0;
}

void CSaveTemplateDlg::OnItemDoubleClicked(NMHDR*, LRESULT* pResult)
{
    TakeSelectedName();
    *pResult = 0;
    // The name is in the edit field by now, and OnOK reads it there and still asks before
    // overwriting.
    OnOK();
}

void CSaveTemplateDlg::OnOK()
{
    CString caption;
    caption.LoadString(IDS_WIZ_CAPTION);
    auto say = [&](UINT nText, UINT nType) {
        CString text;
        text.LoadString(nText);
        return MessageBox(text, caption, nType);
    };
    CString name;
    GetDlgItemText(IDC_SAVE_TEMPLATE_NAME, name);
    // Trimmed before the tests, so a name of blanks counts as missing.
    name.Trim();
    if (name.IsEmpty()) {
        say(IDS_WIZ_TEMPLATE_NAME_MISSING, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!nodara::internal::IsUserTemplateName(name)) {
        say(IDS_WIZ_TEMPLATE_NAME_INVALID, MB_OK | MB_ICONWARNING);
        return;
    }
    LVFINDINFO find{};
    // Without LVFI_PARTIAL the whole name has to match, not just its beginning.
    find.flags = LVFI_STRING;
    find.psz = name.GetString();
    const int nListed = m_list.FindItem(&find);
    if (nListed >= 0) {
        // No is the default button, so a hasty Enter does not overwrite; any answer but Yes leaves
        // the dialog open.
        if (say(IDS_WIZ_TEMPLATE_EXISTS, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
            return;
        // The file system tells case apart: the template confirmed is the listed one.
        name = m_list.GetItemText(nListed, 0);
    }
    // Stored before the base call closes the dialog, and only after the checks have passed.
    m_fileName = name + ".tdf";
    CDialog::OnOK();
}

void CSaveTemplateDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(m_nMode == CWizPageBase::MODE_PRESENTATION ? IDH_WIZ_PRESENTATION_EXPORT
                                                                 : IDH_WIZ_WEB_EXPORT);
}
