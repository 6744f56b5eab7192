#pragma once

#include <afxcmn.h>

class CDurationEdit;

/// The arrows beside a duration edit: each step goes to the edit as a count, which works in the
/// edit's own units, so the control's position never matters.
class CDurationSpin : public CSpinButtonCtrl
{
public:
    explicit CDurationSpin(CDurationEdit* pEdit)
        : m_pEdit(pEdit)
    {}

protected:
    afx_msg void OnDeltaPos(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CDurationEdit* m_pEdit; // owns this spin
};
