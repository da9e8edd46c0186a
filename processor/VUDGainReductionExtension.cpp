#include "processor/VUDGainReductionExtension.h"

#include <algorithm>
#include <cstring>

namespace
{
// Byte-wise: a host's ID carries no alignment promise.
bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}
} // namespace

int32_t VUDGainReductionExtension::queryIEditController (const Steinberg::TUID interfaceId, void** obj)
{
    if (sameId (interfaceId, Presonus::IGainReductionInfo_iid))
    {
        *obj = static_cast<Presonus::IGainReductionInfo*> (this);
        addRef();
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API VUDGainReductionExtension::queryInterface (const Steinberg::TUID interfaceId, void** obj)
{
    if (sameId (interfaceId, Presonus::IGainReductionInfo_iid) || sameId (interfaceId, Steinberg::FUnknown_iid))
    {
        *obj = static_cast<Presonus::IGainReductionInfo*> (this);
        addRef();
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

double PLUGIN_API VUDGainReductionExtension::getGainReductionValueInDb()
{
    const auto stored = getGainReductionDb();

    // Written so that a NaN also reports 0, and no host ever shows "-0".
    if (! (stored > 0.0f))
        return 0.0;

    return -static_cast<double> (stored);
}

float VUDGainReductionExtension::hostValueDb (bool bypassed, float sustainedDb, float peakDb) noexcept
{
    if (bypassed)
        return 0.0f;

    const float sum = sustainedDb + peakDb;

    if (sum < 0.0f)
        return 0.0f;

    return std::min (sum, maximumReportedDb);
}
