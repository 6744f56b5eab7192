#pragma once

// A top-level owner for the grids under test: it records the grid's notifications and can
// refuse edits, as a dialog or view owning a grid would.

#include "GridCtrl.h"

#include <vector>

namespace gridtest {

struct Notice
{
    int code;
    int row;
    int col;
    CString text;
};

class COwnerWnd : public CWnd
{
public:
    std::vector<Notice> m_notices;
    LRESULT m_beginEditAnswer = 0;
    LRESULT m_endEditAnswer = 0;

    BOOL CreateOwner(int cx = 400, int cy = 300)
    {
        return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr,
                        nullptr);
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pInfo = reinterpret_cast<GV_DISPINFO*>(lParam);
        const int code = static_cast<int>(pInfo->hdr.code);
        m_notices.push_back({code, pInfo->item.row, pInfo->item.col, pInfo->item.strText});
        if (code == static_cast<int>(GVN_BEGINLABELEDIT))
            *pResult = m_beginEditAnswer;
        else if (code == static_cast<int>(GVN_ENDLABELEDIT))
            *pResult = m_endEditAnswer;
        else
            *pResult = 0;
        return TRUE;
    }
};

} // namespace gridtest
