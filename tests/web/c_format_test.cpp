// The page's vsnprintf writes what the C library's writes, byte for byte
// and in the count it returns: the web build formats with it.
#include "web/c_format.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace cr::web {
namespace {

// The buffer is filled with 0x7f first and returned whole, after the count, so a terminator out of
// place or a byte written past it shows as a difference too. At size 0 only the count is left to
// compare.
std::string ours(std::size_t size, const char* format, ...) {
    std::string buf(size, '\x7f');
    va_list args;
    va_start(args, format);
    const int n = c_vsnprintf(buf.data(), size, format, args);
    va_end(args);
    return std::to_string(n) + ":" + buf;
}

// Must keep the same fill and layout as ours(), or equal output would compare unequal.
std::string libc(std::size_t size, const char* format, ...) {
    std::string buf(size, '\x7f');
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf.data(), size, format, args);
    va_end(args);
    return std::to_string(n) + ":" + buf;
}

// The arguments are evaluated twice, once for each formatter, so they must have no side effects.
#define EXPECT_AS_LIBC(size, ...) EXPECT_EQ(ours(size, __VA_ARGS__), libc(size, __VA_ARGS__)) << #__VA_ARGS__

TEST(CFormat, WritesIntegersAndTextAsTheCLibraryDoes) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
        SCOPED_TRACE(size);
        EXPECT_AS_LIBC(size, "\\u%04x", 0x1fu);  // what the JSON library writes
        EXPECT_AS_LIBC(size, "\\u%04x\\u%04x", 0xd83du, 0xde00u);
        EXPECT_AS_LIBC(size, "<U+%.4X>", 7u);
        EXPECT_AS_LIBC(size, "plain 100%% [%d] [%5d] [%-5d] [%05d] [%+d] [% d] [%.3d]", 42, -42, 42, -42, 0, 7, 5);
        // Zero at precision 0 writes no digits. The lowest long long is written as a subtraction
        // because its magnitude does not fit the type as a literal.
        EXPECT_AS_LIBC(size, "[%u] [%x] [%X] [%#x] [%#o] [%o] [%.0d] [%ld] [%lld] [%zu]", 0u, 255u, 255u, 255u, 8u, 0u,
                       0, -1L, -9223372036854775807LL - 1, std::size_t{12});
        EXPECT_AS_LIBC(size, "[%c] [%s] [%.2s] [%8s] [%-8s|] [%*d] [%-*d] [%.*d]", 'x', "text", "text", "r", "l", 6, 1,
                       6, 1, 4, 3);
        // The arguments are narrowed before printing: 300 becomes 44 as hhd, 70000 becomes 4464 as
        // hd.
        EXPECT_AS_LIBC(size, "[%hhd] [%hd] [%%] [%5%]", 300, 70000);
    }
}

TEST(CFormat, WritesNumbersWithAPointAsTheCLibraryDoes) {
    // Ties and carries are among these: 2.5 under %.0f goes to the even 2, and 999.9996 under %.3f
    // grows a digit to 1000.000.
    for (double v : {0.0,      -0.0,       1.0,  0.5,    1.5,
                     2.5,      0.125,      9.5,  99.5,   999.9996,
                     1e-5,     123456.789, 1e21, 5e-324, 1.7976931348623157e308,
                     0.1,      2.0 / 3,    1e15, 0.0005, 0.00049999,
                     HUGE_VAL, -HUGE_VAL})
        for (const char* format :
             {"%e",   "%.0e", "%.3e",  "%E",  "%f", "%.0f",   "%.1f",     "%.3f",  "%#.0f", "%g",
              "%.0g", "%.3g", "%.17g", "%#g", "%G", "%10.2f", "%-10.2e|", "%+.1f", "% g",   "%010.3f"}) {
            // The macro's message shows only the variable's name, so the format itself is traced
            // here.
            SCOPED_TRACE(format);
            // The largest double under %f takes 316 characters, so here long results are compared
            // cut off, with their full count.
            EXPECT_AS_LIBC(64, format, v);
        }
    EXPECT_AS_LIBC(64, "%f %F %e", std::nan(""), -std::nan(""), std::nan(""));
    std::mt19937_64 random(11);
    for (int i = 0; i < 3000; ++i) {
        const double v = std::bit_cast<double>(random());
        // Random bits reach every exponent; the bound keeps %f short enough that 512 bytes hold
        // all three results uncut.
        if (!std::isfinite(v) || std::fabs(v) > 1e30) continue;
        EXPECT_AS_LIBC(512, "%.*e|%.*f|%.*g", static_cast<int>(i % 20), v, static_cast<int>(i % 12), v,
                       static_cast<int>(i % 18), v);
    }
}

}  // namespace
}  // namespace cr::web
