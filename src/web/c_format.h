// C's vsnprintf, written with exact decimal digits (decimal.h): the page's
// program uses it in place of the C library's (whose printf, with its
// long-double arithmetic, is a large part of the download). Flags
// "-0+ #", a width and a precision (either may be "*"), the conversions
// d i u x X o c s p e E f F g G and %, and the length modifiers h hh l ll
// z j t. Numbers with a point are rounded from their exact value, half to
// even, as the C library rounds them.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace cr::web {

int c_vsnprintf(char* buf, std::size_t size, const char* format, va_list args);

}  // namespace cr::web
