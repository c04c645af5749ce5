// Decimal numbers to binary and back, exactly, without the C library's
// printf and strtod: the web build leaves both out (they are a large part of
// its download), and every build writes and reads numbers the same way.
#pragma once

#include <string>

namespace cr::basics {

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
// The same in two steps, for one number at many counts: every digit of its
// exact value (no trailing zeros) and the exponent of the first; then those
// rounded to `count` digits.
void exact_decimal(double value, std::string& digits, int& exponent);
void round_decimal(const std::string& exact, int exponent, int count, std::string& digits, int& out_exponent);

}  // namespace cr::basics
