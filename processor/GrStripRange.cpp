#include "processor/GrStripRange.h"

#include <cmath>

namespace grStripRange
{
int fromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return defaultDb;

    const auto x = trimmed.getDoubleValue();
    if (! std::isfinite (x) || x >= 0.0)
        return defaultDb;

    const auto rounded = std::nearbyint (x); // the default rounding mode: halves to even
    return rounded >= minimumDb && rounded <= maximumDb ? (int) rounded : defaultDb;
}
} // namespace grStripRange
