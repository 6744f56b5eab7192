#pragma once

#include "EOleDataSourceRender.h"

#include <afxstr.h>
#include <winext_export.h>

/// A data source whose delayed formats a render object draws up.
class WINEXT_EXPORT EOleDataSource : public COleDataSource
{
public:
    EOleDataSource() = default;

    /// Not owned.
    virtual void SetDataRender(EOleDataSourceRender* pRender) { m_pRender = pRender; }
    EOleDataSourceRender* GetDataSource() const { return m_pRender; }

    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override;
    BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) override;

    /// A CF_HDROP block listing the one path, sized for it; the caller owns it. Null for a null
    /// path or when no memory is left.
    static HGLOBAL CreateDropFileHandle(LPCSTR path);

private:
    EOleDataSourceRender* m_pRender = nullptr;
};
