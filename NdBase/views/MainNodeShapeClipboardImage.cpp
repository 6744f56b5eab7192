/*
 * Sets a clipboard's four content margins, at construction and on each ResetGaps.
 */
#include "MainNodeShapeClipboardImage.h"

CMainNodeShapeClipboardImage::CMainNodeShapeClipboardImage()
{
    ResetGaps();
}

void CMainNodeShapeClipboardImage::ResetGaps()
{
    m_nLeftGap = 10;
    m_nTopGap = 25;
    m_nRightGap = 10;
    m_nBottomGap = 20;
}
