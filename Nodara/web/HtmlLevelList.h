#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/LevelListDef.h>

/// The links of a level list, one style per level.
class CHtmlLevelList : public CLevelListDef, public CHtmlPageItem
{
public:
    CHtmlLevelList() = default;
    ~CHtmlLevelList() override = default;

    CString GetHtml(CHtmlExport* pExport) override;
    virtual void SetStyleName(const CString& name) { m_styleName = name; }
    virtual CString GetCss() { return m_styleSheet; }
    virtual CPoint GetItemOffset() { return CPoint(0, 0); }

private:
    CString m_styleName; // set by the bar; the list names its levels itself
    CString m_styleSheet;
};
