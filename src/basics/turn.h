// A turn by an angle in degrees, as the scene's objects are turned: the
// sine and cosine worked out in degrees, so that a quarter or a half turn is
// exact (cos 90 is 0, not 6e-17) and the web build carries no general
// trigonometry library for the two places that turn a point.
#pragma once

#include <cmath>

namespace cr::basics {

struct Turn {
    double sin = 0;
    double cos = 1;
};

inline Turn turn_of(double degrees) {
    // Whole quarter turns come off exactly; what is left is within 45
    // degrees, where the series below is good to the last bit or two.
    double d = std::fmod(degrees, 360.0);
    if (!std::isfinite(d)) return {d, d};
    const double quarters = std::nearbyint(d / 90);
    d -= quarters * 90;
    const double x = d * (3.14159265358979323846 / 180), x2 = x * x;
    // Taylor series to x^17 and x^16: within 45 degrees the rest is under
    // 1e-16.
    double s = 0, c = 0;
    double fs = 1.0 / 355687428096000.0, fc = 1.0 / 20922789888000.0;  // 1/17!, 1/16!
    for (int k = 8; k >= 0; --k) {
        s = s * x2 + ((k % 2) ? -fs : fs);
        c = c * x2 + ((k % 2) ? -fc : fc);
        fs *= (2 * k) * (2 * k + 1);
        fc *= (2 * k - 1) * (2 * k);
    }
    s *= x;
    switch ((static_cast<long>(quarters) % 4 + 4) % 4) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

}  // namespace cr::basics
