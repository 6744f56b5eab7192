#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

class CJInStreamWrapper;

/// Makes the nodes of stored expression trees by their records' type codes. The one place that
/// knows every kind of node, so that neither the node base nor the expression object includes
/// them: the expression object and the node base ask for nodes through NodeMaker.h.
class PX8IMPEXP_EXPORT CExpressionFactory
{
public:
    /// An empty node of the kind the record code names, older codes included; null for any
    /// other code.
    static express::CExpressionInternal* Create(int code);
    /// One node record and the nodes under it. An unknown code, or nesting deeper than a parse
    /// could make, fails the read.
    static express::CExpressionInternal* Load(CJInStreamWrapper& in, unsigned short version);
};
