/*
 * Carries a bar's settings between its definition and the controls of a designer dialog. Read
 * methods go from definition to controls, Write methods go back. OnInitDialog attaches the
 * controls, fills the bar and title fields and remembers the title in m_pTitle for
 * WriteBarAndTitle. Link group and link definition are passed in by the caller, and their Read
 * methods need OnInitDialog to have run first. The style conversions and ShowFace are static
 * because other dialogs use them too.
 */
#include "designer/TemplateDesignBarDlg.h"

#include "designer/internal/DesignerItems.h"
#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ButtonDef.h>
#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/TextDef.h>

#include <afxdlgs.h>

#include <cstdlib>

namespace {

// Both designers give these controls the same ids.
void TemplateDesignBarFillAlignment(CWnd* pDialog, UINT nID)
{
    auto* pList = static_cast<CComboBox*>(pDialog->GetDlgItem(static_cast<int>(nID)));
    if (!pList)
        return;
    // The list index is cast to and from the alignment enumerations, so the order of these strings
    // must follow the enumeration values.
    for (const char* pszText : {"Left", "Center", "Right"})
        pList->AddString(pszText);
}

} // namespace

CTemplateDesignBarDlg::CTemplateDesignBarDlg(UINT nIDTemplate, const Ids& ids, CBarDef* pBar,
                                             CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
    , m_pBar(pBar)
    , m_ids(ids)
{}

// Packs three properties into one index: weight 700 with italic and no underline gives 1 + 2 + 0 =
// 3. Any weight from 700 up counts as bold.
int CTemplateDesignBarDlg::StyleIndex(int nWeight, int bItalic, int bUnderline)
{
    return (nWeight >= 700 ? 1 : 0) + (bItalic ? 2 : 0) + (bUnderline ? 4 : 0);
}

// Undoes StyleIndex bit by bit: index 5 is binary 101, which gives weight 700, no italic and
// underline. The exact weight does not survive the round trip, since 900 comes back as 700 and 400
// as 500.
void CTemplateDesignBarDlg::StyleOfIndex(int nIndex, int& nWeight, int& bItalic, int& bUnderline)
{
    // A combo box with no selection returns -1, which is taken as the regular style.
    nIndex = nIndex < 0 ? 0 : nIndex;
    nWeight = (nIndex & 1) ? 700 : 500;
    bItalic = (nIndex >> 1) & 1;
    bUnderline = (nIndex >> 2) & 1;
}

void CTemplateDesignBarDlg::ShowFace(CFontFaceComboBox& box, const CString& face)
{
    box.FillAndSelect(face);
    // An empty face is not added, as it would put a blank line in the list.
    if (face.IsEmpty() || box.FindStringExact(-1, face) != CB_ERR)
        return;
    // AddString returns the index of the new entry, wherever the list places it, so that entry is
    // the one selected.
    box.SetCurSel(box.AddString(face));
}

// The controls are attached and the alignment lists filled even without a bar, but then the fields
// stay blank. A derived dialog calls this before it shows its links.
BOOL CTemplateDesignBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bkgColor.SubclassDlgItem(IDC_TBD_BKG_COLOR, this);
    m_titleColor.SubclassDlgItem(IDC_TBD_TITLE_COLOR, this);
    m_textColor.SubclassDlgItem(IDC_TBD_TEXT_NORMAL, this);
    m_pressedColor.SubclassDlgItem(IDC_TBD_TEXT_PRESSED, this);
    m_hoveredColor.SubclassDlgItem(IDC_TBD_TEXT_HOVERED, this);
    m_titleFace.SubclassDlgItem(IDC_TBD_TITLE_FACE, this);
    m_titleSize.SubclassDlgItem(IDC_TBD_TITLE_SIZE, this);
    m_titleStyle.SubclassDlgItem(IDC_TBD_TITLE_STYLE, this);
    m_linkFace.SubclassDlgItem(IDC_TBD_LINK_FACE, this);
    m_linkSize.SubclassDlgItem(IDC_TBD_LINK_SIZE, this);
    m_linkStyle.SubclassDlgItem(IDC_TBD_LINK_STYLE, this);
    for (UINT nID : {IDC_TBD_TITLE_ALIGN, IDC_TBD_LINK_ALIGN, IDC_TBD_TEXT_ALIGN})
        TemplateDesignBarFillAlignment(this, nID);
    if (!m_pBar)
        return TRUE;

    SetDlgItemText(IDC_TBD_IMAGE, m_pBar->GetBackgroundImage());
    m_bkgColor.m_color = m_pBar->GetBackgroundColor();
    const CRect bar = m_pBar->GetPositionRect();
    SetNumber(IDC_TBD_WIDTH, bar.Width());
    SetNumber(IDC_TBD_HEIGHT, bar.Height());

    // Child 0 is the title by position. A first child of another type leaves m_pTitle null, and
    // the title fields are then neither filled nor written.
    m_pTitle = dynamic_cast<CTextDef*>(m_pBar->GetChildItem(0));
    // A title is made only for a bar without children, because appending it to a filled bar would
    // not make it child 0. It joins the bar at once, so it remains after Cancel.
    if (!m_pTitle && m_pBar->GetChildItemCount() == 0) {
        m_pTitle = nodara::internal::NewDesignerItem<CTextDef>(m_pBar, "CTextDef");
        if (m_pTitle)
            m_pBar->AddChildItem(m_pTitle);
    }
    if (m_pTitle) {
        Tick(IDC_TBD_HAS_TITLE, m_pTitle->GetIsVisible() != 0);
        const CRect title = m_pTitle->GetPositionRect();
        SetNumber(IDC_TBD_TITLE_X, title.left);
        SetNumber(IDC_TBD_TITLE_Y, title.top);
        SetNumber(IDC_TBD_TITLE_W, title.Width());
        SetNumber(IDC_TBD_TITLE_H, title.Height());
        static_cast<CComboBox*>(GetDlgItem(IDC_TBD_TITLE_ALIGN))
            ->SetCurSel(static_cast<int>(m_pTitle->GetTextAlignment()));
        ShowFace(m_titleFace, m_pTitle->GetFontFace());
        m_titleSize.FillAndSelect(m_pTitle->GetFontSize());
        m_titleStyle.FillAndSelect(m_pTitle->GetFontWeight() >= 700, m_pTitle->GetFontItalic(),
                                   m_pTitle->GetFontUnderline());
        m_titleColor.m_color = m_pTitle->GetTextColor();
    }
    // The regular-links box has the same id in both designers; the other two ids come from m_ids.
    Tick(IDC_TBD_REGULAR, m_pBar->GetBarCanHaveRegularLinks() != 0);
    Tick(m_ids.nHome, m_pBar->GetBarCanHaveHomeLink() != 0);
    Tick(m_ids.nSiteMap, m_pBar->GetBarCanHaveSiteMapLink() != 0);
    return TRUE;
}

// Copies the fields into the bar and, if there is one, its title. m_pBar must not be null here,
// unlike in OnInitDialog, and the values are not checked against each other.
void CTemplateDesignBarDlg::WriteBarAndTitle()
{
    m_pBar->SetBackgroundImage(GetText(IDC_TBD_IMAGE));
    m_pBar->SetBackgroundColor(m_bkgColor.m_color);
    // The fields hold only a size, so the bar's rectangle is put back at the origin whatever it
    // was before.
    CRect bar(0, 0, GetNumber(IDC_TBD_WIDTH), GetNumber(IDC_TBD_HEIGHT));
    m_pBar->SetPositionRect(bar);
    if (m_pTitle) {
        // Unticking hides the title but keeps it as a child along with its other settings.
        m_pTitle->SetIsVisible(IsTicked(IDC_TBD_HAS_TITLE));
        const int nX = GetNumber(IDC_TBD_TITLE_X);
        const int nY = GetNumber(IDC_TBD_TITLE_Y);
        // Width and height become right and bottom edges: x 10, y 5, width 100 and height 20 give
        // the rectangle (10, 5, 110, 25).
        CRect title(nX, nY, nX + GetNumber(IDC_TBD_TITLE_W), nY + GetNumber(IDC_TBD_TITLE_H));
        m_pTitle->SetPositionRect(title);
        const int nAlign = SelectedIndex(IDC_TBD_TITLE_ALIGN);
        // With nothing selected the title keeps its alignment, as -1 is not a valid enumeration
        // value.
        if (nAlign >= 0)
            m_pTitle->SetTextAlignment(static_cast<TEXTALIGNMENT>(nAlign));
        m_pTitle->SetFontFace(GetText(IDC_TBD_TITLE_FACE));
        m_pTitle->SetFontSize(std::atoi(GetText(IDC_TBD_TITLE_SIZE)));
        int nWeight = 0, bItalic = 0, bUnderline = 0;
        StyleOfIndex(m_titleStyle.GetCurSel(), nWeight, bItalic, bUnderline);
        m_pTitle->SetFontWeight(nWeight);
        m_pTitle->SetFontItalic(bItalic);
        m_pTitle->SetFontUnderline(bUnderline);
        m_pTitle->SetTextColor(m_titleColor.m_color);
    }
    m_pBar->SetBarCanHaveRegularLinks(IsTicked(IDC_TBD_REGULAR));
    m_pBar->SetBarCanHaveHomeLink(IsTicked(m_ids.nHome));
    m_pBar->SetBarCanHaveSiteMapLink(IsTicked(m_ids.nSiteMap));
}

// Reads the current text of the fields, so it also reflects edits not yet written to the group.
CRect CTemplateDesignBarDlg::LinkAreaRect()
{
    const int nX = GetNumber(IDC_TBD_AREA_X);
    const int nY = GetNumber(IDC_TBD_AREA_Y);
    return CRect(nX, nY, nX + GetNumber(IDC_TBD_AREA_W), nY + GetNumber(IDC_TBD_AREA_H));
}

// Shows the group's rectangle as position and size, the form LinkAreaRect turns back into edges,
// followed by gaps, alignment and size limits.
void CTemplateDesignBarDlg::ReadGroupLayout(CPageItemGroupDef* pGroup)
{
    const CRect area = pGroup->GetPositionRect();
    SetNumber(IDC_TBD_AREA_X, area.left);
    SetNumber(IDC_TBD_AREA_Y, area.top);
    SetNumber(IDC_TBD_AREA_W, area.Width());
    SetNumber(IDC_TBD_AREA_H, area.Height());
    SetNumber(IDC_TBD_GAP_X, pGroup->GetChildItemGapX());
    SetNumber(IDC_TBD_GAP_Y, pGroup->GetChildItemGapY());
    static_cast<CComboBox*>(GetDlgItem(IDC_TBD_LINK_ALIGN))
        ->SetCurSel(static_cast<int>(pGroup->GetChildItemAlignment()));
    SetNumber(IDC_TBD_MIN_W, pGroup->GetChildItemMinWidth());
    SetNumber(IDC_TBD_MAX_W, pGroup->GetChildItemMaxWidth());
    SetNumber(IDC_TBD_MIN_H, pGroup->GetChildItemMinHeight());
    SetNumber(IDC_TBD_MAX_H, pGroup->GetChildItemMaxHeight());
}

void CTemplateDesignBarDlg::WriteGroupLayout(CPageItemGroupDef* pGroup)
{
    CRect area = LinkAreaRect();
    pGroup->SetPositionRect(area);
    const int nAlign = SelectedIndex(IDC_TBD_LINK_ALIGN);
    // Gaps, limits and alignment go in through one call, so an alignment has to be passed even
    // when none is selected; the group's present one is handed back then.
    pGroup->SetChildPosProperties(
        GetNumber(IDC_TBD_GAP_X), GetNumber(IDC_TBD_GAP_Y), GetNumber(IDC_TBD_MIN_W),
        GetNumber(IDC_TBD_MAX_W), GetNumber(IDC_TBD_MIN_H), GetNumber(IDC_TBD_MAX_H),
        static_cast<ITEMALIGNMENT>(nAlign >= 0 ? nAlign : pGroup->GetChildItemAlignment()));
}

// Fills the link fields and lets the object's type choose between links and buttons. The picture
// fields are enabled just for a button, the one type that has pictures.
void CTemplateDesignBarDlg::ReadDefinition(CLinkDef* pDefinition)
{
    ShowFace(m_linkFace, pDefinition->GetFontFace());
    m_linkSize.FillAndSelect(pDefinition->GetFontSize());
    m_linkStyle.FillAndSelect(pDefinition->GetFontWeight() >= 700, pDefinition->GetFontItalic(),
                              pDefinition->GetFontUnderline());
    m_textColor.m_color = pDefinition->GetTextColor();
    m_pressedColor.m_color = pDefinition->GetPressedTextColor();
    m_hoveredColor.m_color = pDefinition->GetHoveredTextColor();
    SetNumber(IDC_TBD_MARGIN, pDefinition->GetHorizontalTextMargin());
    static_cast<CComboBox*>(GetDlgItem(IDC_TBD_TEXT_ALIGN))
        ->SetCurSel(static_cast<int>(pDefinition->GetTextAlignment()));
    if (auto* pButton = dynamic_cast<CButtonDef*>(pDefinition)) {
        Tick(IDC_TBD_USE_BUTTONS, true);
        SetDlgItemText(IDC_TBD_IMAGE_NORMAL, pButton->GetDefaultImagePath());
        SetDlgItemText(IDC_TBD_IMAGE_PRESSED, pButton->GetPressedImagePath());
        SetDlgItemText(IDC_TBD_IMAGE_HOVERED, pButton->GetHoveredImagePath());
        EnableImageFields(true);
    } else {
        Tick(IDC_TBD_USE_LINKS, true);
        EnableImageFields(false);
    }
}

// Writes into the object it is given and does not look at the links-or-buttons choice. Changing
// the kind therefore means passing in a definition of the other type.
void CTemplateDesignBarDlg::WriteDefinition(CLinkDef* pDefinition)
{
    pDefinition->SetFontFace(GetText(IDC_TBD_LINK_FACE));
    pDefinition->SetFontSize(std::atoi(GetText(IDC_TBD_LINK_SIZE)));
    // The three values are set by StyleOfIndex in any case; the zeros never reach the definition.
    int nWeight = 0, bItalic = 0, bUnderline = 0;
    StyleOfIndex(m_linkStyle.GetCurSel(), nWeight, bItalic, bUnderline);
    pDefinition->SetFontWeight(nWeight);
    pDefinition->SetFontItalic(bItalic);
    pDefinition->SetFontUnderline(bUnderline);
    pDefinition->SetTextColor(m_textColor.m_color);
    pDefinition->SetPressedTextColor(m_pressedColor.m_color);
    pDefinition->SetHoveredTextColor(m_hoveredColor.m_color);
    pDefinition->SetHorizontalTextMargin(GetNumber(IDC_TBD_MARGIN));
    const int nAlign = SelectedIndex(IDC_TBD_TEXT_ALIGN);
    if (nAlign >= 0)
        pDefinition->SetTextAlignment(static_cast<TEXTALIGNMENT>(nAlign));
    // For a plain link the text in the picture fields is ignored.
    if (auto* pButton = dynamic_cast<CButtonDef*>(pDefinition)) {
        pButton->SetDefaultImagePath(GetText(IDC_TBD_IMAGE_NORMAL));
        pButton->SetPressedImagePath(GetText(IDC_TBD_IMAGE_PRESSED));
        pButton->SetHoveredImagePath(GetText(IDC_TBD_IMAGE_HOVERED));
    }
}

// Switches each picture field together with its browse button, so a disabled field cannot be
// filled through the dialog. The browse ids come from m_ids because they differ between the
// designers.
void CTemplateDesignBarDlg::EnableImageFields(bool bEnable)
{
    for (UINT nID :
         {static_cast<UINT>(IDC_TBD_IMAGE_NORMAL), static_cast<UINT>(IDC_TBD_IMAGE_PRESSED),
          static_cast<UINT>(IDC_TBD_IMAGE_HOVERED), m_ids.nNormalBrowse, m_ids.nPressedBrowse,
          m_ids.nHoveredBrowse})
        EnableItem(nID, bEnable);
}

// Blank or non-numeric text gives 0, and "12px" gives 12, since atoi stops at the first character
// that is no digit.
int CTemplateDesignBarDlg::GetNumber(UINT nID)
{
    return std::atoi(GetText(nID));
}

void CTemplateDesignBarDlg::SetNumber(UINT nID, int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetDlgItemText(static_cast<int>(nID), text);
}

CString CTemplateDesignBarDlg::GetText(UINT nID)
{
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    return text;
}

bool CTemplateDesignBarDlg::IsTicked(UINT nID)
{
    // A third, undetermined state counts as not ticked.
    return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
}

void CTemplateDesignBarDlg::Tick(UINT nID, bool bTicked)
{
    CheckDlgButton(static_cast<int>(nID), bTicked ? BST_CHECKED : BST_UNCHECKED);
}

void CTemplateDesignBarDlg::EnableItem(UINT nID, bool bEnable)
{
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nID)))
        pItem->EnableWindow(bEnable);
}

// Returns -1 both for a missing control and for an empty selection, so callers need one test
// before they cast the index.
int CTemplateDesignBarDlg::SelectedIndex(UINT nID)
{
    auto* pList = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
    return pList ? pList->GetCurSel() : -1;
}

void CTemplateDesignBarDlg::OnBrowseImage()
{
    BrowseInto(IDC_TBD_IMAGE);
}

void CTemplateDesignBarDlg::OnBrowseNormal()
{
    BrowseInto(IDC_TBD_IMAGE_NORMAL);
}

void CTemplateDesignBarDlg::OnBrowsePressed()
{
    BrowseInto(IDC_TBD_IMAGE_PRESSED);
}

void CTemplateDesignBarDlg::OnBrowseHovered()
{
    BrowseInto(IDC_TBD_IMAGE_HOVERED);
}

// Changes the edit field alone; the definition gets the path when the fields are written. The full
// path is used, not one relative to the template.
void CTemplateDesignBarDlg::BrowseInto(UINT nEditID)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, this);
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(static_cast<int>(nEditID), dialog.GetPathName());
}
