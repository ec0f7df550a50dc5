#pragma once
#include <string>

#include "platform/input/Input.h"

union SDL_Event;

// Keeps SDL from turning touches into mouse events and back, so one action arrives once.
void ConfigureSdlTouchHints();

// Window and drawable size: SDL reports mouse positions in window units, touches in 0..1;
// the input model wants drawable pixels from the bottom-left corner.
struct SdlInputSpace {
    int windowWidth = 1, windowHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;
};

// Turns one SDL event into input events on `input`. Returns false for events it ignores.
bool QueueSdlEvent(const SDL_Event& event, const SdlInputSpace& space, Input& input);

// Lower-case key name of an SDL key code ("w", "space", "left", "f11", ...); empty when unnamed.
std::string SdlKeyName(int keycode);
// The name SdlKeyName gives the key called `name` in any case ("W" and "Left" are "w" and
// "left"); empty when no key has that name, so a script cannot wait on a key never pressed.
std::string KnownKeyName(const std::string& name);
