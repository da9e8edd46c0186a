#pragma once

#include <juce_core/juce_core.h>

// The maker's web site: the version window's link and the root of the quick-guide page. It is
// the global setting "maker_website" when that holds an http or https address with a host,
// else the company website this build names. Message thread (reads the global settings file).
juce::URL getMakerWebsite();

// The address the build names.
juce::URL getBuiltInMakerWebsite();

// The one-page quick guide under the site: <site>/v19_zelna_quick_guide/.
juce::URL getQuickGuidePage (const juce::URL& site);

// Settings key of the site.
inline const juce::String makerWebsiteKey { "maker_website" };
