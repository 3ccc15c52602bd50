#pragma once
// The keyboard's lock keys (Num Lock, Caps Lock) where the window system
// tells their state (X11 with the keyboard extension); empty elsewhere
// (offscreen, Wayland, no X11 library at build time), and a window then
// shows no lock indicator rather than a guess.
#include <functional>
#include <optional>

enum class LockKey { Num, Caps };

// The lock as the keyboard holds it now (the lock itself, not its light).
std::optional<bool> PlatformLockState(LockKey key);

// What the windows ask (PlatformLockState by default); tests set it.
std::function<std::optional<bool>(LockKey)>& LockKeyState();
