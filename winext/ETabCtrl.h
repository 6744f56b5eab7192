#pragma once

#include <afxcmn.h>
#include <afxcoll.h>
#include <winext_export.h>

#include <memory>
#include <vector>

/// A tab control that owns one page window per tab (siblings laid over its display area), shows
/// the selected tab's page, switches with Ctrl+Tab and can show the tab texts as tooltips.
class WINEXT_EXPORT ETabCtrl : public CTabCtrl
{
public:
    ETabCtrl();
    ~ETabCtrl() override;

    /// Null for an index out of range.
    virtual HWND GetTabHWnd(int index);
    /// The new tab's index or -1; param is not kept. The first page becomes current at once.
    virtual int InsertTab(int index, const char* text, int image, long param, HWND page);
    virtual void UpdateSelection();
    /// Deletes the tabs and destroys every page.
    virtual void DeleteTabWindows();
    virtual void UpdateTabSizes();
    virtual void UpdateToolTips();
    /// Before the first tab: the tabs then carry images only and show their texts as tooltips.
    virtual void UseToolTips(bool use);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    bool HasTabWnds() const { return !m_pages.empty(); }

    afx_msg BOOL OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_current = nullptr;
    std::vector<HWND> m_pages;
    bool m_bToolTipTexts = false;
    CStringArray m_tipTexts;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
