#include "EOleDropSource.h"

SCODE EOleDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    if (m_pPlug)
        return m_pPlug->GiveFeedback(dropEffect);
    return COleDropSource::GiveFeedback(dropEffect);
}

BOOL EOleDropSource::OnBeginDrag(CWnd* pWnd)
{
    const BOOL begun = COleDropSource::OnBeginDrag(pWnd);
    if (m_pPlug)
        return m_pPlug->OnBeginDrag(pWnd);
    return begun;
}

SCODE EOleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    const SCODE answer = COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
    if (m_pPlug)
        m_pPlug->QueryContinueDrag(bEscapePressed, dwKeyState);
    return answer;
}
