#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/TextDef.h>

/// A template text as one absolutely placed division; links and buttons take their labels
/// from its fitted text.
class CHtmlText : public CHtmlPageItem, public virtual CTextDef
{
public:
    CHtmlText() = default;
    ~CHtmlText() override = default;

    /// The export is not asked.
    CString GetHtml(CHtmlExport* pExport) override;
    virtual void DeleteItem();
    /// The text, cut with "..." until it fits the item's width less both margins.
    CString GetFittedText();
};
