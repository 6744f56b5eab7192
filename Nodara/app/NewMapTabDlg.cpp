#include "app/NewMapTabDlg.h"

#include "app/NewDocumentDlg.h"
#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

namespace {

/// The label's string and the file name, in list order.
const struct
{
    UINT nLabel;
    const char* pszFile;
} kEmptyMaps[CNewMapTabDlg::EMPTY_MAPS] = {
    {IDS_NEW_MINDMAP, "Empty MindMap"},     {IDS_NEW_TOPDOWN, "Empty TopDown"},
    {IDS_NEW_LEFTRIGHT, "Empty LeftRight"}, {IDS_NEW_TIMELINE, "Empty Timeline"},
    {IDS_NEW_OUTLINE, "Empty Outline"},     {IDS_NEW_GANTT, "Empty Gantt"},
};

} // namespace

BEGIN_MESSAGE_MAP(CNewMapTabDlg, CDialog)
ON_LBN_DBLCLK(IDC_NEWMAP_LIST, OnListDoubleClick)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNewMapTabDlg::CNewMapTabDlg(CWnd* pParent)
    : CDialog(IDD_NEWMAP_PAGE, pParent)
{}

CString CNewMapTabDlg::GetEmptyMapPath(const CString& templatePath, int nIndex)
{
    if (templatePath.IsEmpty() || nIndex < 0 || nIndex >= EMPTY_MAPS)
        return CString();
    const char cLast = templatePath[templatePath.GetLength() - 1];
    const bool bSeparator = cLast == '/' || cLast == '\\';
    const CString separator =
        templatePath.Find('\\') >= 0 && templatePath.Find('/') < 0 ? "\\" : "/";
    const CString folder = bSeparator ? templatePath : templatePath + separator;
    CString picture = folder + "NewMaps" + separator + kEmptyMaps[nIndex].pszFile + ".bmp";
    // The list shows the picture; the map beside it is what opens.
    picture.Replace(".bmp", ".ndt");
    return picture;
}

BOOL CNewMapTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_NEWMAP_LIST, this);
    for (const auto& entry : kEmptyMaps)
        m_list.AddString(LoadDocumentString(entry.nLabel));
    m_list.SetCurSel(GetDocumentApp().GetProfileInt("Options", "DefaultNewMap", 0));
    m_list.SetFocus();
    return FALSE;
}

void CNewMapTabDlg::OnListDoubleClick()
{
    OnOK();
}

void CNewMapTabDlg::OnOK()
{
    const CString path = GetEmptyMapPath(
        GetDocumentApp().GetProfileString("Options", "TemplatePath", ""), m_list.GetCurSel());
    if (auto* pParent = dynamic_cast<CNewDocumentDlg*>(GetParent()); pParent && !path.IsEmpty())
        pParent->SetTemplate(path);
}

void CNewMapTabDlg::OnCancel()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDCANCEL);
}

void CNewMapTabDlg::OnDestroy()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("Options", "DefaultNewMap", std::max(0, m_list.GetCurSel()));
    CDialog::OnDestroy();
}
