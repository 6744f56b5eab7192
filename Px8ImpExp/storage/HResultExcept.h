#pragma once

#include <px8impexp_export.h>
#include <windows.h>

/// Thrown by value by the stream wrappers; record loaders and savers catch it and answer m_hr.
class PX8IMPEXP_EXPORT CHResultExcept
{
public:
    explicit CHResultExcept(HRESULT hr)
        : m_hr(hr)
    {}

    HRESULT m_hr;
};
