/*
 * Moves a background colour and picture between a bar or content area and the page's controls. The
 * page must have its window before a Show method fills it, and a Write method later copies the
 * controls back. In between, the colour lives in the swatch's `m_color` and the path in the edit;
 * ticking the box or browsing changes only controls. Paths are converted in both directions, so
 * the edit can show a full path while a relative one is stored.
 */
#include "designer/BackgroundPropTabPage.h"

#include "editing/PictureBrowser.h"
#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>

#include <sys/stat.h>

namespace {

// True for regular files only. This matters when `stored` is empty: root + stored is then the
// folder itself, which must not pass as a picture.
bool BackgroundPropFileExists(const CString& path)
{
    struct stat info;
    return !path.IsEmpty() && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

BEGIN_MESSAGE_MAP(CBackgroundPropTabPage, CPropTabPage)
ON_BN_CLICKED(IDC_PROP_BKG_IMAGE, OnImage)
ON_BN_CLICKED(IDC_PROP_BKG_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CBackgroundPropTabPage::CBackgroundPropTabPage()
    : CPropTabPage(IDD_PROP_BACKGROUND_PAGE)
{}

BOOL CBackgroundPropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_color.SubclassDlgItem(IDC_PROP_BKG_COLOR, this);
    m_browse.SubclassDlgItem(IDC_PROP_BKG_BROWSE, this);
    // The index in this list is the placement value itself: 0 centres and 1 tiles, so the order of
    // the two strings must stay.
    if (auto* pPlacement = static_cast<CComboBox*>(GetDlgItem(IDC_PROP_BKG_PLACEMENT))) {
        pPlacement->AddString("Center");
        pPlacement->AddString("Tile");
    }
    return TRUE;
}

CString CBackgroundPropTabPage::ShownPicturePath(const CString& stored, const CString& root)
{
    // A path that works by itself wins. The two parts are joined as they are, so `root` must bring
    // its own trailing separator.
    if (!BackgroundPropFileExists(stored) && BackgroundPropFileExists(root + stored))
        return root + stored;
    return stored;
}

CString CBackgroundPropTabPage::StoredPicturePath(const CString& typed, const CString& root)
{
    CString text(typed);
    CString folder(root);
    // Both changes swap characters one for one, so the root's length still fits the typed text.
    // Root C:/Maps/ and typed c:\maps\Bar.png give Bar.png; an empty root matches and leaves the
    // text whole.
    text.Replace('\\', '/');
    folder.Replace('\\', '/');
    text.MakeLower();
    folder.MakeLower();
    // Compared in lower case, kept in the case it was typed: the file system tells case apart.
    if (text.Left(folder.GetLength()) == folder)
        return typed.Mid(root.GetLength());
    return typed;
}

void CBackgroundPropTabPage::ShowBar(CBarDef& bar)
{
    m_color.m_color = bar.GetBackgroundColor();
    SetDlgItemText(IDC_PROP_BKG_PATH,
                   ShownPicturePath(bar.GetBackgroundImage(), bar.GetImageRootFolder()));
    const bool bImage = bar.HasBackgroundImage() != 0;
    Tick(IDC_PROP_BKG_IMAGE, bImage);
    EnableItem(IDC_PROP_BKG_PATH, bImage);
    EnableItem(IDC_PROP_BKG_BROWSE, bImage);
}

void CBackgroundPropTabPage::WriteBar(CBarDef& bar)
{
    bar.SetBackgroundColor(m_color.m_color);
    if (IsTicked(IDC_PROP_BKG_IMAGE))
        bar.SetBackgroundImage(
            StoredPicturePath(ItemText(IDC_PROP_BKG_PATH), bar.GetImageRootFolder()));
    else
        bar.UseBackgroundImage(0);
}

void CBackgroundPropTabPage::ShowContentArea(CContentAreaDef& area)
{
    ShowItem(IDC_PROP_BKG_PLACEMENT, true);
    ShowItem(IDC_PROP_BKG_PLACEMENT_LABEL, true);
    const CString stored = area.GetBackgroundImage();
    // A picture flag without a path counts as no picture.
    const bool bImage = area.HasBackgroundImage() && !stored.IsEmpty();
    Tick(IDC_PROP_BKG_IMAGE, bImage);
    SetDlgItemText(IDC_PROP_BKG_PATH,
                   bImage ? ShownPicturePath(stored, area.GetImageRootFolder()) : CString());
    EnablePictureFields(bImage);
    m_color.m_color = area.GetBackgroundColor();
    static_cast<CComboBox*>(GetDlgItem(IDC_PROP_BKG_PLACEMENT))
        ->SetCurSel(area.GetBackgroundImagePlacement());
}

void CBackgroundPropTabPage::WriteContentArea(CContentAreaDef& area)
{
    area.SetBackgroundImage(
        StoredPicturePath(ItemText(IDC_PROP_BKG_PATH), area.GetImageRootFolder()));
    // Set after the path, so the tick has the last word on whether the picture is used.
    area.UseBackgroundImage(IsTicked(IDC_PROP_BKG_IMAGE) ? 1 : 0);
    area.SetBackgroundColor(m_color.m_color);
    // A placement the list does not offer (the content-area designer's third) stays stored.
    const int nPlacement = static_cast<CComboBox*>(GetDlgItem(IDC_PROP_BKG_PLACEMENT))->GetCurSel();
    // A stored 2 selects nothing in a list of two, and GetCurSel then returns -1.
    if (nPlacement >= 0)
        area.SetBackgroundImagePlacement(nPlacement);
}

void CBackgroundPropTabPage::OnImage()
{
    EnablePictureFields(IsTicked(IDC_PROP_BKG_IMAGE));
}

void CBackgroundPropTabPage::EnablePictureFields(bool bEnable)
{
    EnableItem(IDC_PROP_BKG_PATH, bEnable);
    EnableItem(IDC_PROP_BKG_BROWSE, bEnable);
    EnableItem(IDC_PROP_BKG_PLACEMENT, bEnable);
}

void CBackgroundPropTabPage::OnBrowse()
{
    CString filter;
    filter.LoadString(IDS_PROP_PICTURE_FILTER);
    const CString current = ItemText(IDC_PROP_BKG_PATH);
    CPictureBrowser browser(this, current, "PictureBrowser", filter);
    // The full path goes into the edit and is shortened only on writing; Cancel leaves the edit
    // alone.
    if (browser.DoModal() == IDOK)
        SetDlgItemText(IDC_PROP_BKG_PATH, browser.GetPathName());
}
