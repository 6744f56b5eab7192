#pragma once

#include "web/StorageProxy.h"

#include <afxwin.h>

/// The option page that places branch connections, sounds and text documents on hypertext or
/// on buttons of the exported pages.
class CDialogSelectPlacement : public CDialog, public CStorageProxy
{
public:
    explicit CDialogSelectPlacement(CWnd* pParent = nullptr);

    bool Save(CStorage* pStorage) override;
    bool Load(CStorage* pStorage) override;

    bool m_bPlaceBranchOnText = false;
    bool m_bPlaceSoundOnText = false;
    bool m_bPlaceTextDocOnText = false;

protected:
    // A child page: Enter and Escape belong to the dialog around it.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    CString m_title;
};
