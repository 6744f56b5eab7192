#pragma once

#include <Pagedefs/PageItemDef.h>

#include <afxstr.h>

class CHtmlExport;

/// A template item as the web export writes it; a plain item writes nothing.
class CHtmlPageItem : public virtual CPageItemDef
{
public:
    CHtmlPageItem() = default;
    ~CHtmlPageItem() override = default;

    virtual CString GetHtml(CHtmlExport* pExport);
    /// A relative path taken from the page's image folder; an absolute one as it is.
    CString ResolveImagePath(const CString& path);
};
