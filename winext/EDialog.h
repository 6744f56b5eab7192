#pragma once

#include "NewIconButton.h"

#include <afxdlg.h>
#include <winext_export.h>

#include <memory>

/// A dialog that comes back where the user left it (its entry in the profile section
/// "Dialog Positions"), with an optional help button, background bitmap, control text colour
/// and a tab-page mode in which Ctrl+Tab reaches the parent.
class WINEXT_EXPORT EDialog : public CDialog
{
    DECLARE_DYNAMIC(EDialog)

public:
    /// helpId 0: no help button.
    explicit EDialog(UINT templateId, CWnd* pParent = nullptr, UINT helpId = 0,
                     UINT helpContext = 0);
    ~EDialog() override;

    /// Modeless, from its own template and parent.
    virtual BOOL Create();
    /// From the resource chain; stretch scales it to the client size at the time of the call.
    virtual void SetBkBitmap(UINT bitmapId, bool stretch);
    /// (COLORREF)-1: the framework's text colour.
    virtual void SetColor(COLORREF colour);
    virtual bool IsTabPage();
    virtual void IsTabPage(bool tabPage);
    CString GetEntryName() const { return m_entryName; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    /// The dialog's value in "Dialog Positions"; empty keeps no position.
    virtual void SetEntryName(CString name);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CNewIconButton m_btnHelp;
    std::unique_ptr<CBitmap> m_pBkBitmap;
    bool m_bStretchBk = false;
    COLORREF m_textColor = static_cast<COLORREF>(-1);
    CString m_entryName;
    bool m_bTabPage = false;
    int m_nInitialWidth = 0;
    int m_nInitialHeight = 0;
    UINT m_nHelpId = 0;
    UINT m_nHelpContext = 0;

private:
    UINT m_nTemplateId;
    CWnd* m_pParentWnd;
};
