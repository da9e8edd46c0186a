#include "browser/BrowserPalette.h"

#include "editor/PhosphorPalette.h"

void activateBrowserPalette (juce::Component* component) { activateThemeScopeFor (component); }

juce::Colour browserColour (int index) { return getCurrentPalette()[index]; }
