#include "processor/ParameterCache.h"
#include "processor/ParameterTable.h"

ParameterCache::ParameterCache() noexcept
{
    for (const auto& row : parameterTable)
        (this->*row.cacheSlot).store (row.defaultValue, std::memory_order_relaxed);
}
