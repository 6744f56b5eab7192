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
    /// The cell under the point, or the one selected cell for the menu key, shows its menu.
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    /// Edit the selected cell, besides the commands of the map's topics.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// Starts editing the one selected cell.
    virtual void EditCell();

    /// The cell's own value first when one cell is selected, else the selected branches.
    virtual void Delete();
    virtual void InsertPreBranch();
    virtual bool InsertSubBranch();
    virtual bool InsertBranch();

private:
    void EditNewBranch() const;
    CString AddIdeaText() const;
};
