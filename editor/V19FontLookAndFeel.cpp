#include "editor/V19FontLookAndFeel.h"
#include "editor/EmbeddedTypefaces.h"

V19FontLookAndFeel::V19FontLookAndFeel()
    : vt323Typeface (embeddedTypefaces::vt323()), interItalicTypeface (embeddedTypefaces::interSemiBoldItalic())
{
    setDefaultSansSerifTypeface (vt323Typeface);
}

V19FontLookAndFeel::~V19FontLookAndFeel()
{
    vt323Typeface = nullptr;
    interItalicTypeface = nullptr;
}

juce::Typeface::Ptr V19FontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.isItalic() && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return interItalicTypeface;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

namespace
{
struct SharedHolder
{
    juce::SpinLock lock;
    std::weak_ptr<V19FontLookAndFeel> instance;
};

SharedHolder& sharedHolder()
{
    static SharedHolder holder;
    return holder;
}
} // namespace

std::shared_ptr<V19FontLookAndFeel> getSharedV19FontLookAndFeel()
{
    auto& holder = sharedHolder();
    const juce::SpinLock::ScopedLockType lock (holder.lock);

    if (auto existing = holder.instance.lock())
        return existing;

    auto created = std::make_shared<V19FontLookAndFeel>();
    holder.instance = created;
    return created;
}
