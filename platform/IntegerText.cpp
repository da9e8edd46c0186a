#include "platform/IntegerText.h"

#include <limits>

namespace
{
// The magnitude saturates one above the largest positive value, which is exactly the magnitude
// of the lowest value; the caller's range check then gives each end of the range.
template <typename Integer>
Integer readSaturating (const juce::String& text, Integer fallback) noexcept
{
    using Unsigned = std::make_unsigned_t<Integer>;
    constexpr auto limit = (Unsigned) std::numeric_limits<Integer>::max() + 1;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    if (! (*p >= '0' && *p <= '9'))
        return fallback;

    Unsigned magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (Unsigned) (*p - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }

    if (negative)
        return magnitude >= limit ? std::numeric_limits<Integer>::min() : (Integer) - (Integer) magnitude;

    return magnitude >= limit ? std::numeric_limits<Integer>::max() : (Integer) magnitude;
}
} // namespace

namespace platform
{
int readSaturatingInteger (const juce::String& text, int fallback) noexcept
{
    return readSaturating<int> (text, fallback);
}

juce::int64 readSaturatingInteger64 (const juce::String& text, juce::int64 fallback) noexcept
{
    return readSaturating<juce::int64> (text, fallback);
}
} // namespace platform
