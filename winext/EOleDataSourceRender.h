#pragma once

#include <afxole.h>
#include <winext_export.h>

/// Renders delayed formats of an EOleDataSource on demand.
class WINEXT_EXPORT EOleDataSourceRender
{
public:
    virtual ~EOleDataSourceRender() = default;
    /// *phGlobal is null: set it to a new block (for a format asked for as TYMED_GDI, an
    /// HBITMAP). FALSE: not rendered.
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) { return FALSE; }
};
