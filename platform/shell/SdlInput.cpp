/*
 * Turns SDL events into the game's input events. Mouse and touch positions come in different units
 * and end up in the same drawable pixels, counted from the bottom-left corner. Key events and
 * KnownKeyName both take their spelling from SdlKeyName, so a name checked in advance matches the
 * one an event carries.
 */
#include "platform/shell/SdlInput.h"

#include <SDL.h>

#include <cctype>

void ConfigureSdlTouchHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

std::string SdlKeyName(int keycode) {
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(keycode));
    // tolower is undefined for negative values, which the bytes of non-ASCII names are where char
    // is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string KnownKeyName(const std::string& name) {
    // A one-character name is its own key code; only printable ones are keys.
    if (name.size() == 1 && (static_cast<unsigned char>(name[0]) < 0x21 || name[0] == 0x7f)) return {};
    // Going to the key code and back gives the spelling events use: "ESCAPE" becomes "escape".
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key == SDLK_UNKNOWN ? std::string() : SdlKeyName(key);
}

namespace {

// Scales window units to drawable pixels and flips y. In a 540 x 960 window with a 1080 x 1920
// drawable, (100, 200) becomes (200, 1520). A window size of zero divides by 1 instead.
Vec2 MousePixels(int x, int y, const SdlInputSpace& s) {
    const float sx = static_cast<float>(s.pixelWidth) / static_cast<float>(s.windowWidth > 0 ? s.windowWidth : 1);
    const float sy = static_cast<float>(s.pixelHeight) / static_cast<float>(s.windowHeight > 0 ? s.windowHeight : 1);
    return {static_cast<float>(x) * sx, static_cast<float>(s.pixelHeight) - static_cast<float>(y) * sy};
}

// Touches need no window size: (0.25, 0.25) on a 1080 x 1920 drawable becomes (270, 1440).
Vec2 TouchPixels(float x, float y, const SdlInputSpace& s) {
    return {x * static_cast<float>(s.pixelWidth), (1 - y) * static_cast<float>(s.pixelHeight)};
}

}  // namespace

bool QueueSdlEvent(const SDL_Event& event, const SdlInputSpace& space, Input& input) {
    InputEvent e{InputEvent::Kind::MouseMove};
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch reaches the game as a touch only, never also as a click.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            e.position = MousePixels(event.button.x, event.button.y, space);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            e.kind = InputEvent::Kind::MouseMove;
            e.position = MousePixels(event.motion.x, event.motion.y, space);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            e.kind = event.type == SDL_FINGERDOWN   ? InputEvent::Kind::TouchBegan
                     : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnded
                                                  : InputEvent::Kind::TouchMoved;
            e.position = TouchPixels(event.tfinger.x, event.tfinger.y, space);
            e.fingerId = static_cast<int>(event.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key counts as one press until it is released.
            if (event.key.repeat) return false;
            e.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.key = SdlKeyName(event.key.keysym.sym);
            if (e.key.empty()) return false;
            break;
        default:
            return false;
    }
    input.Queue(e);
    return true;
}
