// The page's program reads decimal numbers with its own reader (decimal.h)
// in place of the C library's strtod family, which would bring its
// long-double arithmetic into the download. Every caller in the program (the
// JSON parser and the engine's shortest numbers among them) gets this one.
#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "web/c_format.h"
#include "web/decimal.h"

extern "C" {

double strtod(const char* text, char** end) { return cr::web::read_double(text, end); }
float strtof(const char* text, char** end) { return cr::web::read_float(text, end); }
// No number of the game needs more than a double holds.
long double strtold(const char* text, char** end) { return cr::web::read_double(text, end); }

// The locale's forms, which the C library defines beside them: the game's
// numbers are the same in every locale.
double strtod_l(const char* text, char** end, __locale_struct*) { return strtod(text, end); }
float strtof_l(const char* text, char** end, __locale_struct*) { return strtof(text, end); }
long double strtold_l(const char* text, char** end, __locale_struct*) { return strtold(text, end); }
double __strtod_l(const char* text, char** end, __locale_struct*) { return strtod(text, end); }
float __strtof_l(const char* text, char** end, __locale_struct*) { return strtof(text, end); }
long double __strtold_l(const char* text, char** end, __locale_struct*) { return strtold(text, end); }
}

// snprintf and vsnprintf: the page's own (c_format.h), so that none of
// the C library's printf comes into the download.
extern "C" int vsnprintf(char* buf, std::size_t size, const char* format, va_list args) {
    return cr::web::c_vsnprintf(buf, size, format, args);
}

extern "C" int snprintf(char* buf, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = cr::web::c_vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}

// A page has no environment: the operator's settings come from the ads.json
// built into the program, and no browser sets a CROSSROADS_* variable. The C
// library's getenv would bring in its table of made-up variables and the
// script that fills it.
extern "C" char* getenv(const char*) { return nullptr; }
