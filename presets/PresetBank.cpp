#include "presets/PresetBank.h"

#include <mutex>
#include <optional>

#include "platform/FolderCreation.h"
#include "platform/UserFolders.h"
#include "presets/NamingRules.h"
#include "presets/PresetPaths.h"
#include "processor/StringIds.h"

namespace
{
struct RootOverride
{
    std::mutex lock;
    std::optional<juce::String> root;
};

RootOverride& rootOverride()
{
    static RootOverride instance;
    return instance;
}
} // namespace

juce::String computePresetRoot()
{
    const auto documents = platform::documentsFolder();
    if (documents == juce::File())
        return {};

    const auto root = documents.getChildFile (ids::manufacturerName)
                          .getChildFile (ids::productName)
                          .getChildFile (ids::bankFolderName);

    if (! root.exists())
        root.createDirectory(); // a failure shows at the first write into the bank

    return root.getFullPathName();
}

juce::String getPresetRoot()
{
    {
        auto& o = rootOverride();
        const std::lock_guard<std::mutex> guard (o.lock);
        if (o.root.has_value())
            return *o.root;
    }

    static const juce::String root = computePresetRoot();
    return root;
}

namespace PresetBank
{
juce::String bankKey (const juce::String& path)
{
    const auto root = getPresetRoot();
    const auto normalised = normalisedAbsolutePath (path);

    if (root.isEmpty() || normalised.isEmpty())
        return {};

    const juce::File file (normalised), rootFolder (root);
    if (! file.isAChildOf (rootFolder))
        return {};

    const auto relative = file.getRelativePathFrom (rootFolder);
    if (relative.startsWith ("..") || relative.containsChar ('\\') || holdsControlCharacter (relative))
        return {};

    return relative;
}

juce::String absolutePath (const juce::String& key)
{
    const auto root = getPresetRoot();
    if (key.isEmpty() || root.isEmpty())
        return {};

    juce::StringArray parts;
    parts.addTokens (key, "/", {});

    for (auto& part : parts)
        if (part.isEmpty() || part == "." || part == ".." || part.containsChar (':') || part.containsChar ('\\'))
            return {};

    const auto path = joinBankPath (root, parts.joinIntoString ("/"));
    return juce::File (path).isAChildOf (juce::File (root)) ? path : juce::String();
}

juce::String createFolders (const juce::String& folder)
{
    if (folder.isEmpty() || ! folder.startsWithChar ('/'))
        return "Cannot create a folder without an absolute path.";

    const auto result = platform::createFolderWithParents (juce::File (folder));
    return result ? juce::String() : result.describe();
}

ScopedRootOverride::ScopedRootOverride (const juce::String& root)
{
    auto& o = rootOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    hadPrevious = o.root.has_value();
    previous = o.root.value_or (juce::String());
    o.root = root;
}

ScopedRootOverride::~ScopedRootOverride()
{
    auto& o = rootOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    if (hadPrevious)
        o.root = previous;
    else
        o.root.reset();
}
} // namespace PresetBank
