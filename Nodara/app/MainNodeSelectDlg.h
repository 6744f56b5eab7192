#pragma once

#include "web/DialogRootPick.h"

#include <afxwin.h>

class CBaseNode;
class CNode;

/// "Select Map to Export": the main node an export starts from, for maps of several.
class CMainNodeSelectDlg : public CDialog
{
public:
    CMainNodeSelectDlg(CWnd* pParent, CBaseNode* pDocumentNode);

    /// The node picked before OK; null without a choice.
    CNode* GetSelectedNode() const { return m_picker.GetSelectedRoot(); }
    CDialogRootPick& GetPicker() { return m_picker; }

    /// The node an export starts from: the only main node, or the one picked in this dialog
    /// when there are several; null when none is picked or the dialog is cancelled.
    static CNode* ChooseExportNode(CWnd* pParent, CBaseNode* pDocumentNode);

protected:
    BOOL OnInitDialog() override;

private:
    CDialogRootPick m_picker;
    CBaseNode* m_pDocumentNode;
};
