#pragma once
#include "platform/core/Object.h"

// Fades and disables a subtree of on-screen elements as one.
class CanvasGroup final : public Component {
public:
    // Multiplies the alpha of everything below (nested groups multiply).
    float alpha = 1;
    // False makes every button below ignore presses (they still hide what lies under them).
    bool interactable = true;
    // False lets presses pass through the whole subtree.
    bool blocksRaycasts = true;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, alpha, interactable, blocksRaycasts);
    }
};
