#pragma once

#include <functional>

// The process-wide question "are help lines on?", asked by the browser before it shows its
// own hint lines. Empty until the first editor is built; every editor sets it to a function
// that reads the shared switch and captures nothing of the editor, so closing one editor never
// leaves another holding a dangling call. Message thread.
std::function<bool()>& getTooltipsEnabledHook();
