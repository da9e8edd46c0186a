#pragma once

// The editor window's width in pixels as stored in host states and in the Default preset
// ("qm_v19_wwidth"). Any thread; no state.
namespace platform
{
constexpr int minWindowWidth = 390;
constexpr int maxWindowWidth = 16384;

// A width restored from outside: 0 or less stays 0 ("none stored"); any other value is
// clamped to minWindowWidth..maxWindowWidth, so a crafted state never asks for an absurd size.
constexpr int clampWindowWidth (int width) noexcept
{
    if (width <= 0)
        return 0;

    return width < minWindowWidth ? minWindowWidth : (width > maxWindowWidth ? maxWindowWidth : width);
}
} // namespace platform
