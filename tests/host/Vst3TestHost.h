#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wsign-conversion",
                                     "-Wzero-as-null-pointer-constant", "-Wextra-semi")
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <map>
#include <optional>
#include <vector>

// A small VST3 host for tests, written against the SDK interfaces only: it loads one module,
// creates the audio component and its edit controller from the module's factory, connects them
// as a host does, and runs stereo float blocks through the component. Parameter values the
// component sends back from its audio thread are kept and handed to the controller, as hosts do.
// The plug-in's timers run on its own message thread, which the module starts when no host run
// loop is offered.
// One instance per test; all calls from the test's thread.
class Vst3TestHost
{
public:
    explicit Vst3TestHost (const juce::File& moduleBinary);
    ~Vst3TestHost();

    // Empty once loading, creating, initialising and connecting all succeeded.
    const juce::String& getError() const noexcept { return error; }

    // The edit controller's answer for `iid` (null when refused); the caller releases a non-null
    // answer.
    Steinberg::tresult queryController (const Steinberg::TUID iid, void** obj);

    // The controller's parameter with this title, if any.
    std::optional<Steinberg::Vst::ParameterInfo> findParameter (const juce::String& title);

    // The last value the component sent for `id` while processing (normalised), if any.
    std::optional<double> lastSentValue (Steinberg::Vst::ParamID id) const;

    // Stereo in and out, float samples.
    bool startProcessing (double sampleRate, int maximumBlockSize);
    bool process (juce::AudioBuffer<float>& inputs, juce::AudioBuffer<float>& outputs);
    void stopProcessing();

private:
    class HostApplication;
    class ParameterChanges;

    bool load (const juce::File& moduleBinary);
    bool createAndConnect();
    bool fail (const juce::String& message);

    juce::String error;
    void* library = nullptr;
    bool moduleEntered = false;
    std::unique_ptr<HostApplication> hostApplication;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    bool processing = false;
    std::unique_ptr<ParameterChanges> outputChanges;
    std::map<Steinberg::Vst::ParamID, double> sentValues;

    JUCE_DECLARE_NON_COPYABLE (Vst3TestHost)
};
