#pragma once

#include "outline/StateFilter.h"

/// The filter of a time line: a line with a single main topic counts as unfiltered while it
/// shows that topic's branches, and Remove Filter returns to it.
class CStateFilterTimeLine : public CStateFilter
{
public:
    CStateFilterTimeLine() = default;
    ~CStateFilterTimeLine() override = default;

    /// Only Filter is taken from the window; Remove Filter goes the command route.
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    CBaseNode* GetUnfilteredRoot() override;
    bool CanFilter() override;
    bool IsFiltered() override;
    bool SetFilter(CBaseNode* pNode) override;

    /// More than one main topic; with `bWithTime`, more than one with time information.
    virtual bool HasSeveralMainNodes(bool bWithTime);
};
