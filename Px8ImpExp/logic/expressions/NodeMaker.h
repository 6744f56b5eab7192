#pragma once

class CJInStreamWrapper;
class CPageElement;

namespace express {

class CExpressionInternal;

// What the expression object and the node base have made without knowing the kinds of node:
// the expression factory (ExpressionFactory.cpp) and the parser (Parser.cpp) define these, as
// they alone know every kind.

/// An empty node of the kind the record code names, older codes included; null for any other
/// code.
CExpressionInternal* MakeNode(int code);
/// One node record and the nodes under it. An unknown code, or nesting deeper than a parse
/// could make, fails the read.
CExpressionInternal* ReadNodeRecord(CJInStreamWrapper& in, unsigned short version);
/// The tree of one expression from the text, names resolved on the element's page; the
/// parser's error (0 when none) goes to `error`.
CExpressionInternal* ParseNodes(CPageElement* pElement, const char* pszText, int& error);

} // namespace express
