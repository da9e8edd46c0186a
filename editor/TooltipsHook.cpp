#include "editor/TooltipsHook.h"

std::function<bool()>& getTooltipsEnabledHook()
{
    static std::function<bool()> hook;
    return hook;
}
