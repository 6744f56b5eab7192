#pragma once

// The borderless picture that stands centred above everything while the program starts. A
// key or a click anywhere closes it, and so does its timer.

#include <afxwin.h>

class CMMSplashScreen : public CWnd
{
public:
    /// durationMs 0: no timer, only a click, a key or HideSplashScreen close it.
    explicit CMMSplashScreen(int durationMs);
    ~CMMSplashScreen() override;

    BOOL Create(bool show);
    static void HideSplashScreen();
    static CMMSplashScreen* GetCurrent() { return s_pCurrent; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    bool HasTimer() const { return m_nTimer != 0; }

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    void Close();

    static CMMSplashScreen* s_pCurrent;
    bool m_bShow = false;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nDuration;
    UINT_PTR m_nTimer = 0;
    CBitmap m_picture;
    bool m_bVisible = false;
};
