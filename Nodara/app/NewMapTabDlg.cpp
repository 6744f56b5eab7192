/*
 * Offers the empty maps found under the "TemplatePath" option as a list that the dialog draws
 * itself, and hands the chosen map's path to the parent new-document dialog. GetEmptyMapPath turns
 * a kind's number into a path, and the install check, the picture and the OK handler build on it.
 * Kinds that are not installed get no row, so a row number can differ from its kind; the row's
 * item data carries the kind. The selected kind is saved when the page is destroyed and chosen
 * again when it next opens.
 */
#include "app/NewMapTabDlg.h"

#include "app/NewDocumentDlg.h"
#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

#include <algorithm>

namespace {

/// The label's string and the file name, in list order.
const struct
{
    // An entry's place in this table is the kind's number. It indexes m_pictures and is what the
    // "DefaultNewMap" option stores, so a new order would change what a saved number selects.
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
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CNewMapTabDlg::CNewMapTabDlg(CWnd* pParent)
    : CDialog(IDD_NEWMAP_PAGE, pParent)
{}

// An empty template path or an index out of range gives an empty string, which callers take as no
// map. "C:\T" with index 0 gives "C:\T\NewMaps\Empty MindMap.ndt".
CString CNewMapTabDlg::GetEmptyMapPath(const CString& templatePath, int nIndex)
{
    if (templatePath.IsEmpty() || nIndex < 0 || nIndex >= EMPTY_MAPS)
        return CString();
    const char cLast = templatePath[templatePath.GetLength() - 1];
    const bool bSeparator = cLast == '/' || cLast == '\\';
    // The backslash is taken only when the path has backslashes and no forward slash; a mixed
    // path, or one with neither, gets "/".
    const CString separator =
        templatePath.Find('\\') >= 0 && templatePath.Find('/') < 0 ? "\\" : "/";
    const CString folder = bSeparator ? templatePath : templatePath + separator;
    CString picture = folder + "NewMaps" + separator + kEmptyMaps[nIndex].pszFile + ".bmp";
    // The list shows the picture; the map beside it is what opens.
    picture.Replace(".bmp", ".ndt");
    return picture;
}

CString CNewMapTabDlg::GetEmptyMapPicturePath(const CString& templatePath, int nIndex)
{
    // The last four characters are the ".ndt" extension; an empty path stays empty.
    CString path = GetEmptyMapPath(templatePath, nIndex);
    if (!path.IsEmpty())
        path = path.Left(path.GetLength() - 4) + ".bmp";
    return path;
}

std::vector<int> CNewMapTabDlg::GetInstalledKinds(const CString& templatePath)
{
    // A kind whose map is not installed (its style is not in yet) would open nothing.
    std::vector<int> kinds;
    for (int i = 0; i < EMPTY_MAPS; ++i) {
        const CString path = GetEmptyMapPath(templatePath, i);
        if (!path.IsEmpty() && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
            kinds.push_back(i);
    }
    return kinds;
}

BOOL CNewMapTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must come before the list is filled, as m_list has no window until then.
    m_list.SubclassDlgItem(IDC_NEWMAP_LIST, this);
    const CString templatePath = GetDocumentApp().GetProfileString("Options", "TemplatePath", "");
    const int nDefault = GetDocumentApp().GetProfileInt("Options", "DefaultNewMap", 0);
    int nSelect = 0;
    for (const int nKind : GetInstalledKinds(templatePath)) {
        const int nRow = m_list.AddString(LoadDocumentString(kEmptyMaps[nKind].nLabel));
        // With only kinds 0 and 2 installed there are two rows, and they carry 0 and 2.
        m_list.SetItemData(nRow, static_cast<DWORD_PTR>(nKind));
        if (nKind == nDefault)
            nSelect = nRow;
        // GDI+ takes wide file names, so the path is converted.
        const CStringW picture(GetEmptyMapPicturePath(templatePath, nKind).GetString());
        auto pPicture = std::make_unique<Gdiplus::Bitmap>(picture.GetString());
        // A bitmap that failed to load is dropped; the slot stays null and OnDrawItem leaves the
        // card blank.
        if (pPicture->GetLastStatus() == Gdiplus::Ok && pPicture->GetWidth() > 0)
            m_pictures[nKind] = std::move(pPicture);
    }
    m_list.SetCurSel(nSelect);
    m_list.SetFocus();
    // FALSE keeps the dialog manager from moving the focus off the list.
    return FALSE;
}

int CNewMapTabDlg::GetSelectedKind() const
{
    const int nRow = m_list.GetCurSel();
    if (nRow < 0)
        return -1;
    return static_cast<int>(m_list.GetItemData(nRow));
}

void CNewMapTabDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl == IDC_NEWMAP_LIST)
        lpMeasureItemStruct->itemHeight = ITEM_HEIGHT;
    else
        CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CNewMapTabDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_NEWMAP_LIST || !lpDrawItemStruct) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
    const CRect rect(item.rcItem);
    CDC* pDC = CDC::FromHandle(item.hDC);
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(rect, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int nRow = static_cast<int>(item.itemID);
    // An empty list can ask for item -1 to be drawn; it gets its background and nothing more.
    const int nIndex = nRow < 0 ? -1 : static_cast<int>(m_list.GetItemData(nRow));
    if (nIndex < 0 || nIndex >= EMPTY_MAPS)
        return;
    // The kind's picture on a white card at the left, its name beside it.
    const CRect card(rect.left + 4, rect.top + 4, rect.left + 4 + PICTURE_SIDE,
                     rect.top + 4 + PICTURE_SIDE);
    pDC->FillSolidRect(card, RGB(255, 255, 255));
    if (Gdiplus::Bitmap* pPicture = m_pictures[nIndex].get()) {
        // The scale stops at 1, so small pictures are not enlarged. A 200 by 50 picture gets 0.5,
        // is drawn 100 by 25 and sits 37.5 below the card's top.
        const float fScale = std::min(
            {1.0f, static_cast<float>(PICTURE_SIDE) / static_cast<float>(pPicture->GetWidth()),
             static_cast<float>(PICTURE_SIDE) / static_cast<float>(pPicture->GetHeight())});
        const float fWidth = static_cast<float>(pPicture->GetWidth()) * fScale;
        const float fHeight = static_cast<float>(pPicture->GetHeight()) * fScale;
        Gdiplus::Graphics graphics(item.hDC);
        graphics.DrawImage(
            pPicture,
            Gdiplus::RectF(
                static_cast<float>(card.left) + (static_cast<float>(PICTURE_SIDE) - fWidth) / 2,
                static_cast<float>(card.top) + (static_cast<float>(PICTURE_SIDE) - fHeight) / 2,
                fWidth, fHeight));
    }
    CString label;
    m_list.GetText(nRow, label);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect text(card.right + 10, rect.top, rect.right - 4, rect.bottom);
    pDC->DrawText(label, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (item.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(rect);
}

void CNewMapTabDlg::OnListDoubleClick()
{
    OnOK();
}

// The base OnOK is not called, so the page does not end itself. Without a selection the kind is
// -1, the path is empty and nothing happens.
void CNewMapTabDlg::OnOK()
{
    const CString path = GetEmptyMapPath(
        GetDocumentApp().GetProfileString("Options", "TemplatePath", ""), GetSelectedKind());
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
    // Read before the base handler runs, while the list window still exists; no selection is saved
    // as 0.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("Options", "DefaultNewMap", std::max(0, GetSelectedKind()));
    CDialog::OnDestroy();
}
