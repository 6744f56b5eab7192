/*
 * Appends the stored map names to a report of one shared icon per row and gives back the index of
 * the selected row.
 */
#include "WizPage1.h"

#include "res/WizardRes.h"
#include "res/resource.h"

CWizPage1::CWizPage1()
    : CWizPageBase(IDD_WIZ_PAGE_MAP)
{}

BOOL CWizPage1::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WIZ_PAGE_MAP);
    m_list.SubclassDlgItem(IDC_WIZ_MAP_LIST, this);
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    m_images.Add(AfxGetApp()->LoadIcon(IDR_MINDMAPTYPE));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    for (const CString& name : m_names)
        m_list.InsertItem(m_list.GetItemCount(), name, 0);
    return TRUE;
}

int CWizPage1::GetSelectedMap() const
{
    // The list has no window until OnInitDialog attaches it; until then the answer is -1, as for
    // no selection.
    return m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}
