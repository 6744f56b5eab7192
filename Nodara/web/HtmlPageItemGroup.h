#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/PageItemGroupDef.h>

/// The links or buttons the export generated into a template group, sharing one style.
class CHtmlPageItemGroup : public CPageItemGroupDef, public CHtmlPageItem
{
public:
    CHtmlPageItemGroup() = default;
    ~CHtmlPageItemGroup() override = default;

    /// Removes the items generated for one page, so the next starts from the template's.
    virtual void ClearGeneratedItems();
    virtual CString GetCss() { return m_styleSheet; }
    /// Where the group's items are drawn relative to where the group placed them.
    virtual CPoint GetItemOffset();
    CString GetHtml(CHtmlExport* pExport) override;

private:
    CString m_styleSheet;
};
