#include "processor/ParameterValues.h"

bool parameterSnapshotsDiffer (const ParameterValues& a, const ParameterValues& b)
{
    if (a.size() != b.size())
        return true;

    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    {
        // NaN != NaN, so a NaN on either side counts as a difference.
        if (i->first != j->first || ! (i->second == j->second))
            return true;
    }

    return false;
}
