/*
 * Clears the shared current frame and finds a window's frame by run-time cast.
 */
#include "states/IMapFrame.h"

#include <afxwin.h>

void IMapFrame::Uninstall(IMapFrame* pFrame)
{
    if (s_pCurrent == pFrame)
        s_pCurrent = nullptr;
}

IMapFrame* IMapFrame::Of(CWnd* pWnd)
{
    return dynamic_cast<IMapFrame*>(pWnd);
}
