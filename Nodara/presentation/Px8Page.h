#pragma once

#include <Pagedefs/PageDef.h>

#include <afxstr.h>

class CPage;
class CPx8Export;

/// A template page written onto a presentation page: the content area's colour and
/// background picture, then the top and the left bar with what they hold.
class CPx8Page : public CPageDef
{
public:
    CPx8Page() = default;
    ~CPx8Page() override = default;

    virtual bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName);
    virtual void DeleteCreatedItems();
};
