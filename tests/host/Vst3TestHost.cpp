#include "tests/host/Vst3TestHost.h"

#include <cstring>
#include <deque>
#include <dlfcn.h>

using namespace Steinberg;

namespace
{
bool sameId (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// The host's own objects live as long as the host and count no references; each answers its
// interface and FUnknown.
template <typename Interface>
tresult answerQuery (Interface* self, const TUID asked, const TUID ownId, void** obj)
{
    if (sameId (asked, ownId) || sameId (asked, FUnknown_iid))
    {
        *obj = self;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

template <typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// The host context handed to initialize: a name and no host objects.
class Vst3TestHost::HostApplication final : public Vst::IHostApplication
{
public:
    virtual ~HostApplication() = default;

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16_t text[] = u"V19 test host";
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
    {
        return answerQuery<Vst::IHostApplication> (this, interfaceId, Vst::IHostApplication_iid, obj);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The changes a component reports from one process call: one queue per parameter, points in order.
class Vst3TestHost::ParameterChanges final : public Vst::IParameterChanges
{
public:
    virtual ~ParameterChanges() = default;

    void clear() { queues.clear(); }

    template <typename Visitor>
    void forEachLastValue (Visitor&& visit) const
    {
        for (const auto& queue : queues)
            if (! queue.points.empty())
                visit (queue.id, queue.points.back().second);
    }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i].id == id)
            {
                index = (int32) i;
                return &queues[i];
            }
        }

        index = (int32) queues.size();
        queues.emplace_back (id);
        return &queues.back();
    }

    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
    {
        return answerQuery<Vst::IParameterChanges> (this, interfaceId, Vst::IParameterChanges_iid, obj);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue final : public Vst::IParamValueQueue
    {
    public:
        explicit Queue (Vst::ParamID parameterId) : id (parameterId) {}
        virtual ~Queue() = default;

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            if (index < 0 || index >= (int32) points.size())
                return kInvalidArgument;
            sampleOffset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return kResultOk;
        }

        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
        {
            index = (int32) points.size();
            points.emplace_back (sampleOffset, value);
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            return answerQuery<Vst::IParamValueQueue> (this, interfaceId, Vst::IParamValueQueue_iid, obj);
        }

        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID id;
        std::vector<std::pair<int32, Vst::ParamValue>> points;
    };

    // A deque keeps the queues where they are while more are added during one process call.
    std::deque<Queue> queues;
};

Vst3TestHost::Vst3TestHost (const juce::File& moduleBinary)
    : hostApplication (std::make_unique<HostApplication>()),
      outputChanges (std::make_unique<ParameterChanges>())
{
    if (load (moduleBinary))
        createAndConnect();
}

Vst3TestHost::~Vst3TestHost()
{
    stopProcessing();

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    releaseAndClear (componentConnection);
    releaseAndClear (controllerConnection);
    releaseAndClear (audioProcessor);

    if (controller != nullptr)
        controller->terminate();
    releaseAndClear (controller);

    if (component != nullptr)
        component->terminate();
    releaseAndClear (component);

    releaseAndClear (factory);

    if (moduleEntered)
        if (auto* exitModule = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exitModule();

    if (library != nullptr)
        dlclose (library);
}

bool Vst3TestHost::fail (const juce::String& message)
{
    if (error.isEmpty())
        error = message;
    return false;
}

bool Vst3TestHost::load (const juce::File& moduleBinary)
{
    library = dlopen (moduleBinary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return fail ("dlopen: " + juce::String (dlerror()));

    // Linux modules must be entered before the factory is asked for.
    auto* enterModule = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
    if (enterModule == nullptr || ! enterModule (library))
        return fail ("ModuleEntry missing or refused");
    moduleEntered = true;

    auto* getFactory = reinterpret_cast<IPluginFactory*(PLUGIN_API*) ()> (dlsym (library, "GetPluginFactory"));
    if (getFactory == nullptr || (factory = getFactory()) == nullptr)
        return fail ("GetPluginFactory missing or empty");

    return true;
}

bool Vst3TestHost::createAndConnect()
{
    PClassInfo componentClass {};
    bool found = false;

    for (int32 i = 0; i < factory->countClasses() && ! found; ++i)
        found = factory->getClassInfo (i, &componentClass) == kResultOk
                && std::strcmp (componentClass.category, kVstAudioEffectClass) == 0;

    if (! found)
        return fail ("no audio effect class in the factory");

    if (factory->createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component))
            != kResultOk
        || component == nullptr)
        return fail ("component not created");

    if (component->initialize (hostApplication.get()) != kResultOk)
        return fail ("component refused initialize");

    TUID controllerClass {};
    if (component->getControllerClassId (controllerClass) != kResultOk)
        return fail ("component names no controller class");

    if (factory->createInstance (controllerClass, Vst::IEditController_iid, reinterpret_cast<void**> (&controller))
            != kResultOk
        || controller == nullptr)
        return fail ("edit controller not created");

    if (controller->initialize (hostApplication.get()) != kResultOk)
        return fail ("edit controller refused initialize");

    component->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentConnection));
    controller->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerConnection));
    if (componentConnection == nullptr || controllerConnection == nullptr)
        return fail ("no connection points");

    if (componentConnection->connect (controllerConnection) != kResultOk
        || controllerConnection->connect (componentConnection) != kResultOk)
        return fail ("component and controller refused to connect");

    if (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&audioProcessor)) != kResultOk)
        return fail ("component is no audio processor");

    return true;
}

tresult Vst3TestHost::queryController (const TUID iid, void** obj)
{
    if (controller == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    return controller->queryInterface (iid, obj);
}

std::optional<Vst::ParameterInfo> Vst3TestHost::findParameter (const juce::String& title)
{
    if (controller == nullptr)
        return std::nullopt;

    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk
            && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)))
                   == title)
            return info;
    }

    return std::nullopt;
}

std::optional<double> Vst3TestHost::lastSentValue (Vst::ParamID id) const
{
    const auto found = sentValues.find (id);
    if (found == sentValues.end())
        return std::nullopt;
    return found->second;
}

bool Vst3TestHost::startProcessing (double sampleRate, int maximumBlockSize)
{
    if (audioProcessor == nullptr)
        return fail ("nothing to process with");

    Vst::SpeakerArrangement input = Vst::SpeakerArr::kStereo, output = Vst::SpeakerArr::kStereo;
    if (audioProcessor->setBusArrangements (&input, 1, &output, 1) != kResultOk)
        return fail ("stereo refused");

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maximumBlockSize, sampleRate };
    if (audioProcessor->setupProcessing (setup) != kResultOk)
        return fail ("setupProcessing refused");

    if (component->setActive (true) != kResultOk)
        return fail ("setActive refused");

    audioProcessor->setProcessing (true);
    processing = true;
    return true;
}

bool Vst3TestHost::process (juce::AudioBuffer<float>& inputs, juce::AudioBuffer<float>& outputs)
{
    if (! processing)
        return false;

    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = inputs.getNumChannels();
    inputBus.channelBuffers32 = const_cast<float**> (inputs.getArrayOfWritePointers());
    outputBus.numChannels = outputs.getNumChannels();
    outputBus.channelBuffers32 = const_cast<float**> (outputs.getArrayOfWritePointers());

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = inputs.getNumSamples();
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    outputChanges->clear();
    data.outputParameterChanges = outputChanges.get();

    if (audioProcessor->process (data) != kResultOk)
        return false;

    outputChanges->forEachLastValue ([this] (Vst::ParamID id, Vst::ParamValue value) {
        sentValues[id] = value;
        controller->setParamNormalized (id, value);
    });
    return true;
}

void Vst3TestHost::stopProcessing()
{
    if (! processing)
        return;

    audioProcessor->setProcessing (false);
    component->setActive (false);
    processing = false;
}
