/*
 * Runs the dialog that edits a side bar's link area, held as child 1 of the bar. OnInitDialog
 * finds the kind of that child by its runtime type, copies its settings into the controls and
 * enables those the kind uses. Ticking another kind only re-enables controls; the child itself is
 * exchanged in OnOK, through LinkAreaOf. Group layout and link definition go through inherited
 * helpers, while the tree and level lists are read and written here, so a new field for them needs
 * a line in both OnInitDialog and OnOK.
 */
#include "designer/TemplateDesignSidebarDlg.h"

#include "designer/internal/DesignerItems.h"
#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ButtonDef.h>
#include <Pagedefs/LevelListDef.h>
#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/TreeListDef.h>

#include <cstdlib>

namespace {

// The entries are matched by position, so their order must follow the members of Ids in the base
// class; a swapped pair would still compile and act on the wrong control.
const CTemplateDesignBarDlg::Ids kSidebarDesignIds = {IDC_SBD_HOME,
                                                      IDC_SBD_SITEMAP,
                                                      IDC_SBD_IMAGE_BROWSE,
                                                      IDC_SBD_IMAGE_NORMAL_BROWSE,
                                                      IDC_SBD_IMAGE_PRESSED_BROWSE,
                                                      IDC_SBD_IMAGE_HOVERED_BROWSE};

} // namespace

// The four kind buttons share one handler, which asks TickedKind for the choice. The image browse
// handlers are inherited; the icon one belongs to this class.
BEGIN_MESSAGE_MAP(CTemplateDesignSidebarDlg, CTemplateDesignBarDlg)
ON_BN_CLICKED(IDC_SBD_USE_BUTTONS, OnKindChosen)
ON_BN_CLICKED(IDC_SBD_USE_LINKS, OnKindChosen)
ON_BN_CLICKED(IDC_SBD_USE_TREE, OnKindChosen)
ON_BN_CLICKED(IDC_SBD_USE_LEVELS, OnKindChosen)
ON_BN_CLICKED(IDC_SBD_IMAGE_BROWSE, OnBrowseImage)
ON_BN_CLICKED(IDC_SBD_IMAGE_NORMAL_BROWSE, OnBrowseNormal)
ON_BN_CLICKED(IDC_SBD_IMAGE_PRESSED_BROWSE, OnBrowsePressed)
ON_BN_CLICKED(IDC_SBD_IMAGE_HOVERED_BROWSE, OnBrowseHovered)
ON_BN_CLICKED(IDC_SBD_ICON_BROWSE, OnBrowseIcon)
END_MESSAGE_MAP()

CTemplateDesignSidebarDlg::CTemplateDesignSidebarDlg(CBarDef* pBar, CWnd* pParent)
    : CTemplateDesignBarDlg(IDD_TEMPLATE_DESIGN_SIDEBAR, kSidebarDesignIds, pBar, pParent)
{}

BOOL CTemplateDesignSidebarDlg::OnInitDialog()
{
    CTemplateDesignBarDlg::OnInitDialog();
    // These three controls belong to this class and must be attached before anything is selected
    // in them, as SetCurSel needs a window behind the object.
    m_lineColor.SubclassDlgItem(IDC_SBD_LINE_COLOR, this);
    m_level2Style.SubclassDlgItem(IDC_SBD_LEVEL2_STYLE, this);
    m_level3Style.SubclassDlgItem(IDC_SBD_LEVEL3_STYLE, this);
    // Both boxes start as neither bold, italic nor underlined, so they hold a selection even when
    // the bar has no level list to fill them from.
    m_level2Style.FillAndSelect(false, false, false);
    m_level3Style.FillAndSelect(false, false, false);
    if (!m_pBar)
        return TRUE;
    // With no link area the pointer is null, the casts below all fail and the kind stays None.
    CPageItemDef* pArea = m_pBar->GetChildItem(1);
    Kind kind = Kind::None;
    if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pArea)) {
        ReadGroupLayout(pGroup);
        if (auto* pDefinition = dynamic_cast<CLinkDef*>(pGroup->GetChildItemDefinitionObject())) {
            ReadDefinition(pDefinition);
            // A group has one style for all its links. Levels 2 and 3 start with the same one, so
            // switching to a level list begins with that style on both.
            const int nStyle =
                StyleIndex(pDefinition->GetFontWeight(), pDefinition->GetFontItalic(),
                           pDefinition->GetFontUnderline());
            m_level2Style.SetCurSel(nStyle);
            m_level3Style.SetCurSel(nStyle);
            // A button definition also passes the cast to CLinkDef, so the narrower type has to be
            // asked for to tell the two apart.
            kind = dynamic_cast<CButtonDef*>(pDefinition) ? Kind::Buttons : Kind::Links;
        }
    } else if (auto* pTree = dynamic_cast<CTreeListDef*>(pArea)) {
        kind = Kind::Tree;
        Tick(IDC_SBD_USE_TREE, true);
        // The item stores edges but the fields show a size: a rectangle from (10, 20) to (130,
        // 420) appears as 10, 20, 120 and 400.
        const CRect area = pTree->GetPositionRect();
        SetNumber(IDC_SBD_AREA_X, area.left);
        SetNumber(IDC_SBD_AREA_Y, area.top);
        SetNumber(IDC_SBD_AREA_W, area.Width());
        SetNumber(IDC_SBD_AREA_H, area.Height());
        ShowFace(m_linkFace, pTree->GetFontFace());
        m_linkSize.FillAndSelect(pTree->GetFontSize());
        // Bold begins at weight 700, so a weight of 600 is shown as not bold. The box knows only
        // bold or not, so OnOK writes back the weight of the chosen entry.
        m_linkStyle.FillAndSelect(pTree->GetFontWeight() >= 700, pTree->GetFontItalic(),
                                  pTree->GetFontUnderline());
        m_textColor.m_color = pTree->GetTextColor();
        m_pressedColor.m_color = pTree->GetPressedTextColor();
        m_hoveredColor.m_color = pTree->GetHoveredTextColor();
        SetNumber(IDC_SBD_MAX_LEVELS, pTree->GetMaxLevels());
        m_lineColor.m_color = pTree->GetLineColor();
        Tick(IDC_SBD_EXPAND_BUTTONS, pTree->HasExpandButtons() != 0);
        Tick(IDC_SBD_TREE_LINES, pTree->HasLines() != 0);
        SetDlgItemText(IDC_SBD_ICON_FILE, pTree->GetIconFile());
    } else if (auto* pLevels = dynamic_cast<CLevelListDef*>(pArea)) {
        kind = Kind::Levels;
        Tick(IDC_SBD_USE_LEVELS, true);
        const CRect area = pLevels->GetPositionRect();
        SetNumber(IDC_SBD_AREA_X, area.left);
        SetNumber(IDC_SBD_AREA_Y, area.top);
        SetNumber(IDC_SBD_AREA_W, area.Width());
        SetNumber(IDC_SBD_AREA_H, area.Height());
        SetNumber(IDC_SBD_MAX_LEVELS, pLevels->GetMaxLevels());
        ShowFace(m_linkFace, pLevels->GetFontFace());
        m_linkSize.FillAndSelect(pLevels->GetFontSize());
        // Level indexes count from 0: the common style box shows level 0, and the level 2 and
        // level 3 boxes show indexes 1 and 2.
        m_linkStyle.FillAndSelect(pLevels->GetFontWeight(0) >= 700, pLevels->GetFontItalic(0),
                                  pLevels->GetFontUnderline(0));
        m_level2Style.SetCurSel(StyleIndex(pLevels->GetFontWeight(1), pLevels->GetFontItalic(1),
                                           pLevels->GetFontUnderline(1)));
        m_level3Style.SetCurSel(StyleIndex(pLevels->GetFontWeight(2), pLevels->GetFontItalic(2),
                                           pLevels->GetFontUnderline(2)));
        m_textColor.m_color = pLevels->GetTextColor();
        m_pressedColor.m_color = pLevels->GetPressedTextColor();
        m_hoveredColor.m_color = pLevels->GetHoveredTextColor();
        // The gap fields are shared with the group layout. For a level list they hold the indent
        // per level and the line spacing, and OnOK reads them back the same way.
        SetNumber(IDC_SBD_GAP_X, pLevels->GetIndentPerLevel());
        SetNumber(IDC_SBD_GAP_Y, pLevels->GetVerticalLineSpacing());
    }
    // For an empty or unknown link area the controls keep the state they already have until a kind
    // is ticked.
    if (kind != Kind::None)
        EnableForKind(kind);
    return TRUE;
}

// Returns the first ticked kind in the order asked. None makes OnOK write the bar and title but
// leave the link area as it is.
CTemplateDesignSidebarDlg::Kind CTemplateDesignSidebarDlg::TickedKind()
{
    if (IsTicked(IDC_SBD_USE_BUTTONS))
        return Kind::Buttons;
    if (IsTicked(IDC_SBD_USE_LINKS))
        return Kind::Links;
    if (IsTicked(IDC_SBD_USE_TREE))
        return Kind::Tree;
    if (IsTicked(IDC_SBD_USE_LEVELS))
        return Kind::Levels;
    return Kind::None;
}

// Sets every control group on or off on each call, so nothing stays enabled from the kind chosen
// before. For Levels, the gaps, the level count and the two extra style boxes are on, while the
// image, group and tree fields are off.
void CTemplateDesignSidebarDlg::EnableForKind(Kind kind)
{
    const bool bGroup = kind == Kind::Buttons || kind == Kind::Links;
    EnableImageFields(kind == Kind::Buttons);
    for (UINT nID : {IDC_SBD_GAP_X, IDC_SBD_GAP_Y})
        EnableItem(nID, bGroup || kind == Kind::Levels);
    for (UINT nID : {IDC_SBD_LINK_ALIGN, IDC_SBD_MIN_W, IDC_SBD_MAX_W, IDC_SBD_MIN_H, IDC_SBD_MAX_H,
                     IDC_SBD_MARGIN, IDC_SBD_TEXT_ALIGN})
        EnableItem(nID, bGroup);
    EnableItem(IDC_SBD_MAX_LEVELS, kind == Kind::Tree || kind == Kind::Levels);
    for (UINT nID : {IDC_SBD_LINE_COLOR, IDC_SBD_EXPAND_BUTTONS, IDC_SBD_TREE_LINES,
                     IDC_SBD_ICON_FILE, IDC_SBD_ICON_BROWSE})
        EnableItem(nID, kind == Kind::Tree);
    for (UINT nID : {IDC_SBD_LEVEL2_STYLE, IDC_SBD_LEVEL3_STYLE})
        EnableItem(nID, kind == Kind::Levels);
}

// Changes no page item, so trying out several kinds and then cancelling leaves the link area
// untouched.
void CTemplateDesignSidebarDlg::OnKindChosen()
{
    EnableForKind(TickedKind());
}

// The file reaches the tree only when OnOK reads this field.
void CTemplateDesignSidebarDlg::OnBrowseIcon()
{
    BrowseInto(IDC_SBD_ICON_FILE);
}

// Needs a bar, which OnOK checks before calling. An area that is already a T is returned as it
// stands, so settings without a field here survive; pszType has to name the same class as T.
template <class T> T* CTemplateDesignSidebarDlg::LinkAreaOf(const char* pszType)
{
    CPageItemDef* pOld = m_pBar->GetChildItem(1);
    if (auto* pArea = dynamic_cast<T*>(pOld))
        return pArea;
    // The replacement is made before the old area is dropped, so a failure leaves the bar with the
    // area it had.
    T* pNew = nodara::internal::NewDesignerItem<T>(m_pBar, pszType);
    if (!pNew)
        return nullptr;
    // The old area has to go before the new one is added. The new item is appended, and must end
    // up as child 1, where OnInitDialog looks for it.
    nodara::internal::DropDesignerItem(m_pBar, pOld);
    m_pBar->AddChildItem(pNew);
    return pNew;
}

void CTemplateDesignSidebarDlg::OnOK()
{
    const Kind kind = TickedKind();
    // With no bar there is nothing to write, and LinkAreaOf must not be reached.
    if (!m_pBar) {
        CDialog::OnOK();
        return;
    }
    WriteBarAndTitle();
    // Decoded for the tree list, which has one style. The level list reuses these variables for
    // each level, and the group path does not need them.
    int nWeight = 0, bItalic = 0, bUnderline = 0;
    StyleOfIndex(m_linkStyle.GetCurSel(), nWeight, bItalic, bUnderline);
    if (kind == Kind::Buttons || kind == Kind::Links) {
        if (auto* pGroup = LinkAreaOf<CPageItemGroupDef>("CPageItemGroupDef")) {
            const char* pszWanted = kind == Kind::Buttons ? "CButtonDef" : "CLinkDef";
            CPageItemDef* pOld = pGroup->GetChildItemDefinitionObject();
            // Compared by type name and not by cast: a button passes as a CLinkDef too, so a
            // change from buttons to hyperlinks would go unnoticed.
            if (!pOld || pOld->GetType() != pszWanted) {
                auto* pNew = nodara::internal::NewDesignerItem<CLinkDef>(pGroup, pszWanted);
                // If no new definition can be made, the old one stays in the group and receives
                // the settings below.
                if (pNew) {
                    nodara::internal::DropDesignerItem(pGroup, pOld);
                    pGroup->SetChildItemDefinitionObject(pNew);
                }
            }
            pGroup->SetMakeAllChildItemsSameWidth(1); // side-bar links always share one width
            WriteGroupLayout(pGroup);
            // Fetched again because the definition may just have been replaced; the cast also
            // covers a group that has none.
            if (auto* pDefinition = dynamic_cast<CLinkDef*>(pGroup->GetChildItemDefinitionObject()))
                WriteDefinition(pDefinition);
        }
    } else if (kind == Kind::Tree) {
        // When no tree can be made nothing is written to the link area, and the dialog still
        // closes.
        if (auto* pTree = LinkAreaOf<CTreeListDef>("CTreeListDef")) {
            CRect area = LinkAreaRect();
            pTree->SetPositionRect(area);
            pTree->SetMaxLevels(GetNumber(IDC_SBD_MAX_LEVELS));
            pTree->SetFontFace(GetText(IDC_SBD_LINK_FACE));
            // Text that does not begin with a number, an empty box included, gives size 0.
            pTree->SetFontSize(std::atoi(GetText(IDC_SBD_LINK_SIZE)));
            pTree->SetFontWeight(nWeight);
            pTree->SetFontItalic(bItalic);
            pTree->SetFontUnderline(bUnderline);
            pTree->SetTextColor(m_textColor.m_color);
            pTree->SetPressedTextColor(m_pressedColor.m_color);
            pTree->SetHoveredTextColor(m_hoveredColor.m_color);
            pTree->SetIconFile(GetText(IDC_SBD_ICON_FILE));
            pTree->SetLineColor(m_lineColor.m_color);
            pTree->UseExpandButtons(IsTicked(IDC_SBD_EXPAND_BUTTONS));
            pTree->UseLines(IsTicked(IDC_SBD_TREE_LINES));
        }
    } else if (kind == Kind::Levels) {
        if (auto* pLevels = LinkAreaOf<CLevelListDef>("CLevelListDef")) {
            CRect area = LinkAreaRect();
            pLevels->SetPositionRect(area);
            pLevels->SetMaxLevels(GetNumber(IDC_SBD_MAX_LEVELS));
            pLevels->SetFontFace(GetText(IDC_SBD_LINK_FACE));
            pLevels->SetFontSize(std::atoi(GetText(IDC_SBD_LINK_SIZE)));
            pLevels->SetTextColor(m_textColor.m_color);
            pLevels->SetPressedTextColor(m_pressedColor.m_color);
            pLevels->SetHoveredTextColor(m_hoveredColor.m_color);
            // The position in the array is the level index, the reverse of the reading in
            // OnInitDialog: entry 1, from the level 2 box, goes to index 1.
            const int styles[3] = {m_linkStyle.GetCurSel(), m_level2Style.GetCurSel(),
                                   m_level3Style.GetCurSel()};
            for (int nLevel = 0; nLevel < 3; ++nLevel) {
                StyleOfIndex(styles[nLevel], nWeight, bItalic, bUnderline);
                pLevels->SetFontWeight(nWeight, nLevel);
                pLevels->SetFontItalic(bItalic, nLevel);
                pLevels->SetFontUnderline(bUnderline, nLevel);
            }
            pLevels->SetIndentPerLevel(GetNumber(IDC_SBD_GAP_X));
            pLevels->SetVerticalLineSpacing(GetNumber(IDC_SBD_GAP_Y));
        }
    }
    CDialog::OnOK();
}
