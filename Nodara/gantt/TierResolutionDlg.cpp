/*
 * Lets the user pick a unit and a label format for both tiers of a time scale. The combos depend
 * on one another: the top unit decides the top labels and the bottom units, and the bottom unit
 * decides the bottom labels. Each item carries a pointer to a unit or label that belongs to the
 * time scale, so those objects have to stay in place while the dialog is open. The scale itself is
 * changed only in OnOK, so cancelling leaves it as it was.
 */
#include "gantt/TierResolutionDlg.h"

#include "gantt/GanttTimeScale.h"
#include "res/OutlineRes.h"

BEGIN_MESSAGE_MAP(CTierResolutionDlg, CDialog)
ON_CBN_SELCHANGE(IDC_TIER_TOP_UNITS, OnTopUnitChanged)
ON_CBN_SELCHANGE(IDC_TIER_BOTTOM_UNITS, OnBottomUnitChanged)
END_MESSAGE_MAP()

namespace {

// The item data is an untyped pointer, so T has to be the type the combo was filled with:
// CGanttUnit for the unit combos, CGanttLabel for the label combos.
template <class T> T* TierResolutionDlgSelected(CComboBox& combo)
{
    const int index = combo.GetCurSel();
    return index == CB_ERR ? nullptr : static_cast<T*>(combo.GetItemDataPtr(index));
}

void TierResolutionDlgFillLabels(CComboBox& combo, const CGanttUnit& unit)
{
    combo.ResetContent();
    for (const auto& pLabel : unit.m_labels)
        combo.SetItemDataPtr(combo.AddString(pLabel->m_strSample), pLabel.get());
}

} // namespace

CTierResolutionDlg::CTierResolutionDlg(CGanttTimeScale* pTimeScale, CWnd* pParent)
    : CDialog(IDD_TIER_RESOLUTION, pParent)
    , m_pTimeScale(pTimeScale)
{}

bool CTierResolutionDlg::SelectItemByData(CComboBox* pCombo, const void* pData)
{
    if (!pCombo || !pCombo->GetSafeHwnd() || !pData)
        return false;
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        if (pCombo->GetItemDataPtr(i) != pData)
            continue;
        if (pCombo->GetCurSel() != i)
            pCombo->SetCurSel(i);
        return true;
    }
    return false;
}

void CTierResolutionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIER_TOP_UNITS, m_comboTopUnits);
    DDX_Control(pDX, IDC_TIER_TOP_LABELS, m_comboTopLabels);
    DDX_Control(pDX, IDC_TIER_BOTTOM_UNITS, m_comboBottomUnits);
    DDX_Control(pDX, IDC_TIER_BOTTOM_LABELS, m_comboBottomLabels);
}

BOOL CTierResolutionDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the combos; before it they have no window
    // to fill.
    CDialog::OnInitDialog();
    if (!m_pTimeScale)
        return TRUE;
    // A unit offers no bottom tiers when it is only ever a bottom tier.
    for (const auto& pUnit : m_pTimeScale->GetUnits()) {
        if (!pUnit->m_strBottomTiers.IsEmpty())
            m_comboTopUnits.SetItemDataPtr(m_comboTopUnits.AddString(pUnit->m_strUnitLabel),
                                           pUnit.get());
    }
    CGanttLabel* pTop = m_pTimeScale->GetTopLabel();
    CGanttLabel* pBottom = m_pTimeScale->GetBottomLabel();
    SelectItemByData(&m_comboTopUnits, pTop ? pTop->m_pUnit : nullptr);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand. It also selects the
    // unit's defaults, which is why the scale's current label and bottom unit are selected after
    // it and not before.
    OnTopUnitChanged();
    SelectItemByData(&m_comboTopLabels, pTop);
    SelectItemByData(&m_comboBottomUnits, pBottom ? pBottom->m_pUnit : nullptr);
    OnBottomUnitChanged();
    SelectItemByData(&m_comboBottomLabels, pBottom);
    return TRUE;
}

void CTierResolutionDlg::OnTopUnitChanged()
{
    auto* pTop = TierResolutionDlgSelected<CGanttUnit>(m_comboTopUnits);
    if (!pTop || !m_pTimeScale)
        return;
    m_comboBottomUnits.ResetContent();
    // Walks a comma-separated list of unit ids. For "w, d" the first round takes "w" and moves
    // start to 2; the second finds no comma, takes the rest up to 4, trims it to "d" and sets
    // start to 5, which ends the loop.
    for (int start = 0; start <= pTop->m_strBottomTiers.GetLength();) {
        int comma = pTop->m_strBottomTiers.Find(',', start);
        if (comma < 0)
            comma = pTop->m_strBottomTiers.GetLength();
        CString id = pTop->m_strBottomTiers.Mid(start, comma - start);
        id.Trim();
        // A damaged list ends where it names a unit the file lacks; what follows stays as it was.
        CGanttUnit* pUnit = m_pTimeScale->FindUnit(id);
        if (!pUnit)
            return;
        m_comboBottomUnits.SetItemDataPtr(m_comboBottomUnits.AddString(pUnit->m_strUnitLabel),
                                          pUnit);
        start = comma + 1;
    }
    // If the default is not among the units just added, nothing is selected, and
    // OnBottomUnitChanged then empties the bottom labels.
    SelectItemByData(&m_comboBottomUnits, m_pTimeScale->FindUnit(pTop->m_strDefBottomTier));
    TierResolutionDlgFillLabels(m_comboTopLabels, *pTop);
    SelectItemByData(&m_comboTopLabels, CGanttTimeScale::FindLabel(pTop, pTop->m_strDefTopLabel));
    OnBottomUnitChanged();
}

void CTierResolutionDlg::OnBottomUnitChanged()
{
    auto* pBottom = TierResolutionDlgSelected<CGanttUnit>(m_comboBottomUnits);
    if (!pBottom) {
        // Labels of a unit no longer selected must not remain, or OnOK could read one of them.
        m_comboBottomLabels.ResetContent();
        return;
    }
    TierResolutionDlgFillLabels(m_comboBottomLabels, *pBottom);
    SelectItemByData(&m_comboBottomLabels,
                     CGanttTimeScale::FindLabel(pBottom, pBottom->m_strDefBottomLabel));
}

void CTierResolutionDlg::OnOK()
{
    auto* pTopUnit = TierResolutionDlgSelected<CGanttUnit>(m_comboTopUnits);
    auto* pTopLabel = TierResolutionDlgSelected<CGanttLabel>(m_comboTopLabels);
    auto* pBottomUnit = TierResolutionDlgSelected<CGanttUnit>(m_comboBottomUnits);
    auto* pBottomLabel = TierResolutionDlgSelected<CGanttLabel>(m_comboBottomLabels);
    // Without all four the tiers stay as they were; the dialog still ends with OK.
    if (m_pTimeScale && pTopUnit && pTopLabel && pBottomUnit && pBottomLabel) {
        m_pTimeScale->SelectTopTier(pTopUnit->m_strId, pTopLabel->m_strKey);
        m_pTimeScale->SelectBottomTier(pBottomUnit->m_strId, pBottomLabel->m_strKey);
    }
    CDialog::OnOK();
}
