#pragma once

#include "StringEx.h"

#include <px8impexp_export.h>

/// A keyword list written as one text, the keywords separated by ';' as written.
class PX8IMPEXP_EXPORT CKeyword : public CStringEx
{
public:
    using CStringEx::CStringEx;
    using CStringEx::operator=;

    virtual int GetKeywordCount() const;
    /// "" past the last keyword.
    virtual CStringEx GetKeyword(int index) const;
};
