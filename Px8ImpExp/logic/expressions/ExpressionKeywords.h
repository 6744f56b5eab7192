#pragma once

#include <px8impexp_export.h>

namespace express {

/// The keywords of expressions: operators and function names, with how strongly an infix
/// operator binds. Indexed from 1; the index is the low byte of the record codes, so the order
/// is fixed. Nodes write their text with it, and the parser reads it.
class PX8IMPEXP_EXPORT CExpressionKeywords
{
public:
    static constexpr int kCount = 40;

    /// The keyword of the index, as node texts write it; empty outside 1 to kCount.
    static const char* Text(int index);
    /// How strongly the operator of the index binds (higher first); 0 outside 1 to kCount.
    static int Strength(int index);
};

} // namespace express
