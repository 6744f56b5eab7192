#pragma once

// Asks what becomes of a finish-to-finish or start-to-finish link into a summary task, which
// summary tasks do not take.

#include <winext/EDialog.h>

class CTaskRelation;

class CResolveLinkToSummaryDlg : public EDialog
{
public:
    enum Choice { RemoveLink = 0, ToFinishToStart = 1, ToStartToStart = 2 };

    explicit CResolveLinkToSummaryDlg(CTaskRelation* pLink = nullptr);

    /// 0 removes, 1 converts to finish-to-start, 2 to start-to-start; closing the dialog in any
    /// other way answers 2 (the cancel code) and keeps the stored choice.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    /// The link's type as its text, empty for a type out of range.
    static CString GetLinkTypeText(int type);

protected:
    void OnOK() override;

private:
    CTaskRelation* m_pLink; // not owned
};
