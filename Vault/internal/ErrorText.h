#pragma once

#include <afx.h>

namespace vault::internal {

/// The reason the exception being handled carries, for the kinds that reading and writing a
/// map can meet: no memory, a standard library failure, a DOM failure or a framework
/// exception (which is deleted). Any other kind is a fault of the program and goes on to the
/// caller. Only inside a catch block.
CString DescribeCurrentException();

/// `pszWhat` followed by the system's text for the error number `nError`.
CString DescribeSystemError(const char* pszWhat, int nError);

} // namespace vault::internal
