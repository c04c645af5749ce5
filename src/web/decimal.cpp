#include "web/decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace cr::web {

namespace {

// A non-negative integer of any size, little end first: only what exact
// conversion needs.
class Big {
public:
    explicit Big(std::uint64_t v = 0) {
        for (; v; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
    }
    bool zero() const { return limbs_.empty(); }
    int bits() const {
        return limbs_.empty() ? 0 : static_cast<int>(32 * (limbs_.size() - 1) + std::bit_width(limbs_.back()));
    }
    void mul(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (auto& x : limbs_) {
            const std::uint64_t t = std::uint64_t{x} * m + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void add(std::uint32_t a) {
        std::uint64_t carry = a;
        for (std::size_t i = 0; carry && i < limbs_.size(); ++i) {
            const std::uint64_t t = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Times base to the n, in steps that stay inside 32 bits.
    void mul_pow(std::uint32_t base, int n) {
        std::uint32_t step = 1;
        int k = 0;
        while (std::uint64_t{step} * base <= 0xFFFFFFFFu) {
            step *= base;
            ++k;
        }
        for (; n >= k; n -= k) mul(step);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= base;
        if (rest != 1) mul(rest);
    }
    void shl(int n) {
        if (zero() || n <= 0) return;
        const auto words = static_cast<std::size_t>(n / 32);
        const int bits = n % 32;
        if (bits) {
            std::uint32_t carry = 0;
            for (auto& x : limbs_) {
                const std::uint32_t next = x >> (32 - bits);
                x = (x << bits) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), words, 0);
    }
    void shr1() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            limbs_[i] >>= 1;
            if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
        }
        trim();
    }
    // The remainder of a division by d, leaving the quotient.
    std::uint32_t divmod(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t cur = (rem << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        trim();
        return static_cast<std::uint32_t>(rem);
    }
    friend int compare(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }
    void sub(const Big& b) {  // *this >= b
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? std::int64_t{b.limbs_[i]} : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += std::int64_t{1} << 32;
            limbs_[i] = static_cast<std::uint32_t>(t);
        }
        trim();
    }
    std::string decimal() const {
        if (zero()) return "0";
        Big n = *this;
        std::string out;
        while (!n.zero()) {
            std::uint32_t chunk = n.divmod(1000000000u);
            for (int i = 0; i < 9; ++i, chunk /= 10) out += static_cast<char>('0' + chunk % 10);
        }
        while (out.size() > 1 && out.back() == '0') out.pop_back();  // the leading zeros of the last chunk
        return {out.rbegin(), out.rend()};
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

bool starts_with_word(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if ((*p | 0x20) != *word) return false;
    return true;
}

// The shape of a binary type: its significant bits, its smallest step
// (2^min_lsb), and the powers of ten past which every number is infinite or 0.
struct Binary {
    int precision, min_lsb, max_exp10, min_exp10;
    double largest;
};
template <typename T>
constexpr Binary kBinary{std::numeric_limits<T>::digits,
                         std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits,  // -1074, -149
                         std::numeric_limits<T>::max_exponent10 + 1,
                         std::numeric_limits<T>::min_exponent10 - std::numeric_limits<T>::digits10 - 3,
                         std::numeric_limits<T>::max()};

// The number of type `t` nearest digits x 10^exp10 (digits without leading
// zeros, `inexact` when nonzero digits were dropped after them), as a double:
// a float's is exact in one, so that both types share this one body.
double nearest(const std::string& digits, int exp10, bool inexact, const Binary& t) {
    const int magnitude = exp10 + static_cast<int>(digits.size());  // the value is below 10^magnitude
    if (magnitude > t.max_exp10 + 1) return std::numeric_limits<double>::infinity();
    if (magnitude < t.min_exp10) return 0;
    // Few digits and a small power of ten: both exact in a double, and so
    // one rounding, the only one (for a float, only where the double is the
    // exact value).
    if (digits.size() <= 15 && !inexact) {
        double m = 0;
        for (char c : digits) m = m * 10 + (c - '0');
        constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (t.precision == std::numeric_limits<double>::digits) {
            if (exp10 >= 0 && exp10 <= 22) return m * kPow10[exp10];
            if (exp10 < 0 && exp10 >= -22) return m / kPow10[-exp10];
        } else if (exp10 >= 0 && exp10 <= 22 && m * kPow10[exp10] < 9007199254740992.0) {
            return static_cast<double>(static_cast<float>(m * kPow10[exp10]));
        }
    }
    // Exactly: q = floor(n 2^s / d) with one bit past the last kept, and
    // whether anything is left after it.
    Big n, d(1);
    for (char c : digits) {
        n.mul(10);
        n.add(static_cast<std::uint32_t>(c - '0'));
    }
    if (exp10 >= 0) n.mul_pow(10, exp10);
    else d.mul_pow(10, -exp10);
    const int wanted = t.precision + 1;
    int s = wanted + 1 - (n.bits() - d.bits());
    if (s > 1 - t.min_lsb) s = 1 - t.min_lsb;  // below the normal numbers, fewer bits
    if (s >= 0) n.shl(s);
    else d.shl(-s);
    std::uint64_t q = 0;
    constexpr int kTop = 60;  // q is below 2^(wanted + 2)
    Big step = d;
    step.shl(kTop);
    for (int bit = kTop; bit >= 0; --bit) {
        if (compare(n, step) >= 0) {
            n.sub(step);
            q |= std::uint64_t{1} << bit;
        }
        step.shr1();
    }
    bool sticky = inexact || !n.zero();
    while (static_cast<int>(std::bit_width(q)) > wanted) {
        sticky = sticky || (q & 1);
        q >>= 1;
        --s;
    }
    std::uint64_t m = q >> 1;
    if ((q & 1) && (sticky || (m & 1))) ++m;
    const double value = std::ldexp(static_cast<double>(m), 1 - s);
    return value > t.largest ? std::numeric_limits<double>::infinity() : value;
}

double read(const char* text, char** end, const Binary& t) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const auto done = [&](const char* at, double value) {
        if (end) *end = const_cast<char*>(at);
        return negative ? -value : value;
    };
    if (starts_with_word(p, "inf"))
        return done(p + (starts_with_word(p, "infinity") ? 8 : 3), std::numeric_limits<double>::infinity());
    if (starts_with_word(p, "nan")) {
        const char* q = p + 3;
        if (*q == '(') {  // nan(chars): the chars say nothing here
            const char* c = q + 1;
            while ((*c >= '0' && *c <= '9') || ((*c | 0x20) >= 'a' && (*c | 0x20) <= 'z') || *c == '_') ++c;
            if (*c == ')') q = c + 1;
        }
        return done(q, std::numeric_limits<double>::quiet_NaN());
    }
    // Kept digits, without leading zeros; where the point falls among them.
    constexpr std::size_t kMostDigits = 800;
    std::string digits;
    bool any = false, inexact = false;
    long point = 0;  // digits before the point, counted from the first kept
    bool seen_point = false;
    for (;; ++p) {
        if (*p == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        any = true;
        if (digits.empty() && *p == '0') {
            if (seen_point) --point;
            continue;
        }
        if (digits.size() < kMostDigits) digits += *p;
        else if (*p != '0') inexact = true;
        if (!seen_point) ++point;
    }
    if (!any) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    long exp = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool minus = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        if (*q >= '0' && *q <= '9') {
            for (; *q >= '0' && *q <= '9'; ++q)
                if (exp < 100000) exp = exp * 10 + (*q - '0');
            if (minus) exp = -exp;
            p = q;
        }
    }
    if (digits.empty()) return done(p, 0);
    const long exp10 = exp + point - static_cast<long>(digits.size());
    const int clamped = static_cast<int>(exp10 > 100000 ? 100000 : exp10 < -100000 ? -100000 : exp10);
    return done(p, nearest(digits, clamped, inexact, t));
}

// The exact digits rounded to `count`, half to even.
void round_decimal(const std::string& exact, int exponent, int count, std::string& digits, int& out_exponent) {
    if (count < 1) count = 1;
    const auto n = static_cast<std::size_t>(count);
    out_exponent = exponent;
    if (exact.size() <= n) {
        digits = exact;
        digits.append(n - exact.size(), '0');
        return;
    }
    digits.assign(exact, 0, n);
    const char next = exact[n];
    const bool more = exact.find_first_not_of('0', n + 1) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (more || (digits.back() - '0') % 2 == 1));
    if (!up) return;
    std::size_t i = n;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++out_exponent;
    } else {
        ++digits[i - 1];
    }
}

}  // namespace

double read_double(const char* text, char** end) { return read(text, end, kBinary<double>); }
float read_float(const char* text, char** end) { return static_cast<float>(read(text, end, kBinary<float>)); }

void exact_decimal(double value, std::string& digits, int& exponent) {
    int e2 = 0;
    const double fraction = std::frexp(value, &e2);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int e = e2 - 53;  // value = m 2^e, exactly
    Big t(m);
    int exp10 = 0;
    if (e >= 0) {
        t.shl(e);
    } else {
        t.mul_pow(5, -e);  // m 2^e = m 5^-e 10^e
        exp10 = e;
    }
    digits = t.decimal();
    exponent = exp10 + static_cast<int>(digits.size()) - 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

void decimal_digits(double value, int count, std::string& digits, int& exponent) {
    std::string exact;
    int exact_exponent = 0;
    exact_decimal(value, exact, exact_exponent);
    round_decimal(exact, exact_exponent, count, digits, exponent);
}

}  // namespace cr::web
