#pragma once

#include <algorithm>

// The largest of x[0 .. n) (n >= 1), as a left-to-right std::max gives it, four lanes at a
// time rather than one serial chain. A positive maximum is the same whatever the order; a
// result of 0 (where the order picks the sign) or NaN is found again in order.
inline float largestFloat (const float* x, int n) noexcept
{
    typedef float Float4 __attribute__ ((vector_size (16)));
    const auto load = [x] (int i) {
        Float4 v;
        std::copy (x + i, x + i + 4, &v[0]);
        return v;
    };
    float m = x[0];
    int i = 1;
    if (n >= 9)
    {
        Float4 a = Float4 {} + m, b = a;
        for (; i + 8 <= n; i += 8)
        {
            const Float4 u = load (i), v = load (i + 4);
            a = a < u ? u : a;
            b = b < v ? v : b;
        }
        a = a < b ? b : a;
        for (int k = 0; k < 4; ++k)
            m = std::max (m, a[k]);
    }
    for (; i < n; ++i)
        m = std::max (m, x[i]);
    if (m > 0.0f)
        return m;
    m = x[0];
    for (int k = 1; k < n; ++k)
        m = std::max (m, x[k]);
    return m;
}
