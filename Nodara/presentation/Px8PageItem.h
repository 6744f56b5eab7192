#pragma once

#include <afxstr.h>

class CPage;
class CPx8Export;

/// A template item that can put itself onto a presentation page. Each new layout object goes
/// in after the object named by `lastObjectName`, which then names the new object, so a
/// page's template objects stack up in the order they were made.
class CPx8PageItem
{
public:
    virtual ~CPx8PageItem() = default;
    /// Always true: what cannot be made is left out and the next item follows.
    virtual bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) = 0;
    /// Removes what the export made in the item for one page, so the template is clean for the
    /// next.
    virtual void DeleteCreatedItems() = 0;
};
