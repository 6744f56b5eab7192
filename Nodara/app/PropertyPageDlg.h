#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <utility>
#include <vector>

class CInspectorCtrl1;
struct DefObject;
struct IXMLDOMDocument2;
struct IXMLDOMNode;

/// The properties panel: the merged properties of the selection as one property list per tab.
/// A changed value goes to the target view, which applies it to the selection.
class CPropertyPageDlg : public CWnd
{
public:
    static constexpr UINT WM_PROPERTY_CHANGE = 0x8000 + 409;
    static constexpr UINT WM_LIST_CHANGE = 0x8000 + 411;
    static constexpr UINT WM_PROPERTIES_READY = 0x8000 + 412;

    CPropertyPageDlg();
    ~CPropertyPageDlg() override;

    void SetTarget(CWnd* pTarget) { m_pTarget = pTarget; }
    CWnd* GetTarget() const { return m_pTarget; }
    /// Takes a reference of its own; null empties the panel at the next rebuild.
    void SetPropertiesDocument(IXMLDOMDocument2* pDocument);
    IXMLDOMDocument2* GetPropertiesDocument() const { return m_pDocument; }

    /// Makes the tabs and rows anew; false without a document (the panel is then empty).
    bool RebuildTabs();
    void RemoveAllTabs();
    /// A row for the descriptor element, or null for one not shown; `tab` gets its "Tab".
    static DefObject* CreatePropertyItem(IXMLDOMNode* pElement, CString& tab);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    CString GetTabTitle(int nTab) const { return m_tabs[nTab].first; }
    CInspectorCtrl1* GetTabList(int nTab) const { return m_tabs[nTab].second.get(); }
    int GetSelectedTab() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnPropertiesReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelectedList();
    void PlaceLists();

    CWnd* m_pTarget = nullptr;
    IXMLDOMDocument2* m_pDocument = nullptr; // one reference owned
    CTabCtrl m_tabCtrl;
    CFont m_tabFont;
    std::vector<std::pair<CString, std::unique_ptr<CInspectorCtrl1>>> m_tabs;
};
