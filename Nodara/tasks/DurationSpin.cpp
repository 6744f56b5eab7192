/*
 * Passes the signed count of each arrow step to the edit with SendMessage, and does nothing while
 * the edit has no window.
 */
#include "tasks/DurationSpin.h"

#include "tasks/DurationEdit.h"

BEGIN_MESSAGE_MAP(CDurationSpin, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

void CDurationSpin::OnDeltaPos(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pUpDown = reinterpret_cast<NMUPDOWN*>(pNotify);
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->SendMessage(WM_NODARA_DURATION_SPIN, static_cast<WPARAM>(pUpDown->iDelta));
    *pResult = 0;
}
