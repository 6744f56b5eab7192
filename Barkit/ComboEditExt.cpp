/*
 * Forwards hover messages to the combo box's mouse manager with the edit's own handle, where the
 * combo box passes null.
 */
#include "ComboEditExt.h"

#include "ComboBoxExt.h"

BEGIN_MESSAGE_MAP(CComboEditExt, CEdit)
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CComboBoxExt* CComboEditExt::GetComboBox()
{
    // The cast is unchecked: the parent must be a CComboBoxExt.
    return static_cast<CComboBoxExt*>(GetParent());
}

void CComboEditExt::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CComboBoxExt* combo = GetComboBox())
        combo->GetMouseMgr().OnMouseMove(GetSafeHwnd());
    CEdit::OnMouseMove(nFlags, point);
}

LRESULT CComboEditExt::OnMouseLeave(WPARAM, LPARAM)
{
    if (CComboBoxExt* combo = GetComboBox())
        combo->GetMouseMgr().OnMouseOut(GetSafeHwnd());
    return Default();
}
