#pragma once

// A component that shows whether a preset file is still there (the preset bar), and can
// check at once instead of on its next tick.
class PresetFileCheck
{
public:
    virtual ~PresetFileCheck() = default;
    virtual void checkPresetFileNow() = 0;
};
