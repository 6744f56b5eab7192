/*
 * Lets a template be picked from a list read out of Templates.ini or given as a file path, and
 * stores the choice in the export settings and the profile. OnInitDialog fills m_entries and the
 * list control in the same order, so one index serves both. Select and OnUseOwnTemplate keep the
 * list, the check box and the numbering flag in step. Nothing is stored until Apply is called; OK
 * and Cancel are only passed on to the parent window.
 */
#include "exchange/WordTemplatesDlg.h"

#include "exchange/WordExport.h"
#include "res/WordRes.h"

#include <afxdlgs.h>
#include <gdiplus.h>
#include <shlobj.h>
#include <winprofile.h>

#include <algorithm>
#include <memory>

namespace {

CString WordTemplatesText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// An empty path, a missing file and a folder all give false.
bool WordTemplatesFileExists(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return !path.IsEmpty() && attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

CString WordTemplatesFileName(const CString& path)
{
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // Without a separator nSlash is -1, so Mid(0) returns the whole path.
    return path.Mid(nSlash + 1);
}

/// The template's preview, or a blank page with lines where the installation has none.
Gdiplus::Bitmap* WordTemplatesPreview(const CString& path)
{
    CString picture = path;
    // The preview lies beside the template under the same name: "Letter.dot" looks for
    // "Letter.bmp".
    if (picture.Right(4).CompareNoCase(".dot") == 0)
        picture = picture.Left(picture.GetLength() - 4) + ".bmp";
    if (WordTemplatesFileExists(picture)) {
        auto pBitmap = std::make_unique<Gdiplus::Bitmap>(CStringW(picture).GetString());
        // A GDI+ constructor reports failure through its status, so an unreadable picture is
        // detected here and falls through to the drawn page. The pointer returned is released from
        // its owner, which leaves the caller responsible for it.
        if (pBitmap->GetLastStatus() == Gdiplus::Ok && pBitmap->GetWidth() > 0)
            return pBitmap.release();
    }
    auto pPage = std::make_unique<Gdiplus::Bitmap>(60, 80, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(pPage.get());
    Gdiplus::SolidBrush paper(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillRectangle(&paper, 0, 0, 60, 80);
    Gdiplus::Pen frame(Gdiplus::Color(255, 160, 160, 160));
    // GDI+ draws an outline one pixel wider and higher than the size given, so 59 by 79 just fits
    // the 60 by 80 page.
    graphics.DrawRectangle(&frame, 0, 0, 59, 79);
    Gdiplus::SolidBrush heading(Gdiplus::Color(255, 60, 60, 120));
    graphics.FillRectangle(&heading, 10, 10, 40, 5);
    Gdiplus::SolidBrush text(Gdiplus::Color(255, 190, 190, 190));
    // Eight lines from y = 22 to y = 71; at 36 and 57 y divides by 3, which makes the third and
    // sixth shorter, like paragraph ends.
    for (int y = 22; y < 72; y += 7)
        graphics.FillRectangle(&text, 10, y, y % 3 ? 40 : 28, 3);
    return pPage.release();
}

} // namespace

BEGIN_MESSAGE_MAP(CWordTemplatesDlg, EDialog)
ON_BN_CLICKED(IDC_WORDEXP_USE_OWN_TEMPLATE, OnUseOwnTemplate)
ON_BN_CLICKED(IDC_WORDEXP_OWN_TEMPLATE_BROWSE, OnBrowse)
ON_NOTIFY(CVertScrollImageListBox::NOTIFY_SELECT, IDC_WORDEXP_TEMPLATE_LIST, OnListSelect)
ON_WM_SIZE()
END_MESSAGE_MAP()

CWordTemplatesDlg::CWordTemplatesDlg(CWordExport* pSettings, CWnd* pParent)
    : EDialog(IDD_WORD_TEMPLATES, pParent)
    , m_pSettings(pSettings)
{}

CWordTemplatesDlg::~CWordTemplatesDlg() = default;

std::vector<CWordTemplatesDlg::Entry> CWordTemplatesDlg::ReadTemplateList(const CString& wordFolder,
                                                                          const CString& language,
                                                                          int nDepthPlusOne)
{
    const CString ini = wordFolder + "Templates.ini";
    const CString section = "Templates" + language;
    std::vector<char> keys(32768, '\0');
    const DWORD nLength =
        ::GetPrivateProfileSectionA(section, keys.data(), static_cast<DWORD>(keys.size()), ini);
    std::vector<Entry> entries;
    // The section arrives as "name=path" strings, each closed by a null character. `at` moves past
    // the text and its terminator before any check, so a `continue` cannot stall the loop: "A=b"
    // advances it by 4.
    for (DWORD at = 0; at < nLength && keys[at];) {
        const CString line(keys.data() + at);
        at += static_cast<DWORD>(line.GetLength()) + 1;
        const int nEquals = line.Find('=');
        // Skips a line with no equals sign and one with nothing before it.
        if (nEquals <= 0)
            continue;
        Entry entry{line.Left(nEquals), line.Mid(nEquals + 1)};
        entry.name.Trim();
        entry.path.Trim();
        // This entry is a placeholder: with an unknown depth it is dropped, a value of 5 or more
        // gives the five-level file and a smaller one the four-level file. The value is the depth
        // plus one, so a tree of depth 4 already takes the five-level file.
        if (entry.path == "Template APAXLevel_word.dot") {
            if (nDepthPlusOne < 0)
                continue;
            entry.path =
                nDepthPlusOne >= 5 ? "Template APA5Level_word.dot" : "Template APA4Level_word.dot";
        }
        entry.path = wordFolder + entry.path;
        entries.push_back(entry);
    }
    return entries;
}

// Compares the file name alone, without regard to case, so a copy in another folder is treated the
// same. The names are the resolved ones, since ReadTemplateList has already replaced the
// placeholder.
bool CWordTemplatesDlg::AllowsNumbering(const CString& path)
{
    const CString name = WordTemplatesFileName(path);
    for (const char* pszOwnNumbers :
         {"Template APA4Level_word.dot", "Template APA5Level_word.dot", "Template MLA_word.dot"})
        if (name.CompareNoCase(pszOwnNumbers) == 0)
            return false;
    return true;
}

int CWordTemplatesDlg::FindTemplate(const std::vector<Entry>& entries, const CString& path)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path.CompareNoCase(path) == 0)
            return static_cast<int>(i);
    return -1;
}

BOOL CWordTemplatesDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    CWinApp* pApp = AfxGetApp();
    const CString wordFolder = pApp->GetProfileString("Options", "ResourcePath", "") + "Word/";
    // The depth is used here, so SetDepth has to be called before the dialog is created.
    m_entries =
        ReadTemplateList(wordFolder, pApp->GetProfileString("Options", "Language", ""), m_nDepth);
    CRect client;
    GetClientRect(&client);
    m_list.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, client.Width(),
                    std::max(0, client.Height() - 29), GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_WORDEXP_TEMPLATE_LIST)));
    m_list.SetItemSize(90, 110);
    // Adds in the order of m_entries; Select and Apply use a list index directly as an index into
    // that vector.
    for (const Entry& entry : m_entries)
        m_list.AddImageObject(WordTemplatesPreview(entry.path), entry.name, entry.path);
    Layout(client.Width(), client.Height());

    SetDlgItemText(IDC_WORDEXP_OWN_TEMPLATE,
                   pApp->GetProfileString("Options\\Word", "CustomTemplatePath", ""));
    CString current = m_pSettings ? m_pSettings->m_template : CString();
    // A template that is unset or whose file is gone falls back to the first standard one. A file
    // that exists but is not listed finds no entry, and the profile's last choice decides instead.
    if (!WordTemplatesFileExists(current))
        current = wordFolder + "Template 1_word.dot";
    const int nCurrent = FindTemplate(m_entries, current);
    if (nCurrent >= 0) {
        Select(nCurrent);
        return TRUE;
    }
    const int nStored = pApp->GetProfileInt("Options\\Word", "SelectedTemplate", 0);
    // In the profile -1 stands for the own template; other values are list indexes.
    if (nStored == -1) {
        CheckDlgButton(IDC_WORDEXP_USE_OWN_TEMPLATE, BST_CHECKED);
        // CheckDlgButton sends no click notification, so the handler is called directly.
        OnUseOwnTemplate();
    } else {
        Select(nStored);
    }
    return TRUE;
}

void CWordTemplatesDlg::Select(int nIndex)
{
    // An index that no longer fits, such as one stored when the list was longer, leaves the list
    // alone and only brings the own-template fields in line with the check box.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_entries.size())) {
        m_bNumberingAllowed = true;
        EnableOwnTemplate(IsDlgButtonChecked(IDC_WORDEXP_USE_OWN_TEMPLATE) == BST_CHECKED);
        return;
    }
    m_list.SetSel(nIndex, TRUE);
    CheckDlgButton(IDC_WORDEXP_USE_OWN_TEMPLATE, BST_UNCHECKED);
    EnableOwnTemplate(false);
    m_bNumberingAllowed = AllowsNumbering(m_entries[static_cast<size_t>(nIndex)].path);
}

void CWordTemplatesDlg::EnableOwnTemplate(bool bEnable)
{
    if (CWnd* pEdit = GetDlgItem(IDC_WORDEXP_OWN_TEMPLATE))
        pEdit->EnableWindow(bEnable);
    if (CWnd* pBrowse = GetDlgItem(IDC_WORDEXP_OWN_TEMPLATE_BROWSE))
        pBrowse->EnableWindow(bEnable);
}

void CWordTemplatesDlg::OnUseOwnTemplate()
{
    const bool bChecked = IsDlgButtonChecked(IDC_WORDEXP_USE_OWN_TEMPLATE) == BST_CHECKED;
    EnableOwnTemplate(bChecked);
    if (bChecked) {
        m_list.SetSel(m_list.GetCurSel(), FALSE);
        m_bNumberingAllowed = true;
    }
}

void CWordTemplatesDlg::OnListSelect(NMHDR*, LRESULT* pResult)
{
    Select(m_list.GetCurSel());
    *pResult = 0;
}

void CWordTemplatesDlg::OnBrowse()
{
    CString path;
    GetDlgItemText(IDC_WORDEXP_OWN_TEMPLATE, path);
    CString folder;
    if (!path.IsEmpty()) {
        const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
        folder = nSlash >= 0 ? path.Left(nSlash) : CString();
    } else {
        char appData[MAX_PATH] = {};
        if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) {
            CString templates = appData;
            if (templates.Right(1) != "/" && templates.Right(1) != "\\")
                templates += "/";
            templates += "Microsoft/Templates/";
            if (::GetFileAttributesA(templates) != INVALID_FILE_ATTRIBUTES)
                folder = templates;
        }
    }
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       WordTemplatesText(IDS_WORD_TEMPLATE_FILTER), this);
    // The dialog structure keeps just a pointer, so the title needs a variable that lives until
    // DoModal returns; the same holds for `folder`.
    const CString title = WordTemplatesText(IDS_WORD_TEMPLATE_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    if (!folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_WORDEXP_OWN_TEMPLATE, dialog.GetPathName());
}

void CWordTemplatesDlg::Apply()
{
    CWinApp* pApp = AfxGetApp();
    CString own;
    GetDlgItemText(IDC_WORDEXP_OWN_TEMPLATE, own);
    const bool bOwn = IsDlgButtonChecked(IDC_WORDEXP_USE_OWN_TEMPLATE) == BST_CHECKED;
    // Raised to 0 because -1 is reserved in the profile for the own template.
    const int nSelected = std::max(m_list.GetCurSel(), 0);
    // The own path is remembered even when a listed template is chosen, but only if the file
    // exists. If it does not, the list index is stored although the box may be ticked.
    if (WordTemplatesFileExists(own)) {
        pApp->WriteProfileString("Options\\Word", "CustomTemplatePath", own);
        pApp->WriteProfileInt("Options\\Word", "SelectedTemplate", bOwn ? -1 : nSelected);
    } else {
        pApp->WriteProfileInt("Options\\Word", "SelectedTemplate", nSelected);
    }
    if (!m_pSettings)
        return;
    m_pSettings->SetDirty();
    const int nIndex = m_list.GetCurSel();
    // A valid list index wins over the own path, which is why ticking the box also deselects the
    // list entry.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_entries.size()))
        m_pSettings->m_template = m_entries[static_cast<size_t>(nIndex)].path;
    else
        m_pSettings->m_template = bOwn ? own : CString();
}

void CWordTemplatesDlg::OnOK()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

void CWordTemplatesDlg::OnCancel()
{
    // Posted rather than sent, so this handler has returned before the parent deals with the
    // close.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CLOSE);
}

void CWordTemplatesDlg::OnSize(UINT nType, int cx, int cy)
{
    EDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CWordTemplatesDlg::Layout(int cx, int cy)
{
    // WM_SIZE can arrive before OnInitDialog has created the list; OnInitDialog calls Layout
    // itself once it has.
    if (!m_list.GetSafeHwnd())
        return;
    m_list.MoveWindow(0, 0, cx, std::max(0, cy - 29));
    CWnd* pCheck = GetDlgItem(IDC_WORDEXP_USE_OWN_TEMPLATE);
    CWnd* pEdit = GetDlgItem(IDC_WORDEXP_OWN_TEMPLATE);
    CWnd* pBrowse = GetDlgItem(IDC_WORDEXP_OWN_TEMPLATE_BROWSE);
    if (!pCheck || !pEdit || !pBrowse)
        return;
    CRect check, edit, browse;
    pCheck->GetWindowRect(&check);
    pEdit->GetWindowRect(&edit);
    pBrowse->GetWindowRect(&browse);
    // The bottom 29 pixels belong to the row of controls: with cy = 300 the list is 271 high and
    // the row starts at 277.
    const int top = std::max(0, cy - 29) + 6;
    pCheck->MoveWindow(0, top, check.Width(), check.Height());
    pEdit->MoveWindow(check.Width() + 10, top, edit.Width(), edit.Height());
    pBrowse->MoveWindow(check.Width() + 10 + edit.Width() + 6, top, browse.Width(),
                        browse.Height());
}
