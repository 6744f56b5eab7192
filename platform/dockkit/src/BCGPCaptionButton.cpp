// A caption button draws through the visual manager.

#include "BCGCBProInc.h"

void CBCGPCaptionButton::OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz, BOOL bMaximized, BOOL bDisabled)
{
    if (m_bHidden)
        return;
    CBCGPVisualManager::GetInstance()->OnDrawCaptionButton(pDC, this, bActive, bHorz, bMaximized,
                                                           bDisabled);
}
