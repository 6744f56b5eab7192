/*
 * Edits a content area: background, connection placement, link look, location line and button
 * style. OnInitDialog copies the area into the controls and OnOK copies them back, so Cancel
 * leaves the area as it was. The button style has no field of its own. It lives in m_styles, is
 * stepped by the scroll bar in OnVScroll and painted by OnDrawItem, and two flags decide in OnOK
 * whether it is written.
 */
#include "designer/TemplateDesignContentAreaDlg.h"

#include "designer/TemplateDesignBarDlg.h"
#include "res/DesignerRes.h"

#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/LinkDef.h>

#include <cstdlib>

BEGIN_MESSAGE_MAP(CTemplateDesignContentAreaDlg, CDialog)
ON_WM_VSCROLL()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CTemplateDesignContentAreaDlg::CTemplateDesignContentAreaDlg(CContentAreaDef* pArea, CWnd* pParent)
    : CDialog(IDD_TEMPLATE_DESIGN_CONTENT_AREA, pParent)
    , m_pArea(pArea)
{}

BOOL CTemplateDesignContentAreaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bkgColor.SubclassDlgItem(IDC_CAD_BKG_COLOR, this);
    m_textColor.SubclassDlgItem(IDC_CAD_TEXT_NORMAL, this);
    m_pressedColor.SubclassDlgItem(IDC_CAD_TEXT_PRESSED, this);
    m_hoveredColor.SubclassDlgItem(IDC_CAD_TEXT_HOVERED, this);
    m_linkFace.SubclassDlgItem(IDC_CAD_LINK_FACE, this);
    m_linkSize.SubclassDlgItem(IDC_CAD_LINK_SIZE, this);
    m_linkStyle.SubclassDlgItem(IDC_CAD_LINK_STYLE, this);
    auto* pPlacement = static_cast<CComboBox*>(GetDlgItem(IDC_CAD_PLACEMENT));
    // The index is cast to and from IMAGEPLACEMENT, so these strings must stay in the order of its
    // values.
    for (const char* pszText : {"Center", "Scale to width", "Tile"})
        pPlacement->AddString(pszText);

    // A folder set beforehand is kept. It has to end with a separator, because stored style names
    // are appended to it directly.
    if (m_buttonFolder.IsEmpty())
        m_buttonFolder = nodara::internal::DesignerButtonFolder();
    // Built before the test for an area, so the styles can be stepped through and previewed even
    // without one.
    m_styles.Build(m_buttonFolder);
    if (!m_pArea)
        return TRUE;

    SetDlgItemText(IDC_CAD_IMAGE, m_pArea->GetBackgroundImage());
    pPlacement->SetCurSel(static_cast<int>(m_pArea->GetBackgroundImagePlacement()));
    m_bkgColor.m_color = m_pArea->GetBackgroundColor();
    SetNumber(IDC_CAD_TOP_MARGIN, m_pArea->GetContentTopMargin());
    TickPair(IDC_CAD_BRANCH_TEXT, IDC_CAD_BRANCH_BUTTON,
             m_pArea->GetPlaceBranchConnectionsOnButtons() != 0);
    TickPair(IDC_CAD_SOUND_TEXT, IDC_CAD_SOUND_BUTTON, m_pArea->GetPlaceSoundOnButtons() != 0);
    TickPair(IDC_CAD_DOC_TEXT, IDC_CAD_DOC_BUTTON, m_pArea->GetPlaceTextDocumentsOnButtons() != 0);
    // An area may have no link definition; the font boxes and link colours are then left unfilled,
    // and OnOK skips them in the same way.
    if (CLinkDef* pLink = m_pArea->GetLinkDefinitionObject()) {
        CTemplateDesignBarDlg::ShowFace(m_linkFace, pLink->GetFontFace());
        m_linkSize.FillAndSelect(pLink->GetFontSize());
        m_linkStyle.FillAndSelect(pLink->GetFontWeight() >= 700, pLink->GetFontItalic(),
                                  pLink->GetFontUnderline());
        m_textColor.m_color = pLink->GetTextColor();
        m_pressedColor.m_color = pLink->GetPressedTextColor();
        m_hoveredColor.m_color = pLink->GetHoveredTextColor();
    }
    CheckDlgButton(IDC_CAD_WAI_SHOW,
                   m_pArea->GetShowWhereAmILocator() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CAD_WAI_CENTER,
                   m_pArea->GetCenterAlignWhereAmILocator() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_CAD_WAI_SEPARATOR, m_pArea->GetWhereAmILocatorSeperatorText());
    SetNumber(IDC_CAD_WAI_X, m_pArea->GetWhereAmILocatorOffsetX());
    SetNumber(IDC_CAD_WAI_Y, m_pArea->GetWhereAmILocatorOffsetY());
    CString stored = m_pArea->GetBtnFile();
    // A style stored relative to the button folder is found as well as a full path.
    m_bStoredStyleListed =
        !stored.IsEmpty() && (m_styles.Select(stored) || m_styles.Select(m_buttonFolder + stored));
    return TRUE;
}

void CTemplateDesignContentAreaDlg::OnOK()
{
    if (m_pArea) {
        m_pArea->SetBackgroundColor(m_bkgColor.m_color);
        m_pArea->SetBackgroundImage(GetText(IDC_CAD_IMAGE));
        const int nPlacement = static_cast<CComboBox*>(GetDlgItem(IDC_CAD_PLACEMENT))->GetCurSel();
        // With no placement selected the area keeps the one it has.
        if (nPlacement >= 0)
            m_pArea->SetBackgroundImagePlacement(static_cast<IMAGEPLACEMENT>(nPlacement));
        m_pArea->SetContentTopMargin(GetNumber(IDC_CAD_TOP_MARGIN));
        // Only the button half of each pair is read; the text half is its opposite.
        m_pArea->SetPlaceBranchConnectionsOnButtons(IsTicked(IDC_CAD_BRANCH_BUTTON));
        m_pArea->SetPlaceSoundOnButtons(IsTicked(IDC_CAD_SOUND_BUTTON));
        m_pArea->SetPlaceTextDocumentsOnButtons(IsTicked(IDC_CAD_DOC_BUTTON));
        if (CLinkDef* pLink = m_pArea->GetLinkDefinitionObject()) {
            pLink->SetTextColor(m_textColor.m_color);
            pLink->SetPressedTextColor(m_pressedColor.m_color);
            pLink->SetHoveredTextColor(m_hoveredColor.m_color);
            pLink->SetFontFace(GetText(IDC_CAD_LINK_FACE));
            int nWeight = 0, bItalic = 0, bUnderline = 0;
            CTemplateDesignBarDlg::StyleOfIndex(m_linkStyle.GetCurSel(), nWeight, bItalic,
                                                bUnderline);
            pLink->SetFontWeight(nWeight);
            pLink->SetFontItalic(bItalic);
            pLink->SetFontUnderline(bUnderline);
            pLink->SetFontSize(std::atoi(GetText(IDC_CAD_LINK_SIZE)));
        }
        m_pArea->SetShowWhereAmILocator(IsTicked(IDC_CAD_WAI_SHOW));
        m_pArea->SetCenterAlignWhereAmILocator(IsTicked(IDC_CAD_WAI_CENTER));
        m_pArea->SetWhereAmILocatorSeperatorText(GetText(IDC_CAD_WAI_SEPARATOR));
        m_pArea->SetWhereAmILocatorOffsetX(GetNumber(IDC_CAD_WAI_X));
        m_pArea->SetWhereAmILocatorOffsetY(GetNumber(IDC_CAD_WAI_Y));
        // A stored style that is not listed stays unless the user stepped to another one.
        if (m_bStyleStepped || m_bStoredStyleListed || m_pArea->GetBtnFile().IsEmpty()) {
            CString style = m_styles.SelectedStyle();
            // Styles inside the button folder are stored relative to it: with folder "D:\btn\" the
            // style "D:\btn\round" becomes "round", which OnInitDialog finds again by adding the
            // folder. The comparison is case-sensitive, and a style from elsewhere keeps its full
            // path.
            if (style.Left(m_buttonFolder.GetLength()) == m_buttonFolder)
                style = style.Mid(m_buttonFolder.GetLength());
            m_pArea->SetBtnFile(style);
        }
    }
    CDialog::OnOK();
}

// Uses the scroll bar as a pair of step buttons. A line or page click moves one style, while
// dragging the thumb does nothing.
void CTemplateDesignContentAreaDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetDlgCtrlID() == IDC_CAD_BUTTON_SCROLL) {
        int nDelta = 0;
        if (nSBCode == SB_LINEDOWN || nSBCode == SB_PAGEDOWN)
            nDelta = 1;
        else if (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP)
            nDelta = -1;
        // The flag is set only when Step reports success, so a refused step does not count as the
        // user's choice.
        if (nDelta != 0 && m_styles.Step(nDelta)) {
            m_bStyleStepped = true;
            // The preview is drawn by the dialog, so it has to be invalidated to bring on a new
            // WM_DRAWITEM.
            GetDlgItem(IDC_CAD_BUTTON_PREVIEW)->Invalidate();
        }
        return;
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CTemplateDesignContentAreaDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_CAD_BUTTON_PREVIEW) {
        // The base class passes the message on to the control concerned, which lets other
        // owner-drawn controls paint themselves.
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    nodara::internal::DrawButtonPreview(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem,
                                        m_styles.SelectedPreview());
}

int CTemplateDesignContentAreaDlg::GetNumber(UINT nID)
{
    // Text without a leading number counts as 0.
    return std::atoi(GetText(nID));
}

void CTemplateDesignContentAreaDlg::SetNumber(UINT nID, int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetDlgItemText(static_cast<int>(nID), text);
}

CString CTemplateDesignContentAreaDlg::GetText(UINT nID)
{
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    return text;
}

bool CTemplateDesignContentAreaDlg::IsTicked(UINT nID)
{
    return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
}

// Sets both halves explicitly, because CheckDlgButton changes one button and does not clear its
// partner. With bOnButton true the text choice is cleared and the button choice is set.
void CTemplateDesignContentAreaDlg::TickPair(UINT nTextID, UINT nButtonID, bool bOnButton)
{
    CheckDlgButton(static_cast<int>(nTextID), bOnButton ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(static_cast<int>(nButtonID), bOnButton ? BST_CHECKED : BST_UNCHECKED);
}
