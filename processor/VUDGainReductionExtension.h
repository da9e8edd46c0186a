#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wsign-conversion", "-Wzero-as-null-pointer-constant")
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>

// The gain reduction that VST3 hosts may show in their own mixer, answered on the edit
// controller through the published interface Presonus::IGainReductionInfo.
//
// A member of the processor: it lives exactly as long as the processor, and the host never owns
// it (addRef and release count nothing). Interface IDs and result codes are the VST3 SDK's own
// for this platform.
//
// Threads: setGainReductionDb on the message thread (the processor's timer);
// getGainReductionValueInDb from any host thread, lock-free.
class VUDGainReductionExtension : public juce::VST3ClientExtensions,
                                  public Presonus::IGainReductionInfo
{
public:
    VUDGainReductionExtension() = default;
    ~VUDGainReductionExtension() override = default;

    // The gain-reduction face for its interface ID (one addRef, kResultOk); anything else gives
    // null and kNoInterface, so the wrapper answers it.
    int32_t queryIEditController (const Steinberg::TUID interfaceId, void** obj) override;

    // Accepts the gain-reduction and FUnknown IDs; null and kNoInterface for anything else.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // 0 or a negative number of dB; 0 while the stored value is negative or not a number.
    double PLUGIN_API getGainReductionValueInDb() override;

    // dB, positive values are reduction. Stored as given.
    void setGainReductionDb (float reductionDb) noexcept { gainReductionDb.store (reductionDb, std::memory_order_relaxed); }
    float getGainReductionDb() const noexcept { return gainReductionDb.load (std::memory_order_relaxed); }

    // What the processor's timer stores: 0 while bypassed, otherwise the sum of the sustained and
    // peak gain-reduction readouts (dB) limited to 0..35 dB.
    static float hostValueDb (bool bypassed, float sustainedDb, float peakDb) noexcept;

    static constexpr float maximumReportedDb = 35.0f;

private:
    std::atomic<float> gainReductionDb { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (VUDGainReductionExtension)
};
