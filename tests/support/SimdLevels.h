#pragma once

#include "engine/SimdLevel.h"

#include <vector>

namespace testing_support
{
// The kernel paths this processor runs, narrowest first: the path tests compare each with the
// plain form and with itself. A path the processor lacks is left out here and named by
// SimdPaths.EachPathRunsHere, which skips with a message for it.
inline std::vector<SimdLevel> runnableSimdLevels()
{
    std::vector<SimdLevel> levels;
    for (auto level : allSimdLevels)
        if (usableSimdLevel (level) == level)
            levels.push_back (level);
    return levels;
}
} // namespace testing_support
