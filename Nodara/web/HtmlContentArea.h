#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/ContentAreaDef.h>

/// The part of a page that shows the node's own objects, laid out by the node's page
/// container, under an optional locator of links to the pages above it.
class CHtmlContentArea : public CHtmlPageItem, public CContentAreaDef
{
public:
    CHtmlContentArea() = default;
    ~CHtmlContentArea() override = default;

    /// Also gives the export its flattening colour and the container its link class.
    CString GetHtml(CHtmlExport* pExport) override;
    virtual CString GetCss() { return m_styleSheet; }

private:
    CString m_styleSheet;
};
