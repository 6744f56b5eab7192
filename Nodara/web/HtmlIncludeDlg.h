#pragma once

#include "web/StorageProxy.h"

#include <afxwin.h>

class CBaseNode;
class CHtmlExport;

/// The page "Select Objects": which kinds of attached objects the export carries, and whether
/// its pages get a Home and a Site Map button, the "You are here" row and the logo. A kind
/// switched on or off is pushed into the layouts of every page below the root when the page is
/// hidden; the owner's OK writes every choice into the export.
class CHtmlIncludeDlg : public CDialog, public CStorageProxy
{
public:
    CHtmlIncludeDlg(CWnd* pParent, CHtmlExport* pExport);

    /// The object boxes from the export's settings.
    void InitFromExport();
    void ApplyToExport();

    bool Save(CStorage* pStorage) override;
    bool Load(CStorage* pStorage) override;

    /// One object kind: its box, its class and the export's setting.
    struct Kind
    {
        int nControl;
        const char* className;
        const char* key;
        bool CHtmlExport::*setting;
        void (CHtmlExport::*setter)(bool); // null: written directly
    };
    static constexpr int kKindCount = 13;
    /// The kinds in the order they are pushed and written.
    static const Kind kKinds[kKindCount];

    bool m_bIncludeHome = true;
    bool m_bIncludeSiteMap = true;
    bool m_bIncludeWhereAmILocator = true;
    bool m_bIncludeTVLogo = true;
    bool m_kinds[kKindCount] = {true, true, true, true, true, true, true,
                                true, true, true, true, true, true};

protected:
    BOOL OnInitDialog() override;
    // A child page: Enter and Escape belong to the dialog around it.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    void ShowFlags();
    void TakeFlags();
    /// Includes or excludes the objects of `className` in the layout of every page below the
    /// root, parents before children.
    void PushKind(CBaseNode* pNode, const CString& className, bool bInclude);

    CHtmlExport* m_pExport;
    CBaseNode* m_pRootNode;
    CString m_title;
};
