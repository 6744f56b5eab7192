#pragma once

// _gcvt, which Windows declares in <stdlib.h>.

#pragma GCC visibility push(default)

/// digits significant digits, in fixed form while the value's first digit lies between 10^-1
/// and 10^(digits-1), else as d.ddde+xxx (at least three exponent digits); zeros ending the
/// fraction go, the decimal point stays ("3.", "5.e-002"). buffer must hold digits + 9 bytes.
char* _gcvt(double value, int digits, char* buffer);

#pragma GCC visibility pop
