#include "engine/ChannelInfo.h"
#include "engine/FoldDown51.h"

#include <gtest/gtest.h>

using CS = juce::AudioChannelSet;

TEST (ChannelInfo, ForCountMeasuresEveryChannel)
{
    const auto info = ChannelInfo::forCount (3);
    EXPECT_EQ (info.channelCount, 3);
    EXPECT_EQ (info.measuredCount, 3);
    EXPECT_EQ (info.measuredChannels, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (info.lfeChannels.empty());

    const auto none = ChannelInfo::forCount (-2);
    EXPECT_EQ (none.channelCount, 0);
    EXPECT_EQ (none.measuredCount, 0);
}

TEST (ChannelInfo, ForLayoutLeavesTheLfeChannelsOut)
{
    const auto layout = CS::create7point1point4();
    const auto info = ChannelInfo::forLayout (layout);
    EXPECT_EQ (info.channelCount, 12);
    EXPECT_EQ (info.measuredCount, 11);
    EXPECT_EQ (info.lfeChannels, (std::vector<int> { layout.getChannelIndexForType (CS::LFE) }));

    CS twoLfe;
    twoLfe.addChannel (CS::left);
    twoLfe.addChannel (CS::LFE);
    twoLfe.addChannel (CS::LFE2);
    const auto both = ChannelInfo::forLayout (twoLfe);
    EXPECT_EQ (both.measuredChannels, (std::vector<int> { 0 }));
    EXPECT_EQ (both.lfeChannels, (std::vector<int> { 1, 2 }));
}

TEST (FoldDownMap, CanFoldOnlyLayoutsBeyondFivePointOne)
{
    const std::vector<std::pair<CS, bool>> cases {
        { CS::mono(), false },
        { CS::stereo(), false },
        { CS::createLCR(), false },
        { CS::quadraphonic(), false },
        { CS::create5point1(), false },
        { CS::create7point1(), true },
        { CS::create5point1point2(), true },
        { CS::create5point1point4(), true },
        { CS::create7point1point2(), true },
        { CS::create7point1point4(), true },
        { CS::create9point1point6(), true },
    };
    for (const auto& [layout, expected] : cases)
        EXPECT_EQ (canFoldDownTo51 (layout), expected) << layout.getDescription();
}

TEST (FoldDownMap, MapsEachTypeToItsIndexAndLeavesOthersOut)
{
    const auto layout = CS::create9point1point6();
    const auto map = makeFoldDownMap (layout);
    EXPECT_EQ (map[FoldDownMap::Lw], layout.getChannelIndexForType (CS::wideLeft));
    EXPECT_EQ (map[FoldDownMap::Rtr], layout.getChannelIndexForType (CS::topRearRight));
    EXPECT_FALSE (map.has (FoldDownMap::Ls));

    CS odd;
    odd.addChannel (CS::centreSurround);
    odd.addChannel (CS::topMiddle);
    odd.addChannel (CS::LFE2);
    for (const int c : makeFoldDownMap (odd).channel)
        EXPECT_EQ (c, -1);
}
