#pragma once

#include <afx.h>

#include <string>

namespace vault::internal {

/// UTF-16 code units of 8-bit text; text that is not valid UTF-8 is taken as Windows-1252.
std::u16string WideFromAnsi(const char* pszText, int nLength);
/// 8-bit text of UTF-16 code units.
CString AnsiFromWide(const char16_t* pszText, int nLength);
/// 8-bit text read from a stream: bytes that are not valid UTF-8 were written as Windows-1252.
CString AnsiFromStored(const char* pBytes, int nLength);

} // namespace vault::internal
