// What an LV2 host learns of the parameter values of the built LV2, hosted through lilv as Ardour
// and jalv host it: a host that knows a value only from the patch:Set messages the plug-in sends
// hears every default once a new instance runs, and every restored value after a restore, also
// when the first block after the restore is one whose output it drops (as Ardour's latency run
// while it loads a session).
#include "tests/host/BuiltPlugins.h"
#include "tests/host/Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Instance = Lv2TestHost::Instance;
using Values = std::map<std::string, float>; // by label

// Every parameter an LV2 host sees, with the value a new instance starts with. Bypass follows
// the host's "Enabled" port, which this host leaves on.
const Values defaults { { "Gain", 0.0f }, { "Composure", 50.0f }, { "Grip", 50.0f }, { "Energy", 50.0f }, { "Foresight", 50.0f }, { "Ceiling", -1.0f }, { "Trim", 0.0f }, { "Bypass", 0.0f }, { "Match", 0.0f }, { "InfoDump", 0.0f } };

// Settings far from the defaults, each on its parameter's step; the rest keep their defaults
// (a saved state always has Match off, and Bypass is the host's "Enabled" port).
const Values edited { { "Gain", 3.5f }, { "Composure", 20.0f }, { "Grip", 70.5f }, { "Energy", 10.0f }, { "Foresight", 90.0f }, { "Ceiling", -3.2f }, { "Trim", -1.5f } };

Values withEdits()
{
    auto values = defaults;
    for (const auto& [label, value] : edited)
        values[label] = value;
    return values;
}

class Lv2HostValues : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (host.getError().isEmpty()) << host.getError(); }

    Values heardByLabel (const Instance& instance) const
    {
        Values result;
        for (const auto& [uri, value] : instance.heard())
            result[host.labelOf (uri)] = value;
        return result;
    }

    // The same labels, each value within a rounding of the parameter's step.
    static bool sameValues (const Values& a, const Values& b)
    {
        return a.size() == b.size()
               && std::equal (a.begin(), a.end(), b.begin(),
                              [] (const auto& x, const auto& y) { return x.first == y.first && std::abs (x.second - y.second) < 1.0e-3f; });
    }

    // Runs blocks, as a host's engine does, until the host has heard `expected` (the plug-in
    // tells its values from its own message thread), or three seconds have passed.
    bool runUntilHeard (Instance& instance, const Values& expected)
    {
        return builtPlugins::waitUntil ([&] { return sameValues (heardByLabel (instance), expected); },
                                        [&] {
                                            instance.run();
                                            std::this_thread::sleep_for (std::chrono::milliseconds (5));
                                        });
    }

    static std::string describe (const Values& values)
    {
        std::string text;
        for (const auto& [label, value] : values)
            text += label + "=" + std::to_string (value) + " ";
        return text.empty() ? "nothing" : text;
    }

    std::string uriOf (const std::string& label) const
    {
        for (const auto& parameter : host.describedParameters())
            if (parameter.label == label)
                return parameter.uri;
        ADD_FAILURE() << "no parameter " << label;
        return {};
    }

    Lv2TestHost host { builtPlugins::lv2Bundle(), builtPlugins::lv2Uri() };
};
} // namespace

TEST_F (Lv2HostValues, TheDescriptionDeclaresEveryParameterWithItsDefault)
{
    Values described;
    for (const auto& parameter : host.describedParameters())
        described[parameter.label] = parameter.defaultValue;

    EXPECT_TRUE (sameValues (described, defaults)) << describe (described);
}

TEST_F (Lv2HostValues, ANewInstanceTellsTheHostEveryDefault)
{
    auto instance = host.instantiate();
    ASSERT_NE (instance, nullptr) << host.getError();

    EXPECT_TRUE (runUntilHeard (*instance, defaults)) << "heard " << describe (heardByLabel (*instance));
}

TEST_F (Lv2HostValues, ARestoreTellsTheHostEveryRestoredValue)
{
    // The project as saved: the host's edits on an instance that had told its defaults.
    auto saved = host.instantiate();
    ASSERT_NE (saved, nullptr) << host.getError();
    ASSERT_TRUE (runUntilHeard (*saved, defaults)) << "heard " << describe (heardByLabel (*saved));
    for (const auto& [label, value] : edited)
        saved->setParameter (uriOf (label), value);
    saved->run();
    const auto state = saved->saveState();
    ASSERT_NE (state, nullptr);

    // Restored as Ardour restores when it reopens a project (into a new instance, before it
    // runs), and into an instance that has run for a while; the output of the first block after
    // the restore is dropped, as Ardour's latency run drops it.
    for (const bool reopened : { true, false })
    {
        SCOPED_TRACE (reopened ? "a new instance" : "an instance that had told its defaults");
        auto instance = host.instantiate();
        ASSERT_NE (instance, nullptr) << host.getError();
        if (! reopened)
        {
            ASSERT_TRUE (runUntilHeard (*instance, defaults)) << "heard " << describe (heardByLabel (*instance));
        }

        instance->restoreState (*state);
        instance->run (false);

        EXPECT_TRUE (runUntilHeard (*instance, withEdits())) << "heard " << describe (heardByLabel (*instance));
    }
}
