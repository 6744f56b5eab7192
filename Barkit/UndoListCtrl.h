#pragma once

#include "ListCtrlEx.h"

#include <barkit_export.h>

/// The undo view's list: the pointer selects the actions from the most recent one down to the
/// one under it, and a click ends the choice.
class BARKIT_EXPORT CUndoListCtrl : public CListCtrlEx
{
public:
    /// Posted to the view when a click ends the choice.
    static constexpr UINT WM_CHOSEN = WM_APP + 1;

    /// Counted by walking the selected rows.
    int GetSelectedCount() const;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
