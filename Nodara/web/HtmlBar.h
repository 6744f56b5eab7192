#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/BarDef.h>

/// A page's top or left bar: its background, an optional title and one content item.
class CHtmlBar : public CHtmlPageItem, public virtual CBarDef
{
public:
    CHtmlBar() = default;
    ~CHtmlBar() override = default;

    CString GetHtml(CHtmlExport* pExport) override;
    /// The style sheets of what the last GetHtml wrote.
    virtual CString GetCss() { return m_styleSheet; }
    /// Removes the items generated into the bar's groups for one page.
    virtual void ClearGeneratedItems();
    /// The items lay themselves out; the bar is then at least the minimum height.
    void AutoPositionChildItems() override;

    void SetExplicitWidth(bool bExplicit) { m_bExplicitWidth = bExplicit; }
    bool HasExplicitWidth() const { return m_bExplicitWidth; }
    void SetMinHeight(int nHeight) { m_nMinHeight = nHeight; }
    int GetMinHeight() const { return m_nMinHeight; }

private:
    bool m_bExplicitWidth = false;
    int m_nMinHeight = 0;
    CString m_styleSheet;
};
