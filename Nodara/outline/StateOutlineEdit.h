#pragma once

#include "states/StateEditNodes.h"

/// The outline's keys and commands that insert, delete and rename branches: Enter adds a
/// branch below, Insert a first sub-branch, Shift+Enter a parent branch, Delete clears a
/// cell's value or deletes the branches, Ctrl+Left and Ctrl+Right collapse and expand. A new
/// branch is renamed in place at once.
class CStateOutlineEdit : public CStateEditNodes
{
public:
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    /// The cell's own value first when one cell is selected, else the selected branches.
    virtual void Delete();
    virtual void InsertPreBranch();
    virtual bool InsertSubBranch();
    virtual bool InsertBranch();

private:
    void EditNewBranch() const;
    CString AddIdeaText() const;
};
