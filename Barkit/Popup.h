#pragma once

#include "IPopupCtrlEvent.h"

#include <afxframe.h>
#include <barkit_export.h>

/// A drop-down frame: borrows a control, shows it next to an anchor rectangle on the screen,
/// fades it in, lets the control's sink decide when it is done, and gives the control back to
/// its parent when it closes. Make it with new; it deletes itself.
class BARKIT_EXPORT CPopup : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CPopup)

public:
    CPopup();

    /// False (and the object is gone) when there is no control, the sink refuses or the frame
    /// cannot be made; the control then stays where it was.
    bool Display(CWnd* pControl, CWnd* pFocusWnd, CRect& anchor, IPopupCtrlEvent* pSink,
                 int fadeTime, int extra);
    void SetTarget(CWnd*, UINT) {}
    void SetFadeIn(int) {}
    void SetFadeOut(int) {}

    /// Where a control of size w × h opens next to anchor on a screen of the given size.
    static CPoint Place(const CRect& anchor, int w, int h, CSize screen);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void EndPopup(bool cancelled, bool restoreFocus);

    int GetOpacity() const { return m_nOpacity; }
    UINT_PTR GetFadeTimer() const { return m_nTimer; }

protected:
    ~CPopup() override;
    void PostNcDestroy() override;
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hFocusWnd =
        nullptr; // by handle: that window may be gone before the popup's last message
    CWnd* m_pControl = nullptr;
    IPopupCtrlEvent* m_pSink = nullptr; // not owned
    HWND m_hOldParent = nullptr;
    bool m_bClosing = false;
    int m_nOpacity = 1;
    UINT_PTR m_nTimer = 0;
    int m_nFadeTime = 0;
    int m_nExtra = 0;
};
