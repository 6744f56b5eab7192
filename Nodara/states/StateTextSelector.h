#pragma once

#include "states/StateScrollBase.h"

#include <gdiplus.h>

class CBaseNode;
class CTextView;

/// While a derived state is active, the text of the node under the mouse is highlighted: the
/// drop target or pick of the gesture.
class CStateTextSelector : public CStateScrollBase
{
public:
    CStateTextSelector() = default;

    int MouseMove(UINT nFlags, CPoint& point) override;
    void Activate(bool bActivate) override;

    CBaseNode* GetHoverNode() const { return m_pHoverNode; }

protected:
    /// Puts the old colour and selected flag back on the highlighted text.
    void RestoreHoverText();

    bool m_bSavedSelected = false;
    CBaseNode* m_pHoverNode = nullptr;
    CTextView* m_pHoverText = nullptr;
    Gdiplus::Color m_clrHighlight{0xFFF37A07};
    Gdiplus::Color m_clrSaved{0xFF000000};
    bool m_bHighlightTargets = true;
};
