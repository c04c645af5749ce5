/*
 * Formats printf-style text into a bounded buffer, doing the number layout itself. c_vsnprintf
 * walks the format, takes arguments in the order the conversions name them, and builds each result
 * as a body whose first sign_len characters are its sign and prefix. pad then writes the body
 * through Out, filled to the width. Floating values go through with_point, which expects a
 * magnitude, since the caller has already written the sign.
 */
#include "web/c_format.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "web/decimal.h"

namespace cr::web {

namespace {

// Counts every character but stores only those that leave room for the terminator. With size 4,
// "hello" stores "hel" while n reaches 5. With size 0 nothing is stored, so buf is not touched.
struct Out {
    char* buf;
    std::size_t size;
    std::size_t n = 0;
    void put(char c) {
        if (n + 1 < size) buf[n] = c;
        ++n;
    }
    void put(const char* s, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) put(s[i]);
    }
};

// Zeros go between the sign or prefix and the digits: -3.14 in width 8 becomes -0003.14, not
// 000-3.14. Left alignment overrides zero filling, and a body wider than the width is written
// whole.
void pad(Out& out, const std::string& body, int width, bool left, bool zeros, std::size_t sign_len) {
    const int fill = width - static_cast<int>(body.size());
    if (fill > 0 && !left && zeros) {
        out.put(body.data(), sign_len);
        for (int i = 0; i < fill; ++i) out.put('0');
        out.put(body.data() + sign_len, body.size() - sign_len);
        return;
    }
    if (fill > 0 && !left)
        for (int i = 0; i < fill; ++i) out.put(' ');
    out.put(body.data(), body.size());
    if (fill > 0 && left)
        for (int i = 0; i < fill; ++i) out.put(' ');
}

// value's digits with a point: %e (exp), %f (fixed) or %g.
std::string with_point(double value, char conv, int precision, bool alt) {
    if (std::isnan(value)) return (conv >= 'a') ? "nan" : "NAN";
    if (std::isinf(value)) return (conv >= 'a') ? "inf" : "INF";
    const char lower = static_cast<char>(conv | 0x20);
    std::string digits;
    int exponent = 0;
    if (lower == 'g') {
        const int p = precision == 0 ? 1 : precision;
        if (value != 0) decimal_digits(value, p, digits, exponent);
        // The exponent picks the form. With p = 6, 1000000 has exponent 6 and goes to the e form,
        // while 0.0001 has exponent -4 and stays fixed.
        if (value != 0 && (exponent < -4 || exponent >= p)) {
            lower == conv ? conv = 'e' : conv = 'E';
            precision = p - 1;
        } else {
            conv = 'f';
            // Leaves p significant digits in all: 12.5 with p = 6 has exponent 1, so 4 places give
            // 12.5000, trimmed below to 12.5. The exponent is under p here, so this cannot go
            // negative.
            precision = p - 1 - (value != 0 ? exponent : 0);
        }
        std::string s = with_point(value, conv, precision, alt);
        if (!alt && s.find('.') != std::string::npos) {  // %g drops trailing zeros
            // The exponent is set aside before trimming, or the zeros of e+10 would be taken for
            // trailing ones.
            const std::size_t e = s.find_first_of("eE");
            std::string mantissa = s.substr(0, e), rest = e == std::string::npos ? "" : s.substr(e);
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
            s = mantissa + rest;
        }
        return s;
    }
    std::string s;
    if (lower == 'e') {
        if (value != 0) decimal_digits(value, precision + 1, digits, exponent);
        else digits.assign(static_cast<std::size_t>(precision + 1), '0');
        s += digits[0];
        if (precision > 0 || alt) s += '.';
        s.append(digits, 1);
        s += conv;
        s += exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits: e+05, but e+100.
        if (e < 10) s += '0';
        s += std::to_string(e);
        return s;
    }
    // %f: every place from the highest (or the units) down to `precision`
    // places after the point, rounded half to even at the last.
    std::string exact;
    int top = 0;
    if (value != 0) exact_decimal(value, exact, top);
    // Places outside the exact digits read as 0, which supplies the leading zero of 0.5, the zeros
    // after a short fraction, and all of a zero value.
    const auto digit_at = [&](int place) {  // the exact digit at 10^place
        const int i = top - place;
        return value != 0 && i >= 0 && i < static_cast<int>(exact.size()) ? exact[static_cast<std::size_t>(i)] : '0';
    };
    std::string kept;
    for (int place = top > 0 ? top : 0; place >= -precision; --place) kept += digit_at(place);
    const char next = digit_at(-precision - 1);
    bool more = false;
    // Starts just past the digit held in next. Anything nonzero there puts the value above the
    // halfway point, so a 5 is no longer a tie. For very small values the index can begin below 0,
    // hence the check inside.
    for (int i = top + precision + 2; i < static_cast<int>(exact.size()); ++i)
        if (i >= 0 && exact[static_cast<std::size_t>(i)] != '0') more = true;
    // On an exact tie the last kept digit decides: at precision 0, 2.5 keeps its even 2, while 3.5
    // has an odd 3 and becomes 4.
    if (next > '5' || (next == '5' && (more || (kept.back() - '0') % 2 == 1))) {
        // The carry turns trailing nines to zeros and raises the digit before them. If all were
        // nines a new leading 1 is needed: 9.5 at precision 0 keeps 9, which becomes 10.
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
        else ++kept[i - 1];
    }
    // Counted from the right end, so a digit added by the carry falls in the whole part.
    const std::size_t whole = kept.size() - static_cast<std::size_t>(precision);
    s.append(kept, 0, whole);
    if (precision > 0 || alt) s += '.';
    s.append(kept, whole);
    return s;
}

}  // namespace

// Returns the length of the full text even when the buffer cut it short, so a result of size or
// more tells the caller that it did not fit.
int c_vsnprintf(char* buf, std::size_t size, const char* format, va_list args) {
    Out out{buf, size};
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        bool left = false, zeros = false, plus = false, space = false, alt = false;
        for (++p;; ++p) {
            if (*p == '-') left = true;
            else if (*p == '0') zeros = true;
            else if (*p == '+') plus = true;
            else if (*p == ' ') space = true;
            else if (*p == '#') alt = true;
            else break;
        }
        int width = 0, precision = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            // A negative width from the arguments means left alignment in its absolute value.
            if (width < 0) {
                left = true;
                width = -width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            // A point with no digits after it means precision 0, not the default.
            precision = 0;
            if (*p == '*') {
                // A negative value here acts as no precision given: 6 places for floating values,
                // no limit for strings.
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            }
        }
        int longs = 0, shorts = 0;
        bool wide = false;
        for (;; ++p) {
            if (*p == 'l') ++longs;
            else if (*p == 'h') ++shorts;
            else if (*p == 'z' || *p == 'j' || *p == 't') wide = true;
            else break;
        }
        const char conv = *p;
        // The format ended inside a conversion: what was read of it is dropped and the text ends
        // here.
        if (!conv) break;
        std::string body;
        std::size_t sign_len = 0;
        switch (conv) {
            case '%': out.put('%'); continue;
            case 'c': body = static_cast<char>(va_arg(args, int)); break;
            case 's': {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                std::size_t len = 0;
                while (s[len] && (precision < 0 || len < static_cast<std::size_t>(precision))) ++len;
                body.assign(s, len);
                zeros = false;
                break;
            }
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
            case 'p': {
                unsigned long long v = 0;
                bool negative = false;
                if (conv == 'p') {
                    v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
                    alt = true;
                } else if (conv == 'd' || conv == 'i') {
                    long long s = longs >= 2 || wide ? va_arg(args, long long)
                                  : longs == 1       ? va_arg(args, long)
                                                     : va_arg(args, int);
                    // Arguments shorter than int arrive promoted to int, so they are cut back to
                    // the width the format names.
                    if (shorts == 1) s = static_cast<short>(s);
                    if (shorts >= 2) s = static_cast<signed char>(s);
                    negative = s < 0;
                    // Negated as unsigned, because the lowest long long has no positive
                    // counterpart in its own type.
                    v = negative ? 0ull - static_cast<unsigned long long>(s) : static_cast<unsigned long long>(s);
                } else {
                    v = longs >= 2 || wide ? va_arg(args, unsigned long long)
                        : longs == 1       ? va_arg(args, unsigned long)
                                           : va_arg(args, unsigned);
                    if (shorts == 1) v = static_cast<unsigned short>(v);
                    if (shorts >= 2) v = static_cast<unsigned char>(v);
                }
                const unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
                const char* numerals = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
                std::string digits;  // last digit first, then turned round
                for (; v; v /= base) digits += numerals[v % base];
                // The loop gives no digits for zero, so one is added here. With an explicit
                // precision of 0 a zero prints no digits.
                if (precision < 0 && digits.empty()) digits += '0';
                while (precision >= 0 && static_cast<int>(digits.size()) < precision) digits += '0';
                if (alt && base == 8 && digits.back() != '0') digits += '0';
                digits.assign(digits.rbegin(), digits.rend());
                // An explicit precision already sets the count of digits, so the rest of the width
                // is filled with spaces.
                if (precision >= 0) zeros = false;
                if (negative) body += '-';
                else if (plus && base == 10 && conv != 'u') body += '+';
                else if (space && base == 10 && conv != 'u') body += ' ';
                if (alt && base == 16 && !digits.empty() && digits != "0") body += conv == 'X' ? "0X" : "0x";
                sign_len = body.size();
                body += digits;
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G': {
                const double v = longs ? static_cast<double>(va_arg(args, double)) : va_arg(args, double);
                // Taken from the sign bit rather than by comparing with 0, so negative zero keeps
                // its minus.
                const bool negative = std::signbit(v);
                if (negative || plus || space) body += negative ? '-' : plus ? '+' : ' ';
                sign_len = body.size();
                body += with_point(std::fabs(v), conv, precision < 0 ? 6 : precision, alt);
                // Infinity and NaN are words, so they are padded with spaces.
                if (!std::isfinite(v)) zeros = false;
                break;
            }
            // No argument is taken, and any flags, width or precision read before it are left out.
            default:  // not a conversion: written as it stands
                out.put('%');
                out.put(conv);
                continue;
        }
        pad(out, body, width, left, zeros, sign_len);
    }
    if (size) buf[out.n < size ? out.n : size - 1] = '\0';
    return static_cast<int>(out.n);
}

}  // namespace cr::web
