/*
 * Builds a tabbed property panel out of an XML document: each direct child of the root that has a
 * usable "Tab" attribute becomes one row, and rows with the same tab title share one inspector
 * list. The panel holds a counted reference to the document and rebuilds its tabs from it when it
 * is shown or hidden, or receives WM_PROPERTIES_READY. Setting a document alone changes nothing on
 * screen. Entry i of m_tabs always belongs to tab i of the tab control. Edits reported by a list
 * travel on to the target window as WM_PROPERTY_CHANGE.
 */
#include "app/PropertyPageDlg.h"

#include "document/IDocumentApp.h"
#include "states/IMapFrame.h"

#include <Inspector/DefObject.h>
#include <Inspector/InspectorCtrl1.h>

#include <comutil.h>
#include <msxml2.h>

#include <cstdlib>

namespace {

CString PropertyPageAttribute(IXMLDOMNamedNodeMap* pAttributes, const char* pszName, bool* pFound)
{
    // Found is cleared first, so every early return reports the attribute as absent. It lets
    // callers tell a missing attribute from an empty one, as both give an empty string.
    if (pFound)
        *pFound = false;
    IXMLDOMNode* pNode = nullptr;
    // For a missing attribute getNamedItem returns S_FALSE, which FAILED does not catch, hence the
    // extra null test on the node.
    if (!pAttributes || FAILED(pAttributes->getNamedItem(_bstr_t(pszName), &pNode)) || !pNode)
        return CString();
    BSTR text = nullptr;
    CString value;
    // Passing false hands the BSTR to _bstr_t without a copy, and the temporary frees it.
    if (SUCCEEDED(pNode->get_text(&text)) && text)
        value = static_cast<const char*>(_bstr_t(text, false));
    pNode->Release();
    if (pFound)
        *pFound = true;
    return value;
}

int PropertyPageNumber(IXMLDOMNamedNodeMap* pAttributes, const char* pszName, int nDefault)
{
    bool bFound = false;
    const CString text = PropertyPageAttribute(pAttributes, pszName, &bFound);
    // The default stands in only for a missing attribute; one that is present but not a number
    // yields 0.
    return bFound ? std::atoi(text) : nDefault;
}

} // namespace

BEGIN_MESSAGE_MAP(CPropertyPageDlg, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_MESSAGE(CPropertyPageDlg::WM_PROPERTIES_READY, OnPropertiesReady)
ON_MESSAGE(CPropertyPageDlg::WM_LIST_CHANGE, OnListChange)
ON_NOTIFY(TCN_SELCHANGE, 0, OnTabChanged)
END_MESSAGE_MAP()

CPropertyPageDlg::CPropertyPageDlg() = default;

CPropertyPageDlg::~CPropertyPageDlg()
{
    if (m_pDocument)
        m_pDocument->Release();
}

void CPropertyPageDlg::SetPropertiesDocument(IXMLDOMDocument2* pDocument)
{
    // The new reference is taken before the old one is dropped, so setting the same document again
    // cannot destroy it in between.
    if (pDocument)
        pDocument->AddRef();
    if (m_pDocument)
        m_pDocument->Release();
    m_pDocument = pDocument;
}

int CPropertyPageDlg::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The control ID 0 is the one the TCN_SELCHANGE entry in the message map listens for.
    if (!m_tabCtrl.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 500), this, 0))
        return -1;
    // Small tabs, so that a narrow docked panel still shows several titles.
    m_tabFont.CreatePointFont(70, "Verdana");
    m_tabCtrl.SetFont(&m_tabFont);
    m_tabCtrl.SetItemSize(CSize(0, 16));
    return 0;
}

void CPropertyPageDlg::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_tabCtrl.GetSafeHwnd())
        m_tabCtrl.MoveWindow(0, 0, cx, cy);
    PlaceLists();
}

void CPropertyPageDlg::PlaceLists()
{
    if (!m_tabCtrl.GetSafeHwnd())
        return;
    CRect area;
    m_tabCtrl.GetClientRect(&area);
    // Shrinks the tab control's client area to the part below its titles. The control sits at 0,0
    // of this window, so the result also holds in this window's coordinates.
    m_tabCtrl.AdjustRect(FALSE, &area);
    for (auto& tab : m_tabs)
        tab.second->MoveWindow(&area);
}

void CPropertyPageDlg::OnPaint()
{
    // The paint DC is created even when there are tabs, because it validates the window; without
    // it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_tabs.empty()) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
}

void CPropertyPageDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    RebuildTabs();
}

void CPropertyPageDlg::OnDestroy()
{
    RemoveAllTabs();
    CWnd::OnDestroy();
}

LRESULT CPropertyPageDlg::OnPropertiesReady(WPARAM, LPARAM)
{
    RebuildTabs();
    return 0;
}

LRESULT CPropertyPageDlg::OnListChange(WPARAM wParam, LPARAM)
{
    // Sent, not posted, so the target has handled the change before the list's own call returns.
    // With no live target window the change goes nowhere.
    if (m_pTarget && m_pTarget->GetSafeHwnd())
        m_pTarget->SendMessage(WM_PROPERTY_CHANGE, wParam, 0);
    return 0;
}

void CPropertyPageDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowSelectedList();
    if (pResult)
        *pResult = 0;
}

int CPropertyPageDlg::GetSelectedTab() const
{
    return m_tabCtrl.GetSafeHwnd() ? m_tabCtrl.GetCurSel() : -1;
}

void CPropertyPageDlg::ShowSelectedList()
{
    // With no selection this is -1, which matches no index, so every list is hidden.
    const int nSelected = GetSelectedTab();
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        m_tabs[i].second->ShowWindow(i == nSelected ? SW_SHOW : SW_HIDE);
}

// Turns one XML node into a row, or returns null for a node without attributes, without a "Tab",
// marked "Hidden" or of an unknown element name. The tab text comes back through the second
// parameter. On success the row keeps the attribute map; every failure after fetching it must
// release it here.
DefObject* CPropertyPageDlg::CreatePropertyItem(IXMLDOMNode* pElement, CString& tab)
{
    BSTR nodeName = nullptr;
    if (!pElement || FAILED(pElement->get_nodeName(&nodeName)) || !nodeName)
        return nullptr;
    const CString element = static_cast<const char*>(_bstr_t(nodeName, false));
    IXMLDOMNamedNodeMap* pAttributes = nullptr;
    if (FAILED(pElement->get_attributes(&pAttributes)) || !pAttributes)
        return nullptr;
    bool bTab = false;
    tab = PropertyPageAttribute(pAttributes, "Tab", &bTab);
    if (!bTab || tab == "Hidden") {
        pAttributes->Release();
        return nullptr;
    }
    const CString name = PropertyPageAttribute(pAttributes, "Name", nullptr);
    const CString value = PropertyPageAttribute(pAttributes, "Value", nullptr);
    DefObject* pRow = nullptr;
    if (element == "FontFace") {
        auto* pCombo = new DefCombo;
        pCombo->value = value;
        if (const auto* pFrame = IMapFrame::Of(AfxGetMainWnd()))
            for (int i = 0; i < pFrame->GetFontNameCount(); ++i)
                pCombo->choices.Add(pFrame->GetFontName(i));
        pRow = pCombo;
    } else if (element == "FontSize") {
        auto* pCombo = new DefCombo;
        pCombo->value = value;
        for (const char* pszSize : {"6", "8", "10", "12", "14", "16", "24", "48"})
            pCombo->choices.Add(pszSize);
        pRow = pCombo;
    } else if (element == "Edit") {
        auto* pEdit = new DefEdit;
        // Only the first line of a multi-line value is shown, and the row is then read-only. For
        // "ab\r\ncd" the line feed is at 3, the carriage return moves the break to 2, and "ab"
        // remains.
        int nBreak = value.Find('\n');
        if (nBreak >= 0 && nBreak > 0 && value[nBreak - 1] == '\r')
            --nBreak;
        pEdit->editable = nBreak < 0;
        pEdit->value = nBreak < 0 ? value : value.Left(nBreak);
        pEdit->minimum = PropertyPageNumber(pAttributes, "MinLength", 0);
        pEdit->maximum = PropertyPageNumber(pAttributes, "MaxLength", 255);
        pEdit->numbersOnly = PropertyPageNumber(pAttributes, "ValidInputs", 0) == 1;
        pRow = pEdit;
    } else if (element == "Color") {
        auto* pColor = new DefColor;
        pColor->color = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
        pColor->defaultColor = static_cast<DWORD>(
            std::strtoul(PropertyPageAttribute(pAttributes, "DefaultValue", nullptr), nullptr, 10));
        bool bAllow = false;
        const CString allow = PropertyPageAttribute(pAttributes, "AllowTrans", &bAllow);
        // Transparency is allowed unless the attribute is present with something other than "1".
        pColor->allowTransparency = !bAllow || allow == "1";
        pRow = pColor;
    } else if (element == "CheckBox") {
        auto* pCheck = new DefCheck;
        pCheck->checked = value == "1";
        pRow = pCheck;
    } else if (element == "Browse") {
        auto* pBrowse = new DefBrowse;
        pBrowse->path = value;
        bool bFilter = false;
        pBrowse->filter = PropertyPageAttribute(pAttributes, "Extensions", &bFilter);
        if (!bFilter)
            pBrowse->filter = "All Files (*.*)|*.*||";
        pRow = pBrowse;
    } else if (element == "Font") {
        auto* pFont = new DefFont;
        pFont->font.SetFontInfo(value);
        pFont->defaultFont.SetFontInfo(PropertyPageAttribute(pAttributes, "DefaultValue", nullptr));
        pRow = pFont;
    } else if (element == "ComboBox") {
        auto* pCombo = new DefCombo;
        pCombo->value = value;
        const CString list = PropertyPageAttribute(pAttributes, "ChoseList", nullptr);
        if (!list.IsEmpty()) {
            // Splits at tab characters: "A\tB\tC" adds A and B in the loop, and the rest after the
            // last tab, C, below it. A list without tabs is a single choice.
            int nStart = 0;
            for (int nTab = list.Find('\t'); nTab >= 0; nTab = list.Find('\t', nStart)) {
                pCombo->choices.Add(list.Mid(nStart, nTab - nStart));
                nStart = nTab + 1;
            }
            pCombo->choices.Add(list.Mid(nStart));
        }
        pRow = pCombo;
    }
    if (!pRow) {
        pAttributes->Release();
        return nullptr;
    }
    pRow->name = name;
    pRow->attributes = pAttributes; // the row owns this reference
    return pRow;
}

void CPropertyPageDlg::RemoveAllTabs()
{
    // Row objects are deleted through their indexes, so this has to come before the items are
    // emptied and the window destroyed.
    for (auto& tab : m_tabs) {
        CInspectorCtrl1* pList = tab.second.get();
        if (pList->GetSafeHwnd()) {
            for (int i = 0; i < pList->GetItemCount(); ++i)
                pList->DeleteItemObject(i);
            pList->DeleteAllItems();
            pList->DestroyWindow();
        }
    }
    if (m_tabCtrl.GetSafeHwnd())
        m_tabCtrl.DeleteAllItems();
    m_tabs.clear();
}

// Returns false only when there is no document or no window; a document that yields no rows still
// counts as rebuilt.
bool CPropertyPageDlg::RebuildTabs()
{
    if (!m_pDocument || !GetSafeHwnd()) {
        RemoveAllTabs();
        Invalidate();
        return false;
    }
    m_tabCtrl.ShowWindow(SW_HIDE);
    // The selection is remembered by title, before the lists go, since the same tab may come back
    // at another position.
    const int nSelected = GetSelectedTab();
    const CString selectedTitle =
        nSelected >= 0 && nSelected < GetTabCount() ? m_tabs[nSelected].first : CString();
    RemoveAllTabs();
    IXMLDOMElement* pRoot = nullptr;
    if (FAILED(m_pDocument->get_documentElement(&pRoot)) || !pRoot) {
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return true;
    }
    IXMLDOMNode* pChild = nullptr;
    pRoot->get_firstChild(&pChild);
    pRoot->Release();
    while (pChild) {
        CString tab;
        DefObject* pRow = CreatePropertyItem(pChild, tab);
        // A tab text starting with a nonzero number is replaced by the string loaded for that ID;
        // "General" parses to 0 and stays. This precedes the lookup below, so rows are grouped by
        // the final title.
        if (const unsigned int nTitle = static_cast<unsigned int>(std::strtoul(tab, nullptr, 10)))
            tab = LoadDocumentString(nTitle);
        if (pRow) {
            CInspectorCtrl1* pList = nullptr;
            for (auto& entry : m_tabs)
                if (entry.first == tab)
                    pList = entry.second.get();
            if (!pList) {
                auto pNew = std::make_unique<CInspectorCtrl1>();
                // Column widths are stored per tab title, under the title plus "_1" and "_2", with
                // 100 as the default.
                const int nFirst = AfxGetApp() ? static_cast<int>(AfxGetApp()->GetProfileInt(
                                       "Options\\Inspector", tab + "_1", 100))
                                               : 100;
                const int nSecond = AfxGetApp() ? static_cast<int>(AfxGetApp()->GetProfileInt(
                                        "Options\\Inspector", tab + "_2", 100))
                                                : 100;
                pNew->SetColumnWidths(nFirst, nSecond);
                pNew->Create(this, CRect(0, 0, nFirst + nSecond, 100), this, 0);
                pNew->ShowWindow(SW_HIDE);
                // Inserted at the current count, before m_tabs grows, which keeps both in the same
                // order.
                m_tabCtrl.InsertItem(GetTabCount(), tab);
                pList = pNew.get();
                m_tabs.emplace_back(tab, std::move(pNew));
            }
            pList->InsetObjectItem(pRow);
        }
        // The sibling is fetched before the child is released. It starts as null, so the loop ends
        // after the last child or a failed call.
        IXMLDOMNode* pNext = nullptr;
        pChild->get_nextSibling(&pNext);
        pChild->Release();
        pChild = pNext;
    }
    if (!m_tabs.empty()) {
        // Falls back to the first tab when the remembered title no longer exists.
        int nSelect = 0;
        for (int i = 0; i < GetTabCount(); ++i)
            if (m_tabs[i].first == selectedTitle)
                nSelect = i;
        // SetCurSel sends no TCN_SELCHANGE, so the matching list has to be shown explicitly below.
        m_tabCtrl.SetCurSel(nSelect);
        PlaceLists();
        ShowSelectedList();
        m_tabCtrl.ShowWindow(SW_SHOW);
    }
    Invalidate();
    return true;
}
