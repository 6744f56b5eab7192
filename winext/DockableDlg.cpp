// The dialog inside a docking dialog bar.

#include "DockableDlg.h"

#include "DialogDock.h"

IMPLEMENT_DYNAMIC(CDockableDlg, EDialog)

BEGIN_MESSAGE_MAP(CDockableDlg, EDialog)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDockableDlg::CDockableDlg(UINT nIDTemplate, CWnd* pParent)
    : EDialog(nIDTemplate, pParent)
    , m_nIDDockTemplate(nIDTemplate)
{}

void CDockableDlg::PostNcDestroy()
{
    delete this;
}

void CDockableDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    Default();
}

void CDockableDlg::SetWindowTextA(LPCTSTR lpszString)
{
    CWnd::SetWindowText(lpszString);
    auto* pBar = dynamic_cast<CDialogDock*>(GetParent());
    if (!pBar)
        return;
    pBar->SetWindowText(lpszString);
    if (!pBar->IsFloating())
        return;
    // The floating frame's caption follows its bar.
    if (CFrameWnd* pFloatingFrame = pBar->GetParentFrame()) {
        if (CWnd* pFloatDockBar = pBar->GetParent();
            pFloatDockBar && pFloatDockBar != pFloatingFrame)
            pFloatDockBar->SetWindowText(lpszString);
        pFloatingFrame->RecalcLayout();
    }
}
