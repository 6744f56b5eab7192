/*
 * Shows the designs listed in Templates.ini as thumbnails and lets the user take one of them or a
 * design file of their own. OnInitDialog builds the list and finds the starting choice, first from
 * the export settings, then from the profile. The check box decides which kind of choice counts,
 * and the click handlers keep the file fields in step with it. The choice reaches the profile and
 * the export module only in Apply, which needs the list that OnInitDialog creates.
 */
#include "exchange/PowerPointTemplatesDlg.h"

#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointExportDlg.h"
#include "res/PowerPointRes.h"

#include <afxdlgs.h>
#include <gdiplus.h>

#include <memory>

BEGIN_MESSAGE_MAP(CPowerPointTemplatesDlg, CDialog)
ON_NOTIFY(CVertScrollImageListBox::NOTIFY_SELECT, IDC_PPT_TEMPLATE_LIST, OnListNotify)
ON_BN_CLICKED(IDC_PPT_USE_TEMPLATE_FILE, OnUseFile)
ON_BN_CLICKED(IDC_PPT_TEMPLATE_BROWSE, OnBrowse)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const char kPptOptions[] = "Options\\PowerPoint";

// The result ends in a slash so that file names can be appended directly: "C:/App" gives
// "C:/App/PowerPoint/". With no ResourcePath in the profile it is the relative "PowerPoint/".
CString PptTemplatesFolder()
{
    CString folder = AfxGetApp()->GetProfileString("Options", "ResourcePath", "");
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    return folder + "PowerPoint/";
}

bool PptExists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CPowerPointTemplatesDlg::CPowerPointTemplatesDlg(CPowerPointExportDlg* pParent)
    : m_pOwner(pParent)
{}

std::vector<std::pair<CString, CString>>
CPowerPointTemplatesDlg::ReadTemplateList(const CString& resourceFolder, const CString& language)
{
    std::vector<std::pair<CString, CString>> templates;
    const CString file = resourceFolder + "Templates.ini";
    const CString section = "Templates" + language;
    std::vector<char> keys(32000, '\0');
    // With a null key name the call returns the names of all keys in the section, one after
    // another, each closed by a null.
    const DWORD length = ::GetPrivateProfileStringA(section, nullptr, "", keys.data(),
                                                    static_cast<DWORD>(keys.size()), file);
    // Steps from name to name: for the keys Blank and Blue, at goes 0, 6, 11, and the loop ends
    // there. An absent section gives length 0 and an empty list.
    for (DWORD at = 0; at < length && keys[at];) {
        const CString key(&keys[at]);
        char value[260] = {};
        ::GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
        templates.emplace_back(key, resourceFolder + value);
        at += static_cast<DWORD>(key.GetLength()) + 1;
    }
    return templates;
}

BOOL CPowerPointTemplatesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect box;
    // The dialog resource holds only a placeholder. Its rectangle is read before it is destroyed,
    // and the list then takes over its place and its id, which the message map uses.
    if (CWnd* pPlace = GetDlgItem(IDC_PPT_TEMPLATE_LIST)) {
        pPlace->GetWindowRect(&box);
        ScreenToClient(&box);
        pPlace->DestroyWindow();
    }
    m_list.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                    box, this, IDC_PPT_TEMPLATE_LIST);
    m_list.SetItemSize(165, 145);
    constexpr COLORREF kGrey = 0xA0A0A0;
    m_list.SetBkColor(kGrey);
    m_list.SetItemFrameColor(kGrey);
    m_list.SetImageBkColor(kGrey);
    m_list.SetImageBkSelectedColor(kGrey);
    m_list.SetTextBkColor(kGrey);
    m_list.SetTextBkSelectionColor(kGrey);
    m_list.SetTextColor(kGrey);
    m_list.SetSelectionMarkColor(0xFFFFFF);
    m_list.SetTextSelectionColor(0xFFFFFF);
    m_list.SetCellGap(2, 2);
    m_list.SetImageTextDivition(0.8);

    const CString folder = PptTemplatesFolder();
    for (const auto& [name, path] :
         ReadTemplateList(folder, AfxGetApp()->GetProfileString("Options", "Language", ""))) {
        // A design's thumbnail is expected beside it under the same name: "Wave.pot" is looked up
        // as "Wave.bmp".
        CString thumbnail = path;
        if (thumbnail.Right(4).CompareNoCase(".pot") == 0)
            thumbnail = thumbnail.Left(thumbnail.GetLength() - 4) + ".bmp";
        auto pBitmap = std::make_unique<Gdiplus::Bitmap>(CStringW(thumbnail).GetString());
        // A blank picture stands in for a thumbnail that fails to load, so the design still gets
        // its item and the index that Apply stores keeps following the file order.
        if (pBitmap->GetLastStatus() != Gdiplus::Ok)
            pBitmap = std::make_unique<Gdiplus::Bitmap>(160, 120, Gdiplus::PixelFormat32bppARGB);
        m_list.AddImageObject(pBitmap.release(), name, path);
    }

    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    CString current = pModule ? pModule->m_template : CString();
    if (!PptExists(current))
        current = folder + "blank.pot";
    const int nFound = m_list.GetIndexByImageFile(current);
    CWinApp* pApp = AfxGetApp();
    if (nFound >= 0) {
        m_list.SetSel(nFound, TRUE);
        EnableFile(false);
        return TRUE;
    }
    // Reached only when the current template is not in the list. Apply stores -1 for a file of the
    // user's own; without a stored value the first design is taken.
    const int nSelected = pApp->GetProfileInt(kPptOptions, "SelectedTemplate", 0);
    if (nSelected != -1) {
        m_list.SetSel(nSelected, TRUE);
        EnableFile(false);
    } else {
        CheckDlgButton(IDC_PPT_USE_TEMPLATE_FILE, BST_CHECKED);
        EnableFile(true);
        SetDlgItemText(IDC_PPT_TEMPLATE_FILE,
                       pApp->GetProfileString(kPptOptions, "CustomTemplatePath", ""));
    }
    return TRUE;
}

void CPowerPointTemplatesDlg::EnableFile(bool bEnable)
{
    if (CWnd* pEdit = GetDlgItem(IDC_PPT_TEMPLATE_FILE))
        pEdit->EnableWindow(bEnable);
    if (CWnd* pBrowse = GetDlgItem(IDC_PPT_TEMPLATE_BROWSE))
        pBrowse->EnableWindow(bEnable);
}

void CPowerPointTemplatesDlg::OnListNotify(NMHDR*, LRESULT* pResult)
{
    // CheckDlgButton sends no click message, so OnUseFile does not run in response.
    CheckDlgButton(IDC_PPT_USE_TEMPLATE_FILE, BST_UNCHECKED);
    EnableFile(false);
    *pResult = 0;
}

void CPowerPointTemplatesDlg::OnUseFile()
{
    const bool bUse = IsDlgButtonChecked(IDC_PPT_USE_TEMPLATE_FILE) == BST_CHECKED;
    EnableFile(bUse);
    if (bUse)
        m_list.SetSel(m_list.GetCurSel(), FALSE);
}

void CPowerPointTemplatesDlg::OnBrowse()
{
    CString file;
    GetDlgItemText(IDC_PPT_TEMPLATE_FILE, file);
    CString folder;
    if (!file.IsEmpty())
        folder = file.Left(std::max(file.ReverseFind('/'), file.ReverseFind('\\')) + 1);
    else if (CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr)
        folder = pModule->GetTemplatesFolder();
    CString filter;
    filter.LoadString(IDS_PPT_TEMPLATE_FILTER);
    CFileDialog dialog(TRUE, "pot", file, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_PPT_TEMPLATE_FILE, dialog.GetPathName());
}

void CPowerPointTemplatesDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has created the list.
    if (!m_list.GetSafeHwnd())
        return;
    m_list.MoveWindow(0, 0, cx, std::max(0, cy - 29));
    CWnd* pCheck = GetDlgItem(IDC_PPT_USE_TEMPLATE_FILE);
    CWnd* pEdit = GetDlgItem(IDC_PPT_TEMPLATE_FILE);
    CWnd* pBrowse = GetDlgItem(IDC_PPT_TEMPLATE_BROWSE);
    if (!pCheck || !pEdit || !pBrowse)
        return;
    CRect check, edit, browse;
    pCheck->GetWindowRect(&check);
    pEdit->GetWindowRect(&edit);
    pBrowse->GetWindowRect(&browse);
    // The bottom 29 pixels belong to the file row: at cy = 300 the list is 271 high and the row
    // starts at 277.
    const int y = cy - 29 + 6;
    pCheck->MoveWindow(0, y, check.Width(), check.Height());
    const int editLeft = check.Width() + 10;
    // The edit field takes what is left over: with cx = 500, a check box of 120 and a button of
    // 30, it starts at 130 and is 334 wide, and the button ends at 500. The minimum of 20 keeps
    // the width positive in a narrow window.
    const int editWidth = std::max(20, cx - editLeft - 6 - browse.Width());
    pEdit->MoveWindow(editLeft, y, editWidth, edit.Height());
    pBrowse->MoveWindow(editLeft + editWidth + 6, y - 1, browse.Width(), browse.Height());
}

void CPowerPointTemplatesDlg::Apply()
{
    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    if (!pModule)
        return;
    CWinApp* pApp = AfxGetApp();
    CString file;
    GetDlgItemText(IDC_PPT_TEMPLATE_FILE, file);
    const bool bCustom = IsDlgButtonChecked(IDC_PPT_USE_TEMPLATE_FILE) == BST_CHECKED;
    // Kept at 0 or above, because -1 in the profile stands for the user's own file.
    const int nSelection = std::max(0, m_list.GetCurSel());
    // An existing file is remembered even while the box is unchecked, so its path is still there
    // when the user returns to it.
    if (PptExists(file)) {
        pApp->WriteProfileString(kPptOptions, "CustomTemplatePath", file);
        pApp->WriteProfileInt(kPptOptions, "SelectedTemplate", bCustom ? -1 : nSelection);
    } else {
        pApp->WriteProfileInt(kPptOptions, "SelectedTemplate", nSelection);
    }
    pModule->SetUseTemplate(true);
    if (bCustom)
        pModule->SetTemplate(file);
    else if (m_list.GetCurSel() >= 0)
        pModule->SetTemplate(m_list.GetImageFilePath(m_list.GetCurSel()));
    else
        pModule->SetTemplate(CString());
}
