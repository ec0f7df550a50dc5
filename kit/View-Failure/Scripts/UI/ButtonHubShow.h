#pragma once
#include <string>

#include "kit/Visual/UI/Button/ButtonHub.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

// Shared by the failure and success views: hide the hub and blank the icon, then show one
// state and its sprite.
inline void ShowHubState(Zephyr::Visual::UI::Button::ButtonHub& hub, Image* icon, const std::string& state,
                         const AssetRef<Texture>& sprite) {
    hub.Hide();
    if (icon) {
        icon->sprite = {};
        icon->color = Color{0, 0, 0, 0};
    }
    hub.Show(state);
    if (icon && sprite) {
        icon->sprite = sprite;
        icon->color = Color{1, 1, 1, 1};
    }
}
