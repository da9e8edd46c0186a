#include "processor/PluginProcessor.h"
#include "processor/VUDGainReductionExtension.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"

#include "tests/support/CaseName.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using Face = Presonus::IGainReductionInfo;

// An ID no one answers, and a stand-in for a stale out-pointer that every refusal must clear.
const Steinberg::TUID unknownId = INLINE_UID (0x12345678, 0x9abcdef0, 0x0fedcba9, 0x87654321);
void* const notNull = reinterpret_cast<void*> (0x1);

struct QueryCase
{
    std::string name;
    const Steinberg::int8* iid;
    bool acceptedByEditControllerQuery;
    bool acceptedByFaceQuery;

    friend void PrintTo (const QueryCase& c, std::ostream* os) { *os << c.name; }
};

const QueryCase queryCases[] {
    { "gain_reduction_id", Presonus::IGainReductionInfo_iid, true, true },
    { "funknown_id", Steinberg::FUnknown_iid, false, true },
    { "unknown_id", unknownId, false, false },
};

class ExtensionQuery : public testing::TestWithParam<QueryCase>
{
protected:
    void expectAnswer (Steinberg::tresult result, void* obj, bool accepted)
    {
        if (accepted)
        {
            EXPECT_EQ (result, Steinberg::kResultOk);
            EXPECT_EQ (obj, static_cast<Face*> (&extension));
        }
        else
        {
            EXPECT_EQ (result, Steinberg::kNoInterface);
            EXPECT_EQ (obj, nullptr);
        }
    }

    VUDGainReductionExtension extension;
};
} // namespace

TEST_P (ExtensionQuery, EditControllerQueryAnswersOnlyTheGainReductionId)
{
    void* obj = notNull;
    const auto result = extension.queryIEditController (GetParam().iid, &obj);
    expectAnswer (result, obj, GetParam().acceptedByEditControllerQuery);
}

TEST_P (ExtensionQuery, FaceQueryAnswersItsOwnIdAndFUnknown)
{
    Face& face = extension;
    void* obj = notNull;
    const auto result = face.queryInterface (GetParam().iid, &obj);
    expectAnswer (result, obj, GetParam().acceptedByFaceQuery);
}

TEST_P (ExtensionQuery, ProcessorAnswersThroughTheExtensionAsTheVst3WrapperFindsIt)
{
    PluginProcessor processor;
    juce::AudioProcessor& asProcessor = processor;
    auto* extensions = dynamic_cast<juce::VST3ClientExtensions*> (&asProcessor);
    ASSERT_NE (extensions, nullptr);

    void* obj = notNull;
    const auto result = extensions->queryIEditController (GetParam().iid, &obj);

    if (GetParam().acceptedByEditControllerQuery)
    {
        EXPECT_EQ (result, Steinberg::kResultOk);
        EXPECT_EQ (obj, static_cast<Face*> (processor.getVST3ClientExtensions()));
    }
    else
    {
        EXPECT_EQ (result, Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (Ids, ExtensionQuery, testing::ValuesIn (queryCases), CaseName());

TEST (VUDGainReductionExtension, InterfaceIdIsThePublishedOneInThisPlatformsByteOrder)
{
    const Steinberg::TUID published = INLINE_UID (0x8E3C292C, 0x95924F9D, 0xB2590B1E, 0x100E4198);
    EXPECT_EQ (std::memcmp (Presonus::IGainReductionInfo_iid, published, sizeof (Steinberg::TUID)), 0);

    // Linux builds are not COM-compatible: the four numbers are laid out big-endian, and
    // "no interface" is the SDK's own code, not the Windows E_NOINTERFACE.
#if ! COM_COMPATIBLE
    const unsigned char expected[16] = { 0x8E, 0x3C, 0x29, 0x2C, 0x95, 0x92, 0x4F, 0x9D,
                                         0xB2, 0x59, 0x0B, 0x1E, 0x10, 0x0E, 0x41, 0x98 };
    EXPECT_EQ (std::memcmp (Presonus::IGainReductionInfo_iid, expected, sizeof (expected)), 0);
    EXPECT_EQ (Steinberg::kNoInterface, -1);
#endif
}

TEST (VUDGainReductionExtension, ReferenceCountingCountsNothing)
{
    VUDGainReductionExtension extension;
    extension.setGainReductionDb (2.0f);
    Face& face = extension;

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (face.addRef(), 1u);
        EXPECT_EQ (face.release(), 1u);
    }
    EXPECT_EQ (face.release(), 1u); // one more release than addRef frees nothing

    EXPECT_DOUBLE_EQ (face.getGainReductionValueInDb(), -2.0);
}

TEST (VUDGainReductionExtension, StartsAtZero)
{
    VUDGainReductionExtension extension;
    EXPECT_EQ (extension.getGainReductionDb(), 0.0f);
    EXPECT_EQ (extension.getGainReductionValueInDb(), 0.0);
}

TEST (VUDGainReductionExtension, ProcessorHandsOutTheSameExtensionEveryTime)
{
    PluginProcessor processor;
    auto* first = processor.getVST3ClientExtensions();
    EXPECT_EQ (first, processor.getVST3ClientExtensions());
    EXPECT_EQ (first->getGainReductionDb(), 0.0f);
}

namespace
{
struct ReportCase
{
    std::string name;
    float stored;
    double reported;

    friend void PrintTo (const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class ReportedValue : public testing::TestWithParam<ReportCase>
{
};
} // namespace

TEST_P (ReportedValue, IsMinusTheStoredReductionAndNeverPositive)
{
    VUDGainReductionExtension extension;
    extension.setGainReductionDb (GetParam().stored);

    const double reported = extension.getGainReductionValueInDb();
    EXPECT_EQ (reported, GetParam().reported);
    EXPECT_FALSE (std::signbit (reported) && reported == 0.0) << "reports -0";
}

INSTANTIATE_TEST_SUITE_P (Stored, ReportedValue,
                          testing::Values (ReportCase { "minus_3", -3.0f, 0.0 },
                                           ReportCase { "zero", 0.0f, 0.0 },
                                           ReportCase { "plus_4_5", 4.5f, -4.5 },
                                           ReportCase { "nan", std::numeric_limits<float>::quiet_NaN(), 0.0 }),
                          CaseName());

namespace
{
struct RefreshCase
{
    std::string name;
    float bypassCache, sustainedDb, peakDb;
    float expectedDb;

    friend void PrintTo (const RefreshCase& c, std::ostream* os) { *os << c.name; }
};

class HostRefresh : public testing::TestWithParam<RefreshCase>
{
};
} // namespace

TEST_P (HostRefresh, TimerNineStoresTheClampedSumOfTheReadouts)
{
    const auto& c = GetParam();
    PluginProcessor processor;
    processor.parameterCache.cachedBypass.store (c.bypassCache);
    PluginProcessorTestAccess::sustainedGainReductionDb (processor).store (c.sustainedDb);
    PluginProcessorTestAccess::peakGainReductionDb (processor).store (c.peakDb);

    processor.timerCallback (PluginProcessor::linkTimerId);

    EXPECT_FLOAT_EQ (processor.getVST3ClientExtensions()->getGainReductionDb(), c.expectedDb);
}

INSTANTIATE_TEST_SUITE_P (
    Readouts, HostRefresh,
    testing::Values (RefreshCase { "sum", 0.0f, 2.0f, 1.5f, 3.5f },
                     RefreshCase { "negative_sum_gives_zero", 0.0f, -5.0f, 1.0f, 0.0f },
                     RefreshCase { "capped_at_35", 0.0f, 30.0f, 10.0f, 35.0f },
                     RefreshCase { "bypass_on_gives_zero", 1.0f, 10.0f, 5.0f, 0.0f },
                     RefreshCase { "bypass_at_one_half_is_still_off", 0.5f, 3.0f, 0.0f, 3.0f }),
    CaseName());

TEST (HostRefresh, OtherTimersLeaveTheValueAlone)
{
    PluginProcessor processor;
    PluginProcessorTestAccess::sustainedGainReductionDb (processor).store (6.0f);

    processor.timerCallback (PluginProcessor::linkTimerId + 1);
    EXPECT_EQ (processor.getVST3ClientExtensions()->getGainReductionDb(), 0.0f);

    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_FLOAT_EQ (processor.getVST3ClientExtensions()->getGainReductionDb(), 6.0f);
    EXPECT_DOUBLE_EQ (processor.getVST3ClientExtensions()->getGainReductionValueInDb(), -6.0);
}

TEST (HostRefresh, TimerNineDrivesTheReadoutParameterOnlyWhereTheAudioThreadDoesNot)
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // The wrappers whose hosts show the readout; under the others the parameter does not exist.
    for (const auto wrapper : { Wrapper::wrapperType_VST3, Wrapper::wrapperType_AAX, Wrapper::wrapperType_AudioUnit })
    {
        const ScopedWrapperType scope (wrapper);
        PluginProcessor processor;
        auto* readout = processor.parameters.getParameter (ids::gainReduction);
        ASSERT_NE (readout, nullptr);
        const auto before = readout->getValue();
        PluginProcessorTestAccess::sustainedGainReductionDb (processor).store (6.0f);

        processor.timerCallback (PluginProcessor::linkTimerId);

        const bool vst3 = wrapper == Wrapper::wrapperType_VST3;
        EXPECT_EQ (PluginProcessorTestAccess::audioThreadDrivesGainReduction (processor), vst3);
        EXPECT_EQ (readout->getValue() == before, vst3) << juce::AudioProcessor::getWrapperTypeDescription (wrapper);
    }
}
