#pragma once

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A small LV2 host for tests, through lilv (the copy that JUCE's LV2 hosting compiles into the
// host tests). As Ardour and jalv do, it knows a parameter's value only from the patch:Set
// messages that the plug-in writes to its output port; it never takes one from the plug-in's
// description. It loads one bundle, makes stereo instances and runs blocks of silence through
// them. One per test; all calls from the test's thread.
class Lv2TestHost
{
public:
    Lv2TestHost (const juce::File& bundle, const juce::String& pluginUri);
    ~Lv2TestHost();

    // Empty once the bundle was read and the plug-in found.
    const juce::String& getError() const noexcept { return error; }

    // A parameter as the plug-in's description declares it (patch:writable).
    struct Parameter
    {
        std::string uri;
        std::string label;
        float defaultValue = 0.0f;
    };
    std::vector<Parameter> describedParameters() const;
    std::string labelOf (const std::string& parameterUri) const;

    class Instance;
    // Instantiated and activated; null (with getError set) when the plug-in refuses.
    std::unique_ptr<Instance> instantiate();

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

private:
    // The URID map the host and its instances share; the plug-in may map from any thread.
    class UridMap
    {
    public:
        LV2_URID map (const char* uri);
        const char* unmap (LV2_URID urid);

        LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<UridMap*> (h)->unmap (urid); } };

    private:
        std::mutex lock;
        std::map<std::string, LV2_URID> ids;
        std::vector<std::unique_ptr<std::string>> uris; // index urid - 1; the texts never move
    };

    LilvWorld* world = nullptr;
    std::vector<LV2_Options_Option> options;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (Lv2TestHost)
};

class Lv2TestHost::Instance
{
public:
    ~Instance();

    // One block of silence. The patch:Set messages queued with setParameter go in with it;
    // those the plug-in sends are taken into heard(), unless `readOutput` is false (as the block
    // that Ardour runs to measure the latency while it loads a session, whose output it drops).
    void run (bool readOutput = true);

    // A host edit: a patch:Set of the parameter (its URI) to `value`, sent with the next block.
    void setParameter (const std::string& parameterUri, float value);

    // Each parameter the plug-in has told the host about (URI), with the last value it sent.
    const std::map<std::string, float>& heard() const noexcept { return heardValues; }
    void forgetHeard() { heardValues.clear(); }

    // The plug-in's state as the host saves it into a project, and restored from there.
    struct StateDeleter
    {
        void operator() (LilvState* state) const { lilv_state_free (state); }
    };
    using State = std::unique_ptr<LilvState, StateDeleter>;
    State saveState();
    void restoreState (const LilvState&);

private:
    friend class Lv2TestHost;
    Instance (Lv2TestHost& host, LilvInstance* instance);

    Lv2TestHost& host;
    LilvInstance* instance;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;                // one per port; unused for other kinds
    std::vector<uint64_t> inputEvents, outputEvents; // atom sequences, 8-byte aligned
    std::vector<std::pair<std::string, float>> pendingSets;
    std::map<std::string, float> heardValues;

    JUCE_DECLARE_NON_COPYABLE (Instance)
};
