#include "tests/host/Lv2TestHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses", "-Wsign-conversion", "-Wcast-align")
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>

namespace
{
constexpr size_t eventBufferBytes = 65536;

// A node that lilv frees when it goes.
struct Node
{
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};

LV2_Atom_Sequence* sequenceIn (std::vector<uint64_t>& buffer)
{
    return reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
}
} // namespace

LV2_URID Lv2TestHost::UridMap::map (const char* uri)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto [entry, added] = ids.emplace (uri, (LV2_URID) uris.size() + 1);
    if (added)
        uris.push_back (std::make_unique<std::string> (uri));
    return entry->second;
}

const char* Lv2TestHost::UridMap::unmap (LV2_URID urid)
{
    const std::lock_guard<std::mutex> guard (lock);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

Lv2TestHost::Lv2TestHost (const juce::File& bundle, const juce::String& pluginUri)
{
    world = lilv_world_new();
    const Node bundleUri (lilv_new_file_uri (world, nullptr, (bundle.getFullPathName() + "/").toRawUTF8()));
    lilv_world_load_bundle (world, bundleUri.node);

    const Node uri (lilv_new_uri (world, pluginUri.toRawUTF8()));
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.node);
    if (plugin == nullptr)
        error = "no plug-in " + pluginUri + " in " + bundle.getFullPathName();
    else
        lilv_plugin_get_num_ports (plugin); // reads the plug-in's own description (its parameters) now
}

Lv2TestHost::~Lv2TestHost() { lilv_world_free (world); }

std::vector<Lv2TestHost::Parameter> Lv2TestHost::describedParameters() const
{
    std::vector<Parameter> result;
    if (plugin == nullptr)
        return result;

    const Node writable (lilv_new_uri (world, LV2_PATCH__writable));
    const Node defaultValue (lilv_new_uri (world, LV2_CORE__default));
    auto* nodes = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.node, nullptr);

    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* parameter = lilv_nodes_get (nodes, i);
        Parameter described;
        described.uri = lilv_node_as_uri (parameter);
        described.label = labelOf (described.uri);
        const Node value (lilv_world_get (world, parameter, defaultValue.node, nullptr));
        described.defaultValue = value.node != nullptr ? lilv_node_as_float (value.node) : -999.0f;
        result.push_back (described);
    }

    lilv_nodes_free (nodes);
    return result;
}

std::string Lv2TestHost::labelOf (const std::string& parameterUri) const
{
    const Node subject (lilv_new_uri (world, parameterUri.c_str()));
    const Node labelPredicate (lilv_new_uri (world, LILV_NS_RDFS "label"));
    const Node label (lilv_world_get (world, subject.node, labelPredicate.node, nullptr));
    return label.node != nullptr ? lilv_node_as_string (label.node) : parameterUri;
}

std::unique_ptr<Lv2TestHost::Instance> Lv2TestHost::instantiate()
{
    if (plugin == nullptr)
        return nullptr;

    static const int32_t minBlock = 1;
    static const int32_t maxBlock = blockSize;
    static const int32_t sequenceSize = (int32_t) eventBufferBytes;
    const auto intType = urids.map (LV2_ATOM__Int);
    // The host's member: an instance may keep its options as long as it lives.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    static const LV2_Feature boundedBlocks { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature };
    const LV2_Feature unmapFeature { LV2_URID__unmap, &urids.unmapFeature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlocks, nullptr };

    auto* made = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (made == nullptr)
    {
        error = "the plug-in refused to instantiate";
        return nullptr;
    }

    std::unique_ptr<Instance> result (new Instance (*this, made));
    lilv_instance_activate (made);
    return result;
}

Lv2TestHost::Instance::Instance (Lv2TestHost& h, LilvInstance* i)
    : host (h),
      instance (i),
      inputEvents (eventBufferBytes / sizeof (uint64_t)),
      outputEvents (eventBufferBytes / sizeof (uint64_t))
{
    auto* world = host.world;
    const auto* plugin = host.plugin;
    const Node audio (lilv_new_uri (world, LV2_CORE__AudioPort));
    const Node control (lilv_new_uri (world, LV2_CORE__ControlPort));
    const Node atom (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const Node input (lilv_new_uri (world, LV2_CORE__InputPort));

    const auto ports = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (ports, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    controlValues.assign (ports, 0.0f);
    audioBuffers.reserve (ports);

    for (uint32_t index = 0; index < ports; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, input.node);

        if (lilv_port_is_a (plugin, port, audio.node))
        {
            audioBuffers.emplace_back ((size_t) blockSize, 0.0f);
            lilv_instance_connect_port (instance, index, audioBuffers.back().data());
        }
        else if (lilv_port_is_a (plugin, port, control.node))
        {
            // Free-wheeling off, enabled on: what the description gives as their defaults.
            controlValues[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else if (lilv_port_is_a (plugin, port, atom.node))
        {
            lilv_instance_connect_port (instance, index, isInput ? inputEvents.data() : outputEvents.data());
        }
        else
        {
            lilv_instance_connect_port (instance, index, nullptr);
        }
    }
}

Lv2TestHost::Instance::~Instance()
{
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

void Lv2TestHost::Instance::setParameter (const std::string& parameterUri, float value)
{
    pendingSets.emplace_back (parameterUri, value);
}

void Lv2TestHost::Instance::run (bool readOutput)
{
    auto& urids = host.urids;
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property);
    const auto patchValue = urids.map (LV2_PATCH__value);
    const auto floatType = urids.map (LV2_ATOM__Float);
    const auto uridType = urids.map (LV2_ATOM__URID);

    // The host's edits as one sequence of patch:Set objects.
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputEvents.data()), eventBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    for (const auto& [uri, value] : pendingSets)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, urids.map (uri.c_str()));
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }
    lv2_atom_forge_pop (&forge, &sequence);
    pendingSets.clear();

    // The output buffer's capacity, as hosts hand it over.
    auto* out = sequenceIn (outputEvents);
    out->atom.type = urids.map (LV2_ATOM__Chunk);
    out->atom.size = (uint32_t) (eventBufferBytes - sizeof (LV2_Atom));

    for (auto& buffer : audioBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    lilv_instance_run (instance, (uint32_t) blockSize);

    if (! readOutput || out->atom.type != urids.map (LV2_ATOM__Sequence))
        return;

    for (auto* event = lv2_atom_sequence_begin (&out->body);
         ! lv2_atom_sequence_is_end (&out->body, out->atom.size, event); event = lv2_atom_sequence_next (event))
    {
        if (! lv2_atom_forge_is_object_type (&forge, event->body.type))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
        if (property != nullptr && value != nullptr && property->type == uridType && value->type == floatType)
            if (const auto* uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body))
                heardValues[uri] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }
}

Lv2TestHost::Instance::State Lv2TestHost::Instance::saveState()
{
    const LV2_Feature mapFeature { LV2_URID__map, &host.urids.mapFeature };
    const LV2_Feature* features[] = { &mapFeature, nullptr };
    return State (lilv_state_new_from_instance (host.plugin, instance, &host.urids.mapFeature, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features));
}

void Lv2TestHost::Instance::restoreState (const LilvState& state)
{
    const LV2_Feature mapFeature { LV2_URID__map, &host.urids.mapFeature };
    const LV2_Feature* features[] = { &mapFeature, nullptr };
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features);
}
