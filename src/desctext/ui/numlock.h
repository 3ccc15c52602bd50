#pragma once
// The keyboard's num-lock state where the window system tells it (X11 with
// the keyboard extension); empty elsewhere (offscreen, Wayland, no X11
// library at build time).
#include <optional>

std::optional<bool> PlatformNumLockState();
