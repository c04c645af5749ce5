// Decimal numbers to binary and back, exactly: the page's strtod and the
// digits of its printf (numbers.cpp, c_format.h). Only the web build uses it;
// the others read and write numbers with their C++ library's.
#pragma once

#include <string>

namespace cr::web {

// Reads a number as strtod does: leading white space, a sign, decimal digits
// with a point and an exponent, or "inf", "infinity" and "nan" in any case;
// the nearest double (the even one of two as near). `end`, when given, is
// set past what was read, or to `text` when no number starts there.
// Hexadecimal numbers are not read: "0x1p3" reads as 0, up to the "x".
double read_double(const char* text, char** end);
// The same, to the nearest float.
float read_float(const char* text, char** end);

// The first `count` significant decimal digits (at least 1) of a finite,
// positive number, rounded half to even from its exact value, and the
// exponent of the first digit: what printf's "%.*e" gives for precision
// count - 1 (0.25 at 1 digit is "2" and exponent -1).
void decimal_digits(double value, int count, std::string& digits, int& exponent);
// Every digit of its exact value (no trailing zeros) and the exponent of
// the first.
void exact_decimal(double value, std::string& digits, int& exponent);

}  // namespace cr::web
