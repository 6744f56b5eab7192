#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// A function of two arguments, written as its keyword and the arguments in parentheses.
class PX8IMPEXP_EXPORT CExpPara2Func : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;
    CExpPara2Func(const CExpPara2& other)
        : CExpPara2(other)
    {}

    CStringEx GetExpString() const override;
};

} // namespace express
