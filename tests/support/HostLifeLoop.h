#pragma once

#include "tests/support/DispatchingThreads.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace testing_support
{
// Instances driven as a strict validator drives them, on host threads that are not the message
// thread: each built, played, moved, saved, restored from another instance's state and from its
// own (each restore off the message thread queues the processor's slot seeding there), maybe
// left for its timers to run, then destroyed. The message thread (the caller) keeps dispatching.
class HostLifeLoop
{
public:
    // A new instance, prepared for stereo at 48 kHz with blocks of 512; null when it cannot be had.
    using Factory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    struct Tally
    {
        std::atomic<int> lives { 0 };
        std::atomic<int> restores { 0 };
        std::atomic<int> failures { 0 }; // no instance, an empty saved state, audio not finite
    };

    // What the host threads may do at once. LV2 forbids calling instantiate, cleanup, activate,
    // deactivate, state restore (and save) for any instance while another of these runs for
    // any other, and JUCE's LV2 wrapper relies on it; JUCE 7.0.5's VST3 host does not guard its
    // shared module list against an instance made on one thread while another is destroyed.
    enum class Overlap
    {
        everything,
        onlyAudio
    };

    // Where instances are destroyed: on the host thread, or handed to the message thread as
    // VST3 hosts must (JUCE 7.0.5's VST3 host and wrapper release their own objects unguarded
    // against the message thread). The plug-in's own message thread is another thread either way.
    enum class Destruction
    {
        onHostThread,
        onMessageThread
    };

    // Runs `hostThreads` threads, each living instance after instance for `milliseconds`.
    static void run (const Factory& factory, int hostThreads, int milliseconds, Overlap overlap,
                     Destruction destruction, Tally& tally)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        std::mutex instantiation;
        DispatchingThreads threads;
        for (int t = 0; t < hostThreads; ++t)
            threads.start ([&, end, t] {
                HostLifeLoop host (factory, tally, 1234 + t, overlap == Overlap::onlyAudio ? &instantiation : nullptr);
                host.destroyOnMessageThread = destruction == Destruction::onMessageThread;
                while ((juce::int32) (end - juce::Time::getMillisecondCounter()) > 0)
                    host.liveOnce();
            });
        threads.joinAll();
    }

    static constexpr int blockSize = 512;

private:
    HostLifeLoop (const Factory& f, Tally& t, int seed, std::mutex* instantiationLock)
        : factory (f), tally (t), random (seed), instantiation (instantiationLock)
    {
    }

    // Holds the instantiation lock while it lives, when there is one.
    struct InstantiationCall
    {
        explicit InstantiationCall (std::mutex* m) : lock (m == nullptr ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex> (*m)) {}
        std::unique_lock<std::mutex> lock;
    };

    void liveOnce()
    {
        std::unique_ptr<juce::AudioProcessor> instance;
        {
            const InstantiationCall call (instantiation);
            instance = factory();
        }
        if (instance == nullptr)
        {
            ++tally.failures;
            return;
        }

        play (*instance, random.nextInt (4));
        moveSomeParameters (*instance);
        play (*instance, 1); // LV2 hands parameter changes over with a block

        juce::MemoryBlock own;
        {
            const InstantiationCall call (instantiation);
            instance->getStateInformation (own);
            if (own.isEmpty())
                ++tally.failures;

            if (! carried.isEmpty())
                restore (*instance, carried);
            restore (*instance, own);

            // Prepared again, as hosts do when the rate changes, while its timer may be ticking.
            if (random.nextBool())
            {
                instance->releaseResources();
                instance->setRateAndBufferSizeDetails (44100.0, blockSize);
                instance->prepareToPlay (44100.0, blockSize);
            }
        }
        carried = own;

        // Destroyed at once, while the seeding may be running on the message thread, or after
        // it and the timers have had their chance to run.
        if (const auto wait = random.nextInt (3); wait > 0)
            juce::Thread::sleep (random.nextInt (wait == 1 ? 3 : 60));
        if (random.nextBool())
            play (*instance, 1);

        const InstantiationCall call (instantiation);
        if (random.nextBool())
            instance->releaseResources();
        if (destroyOnMessageThread)
            juce::MessageManager::getInstance()->callFunctionOnMessageThread (
                [] (void* p) -> void* { delete static_cast<juce::AudioProcessor*> (p); return nullptr; },
                instance.release());
        instance.reset();
        ++tally.lives;
    }

    void play (juce::AudioProcessor& instance, int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 1.8f * random.nextFloat() - 0.9f);

            instance.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        return (void) ++tally.failures;
        }
    }

    // A few parameters to random values; the readout, InfoDump and Match (whose capture needs
    // measured loudness) are left alone.
    void moveSomeParameters (juce::AudioProcessor& instance)
    {
        static const juce::StringArray leftAlone { "Gain Reduction", "InfoDump", "Match" };
        auto& parameters = instance.getParameters();
        for (int change = 0; change < 3 && ! parameters.isEmpty(); ++change)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            if (! leftAlone.contains (parameter->getName (1024)))
                parameter->setValueNotifyingHost (random.nextFloat());
        }
    }

    void restore (juce::AudioProcessor& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());
        ++tally.restores;
    }

    const Factory& factory;
    Tally& tally;
    juce::Random random;
    std::mutex* instantiation; // null: any call may overlap any other
    bool destroyOnMessageThread = false;
    juce::MemoryBlock carried;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace testing_support
