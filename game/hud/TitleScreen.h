#pragma once
#include <vector>

#include "platform/core/Object.h"

class Image;
class PauseMenu;
class Text;

// The title screen over a waiting level: the stage reached, a tile per stage with its best
// stars and time (stages not reached yet locked), Continue when a level in progress is kept,
// Play for the stage picked, and Settings. It shows while the stage director holds the level
// at its title.
class TitleScreen final : public Component {
public:
    static inline Ref<TitleScreen> Instance;

    Ref<SceneObject> panel;
    Ref<Text> reachedText;               // "Stage 3 of 10 reached"
    Ref<Text> pickedText;                // the picked stage: its name, waves and best time
    std::vector<Ref<Image>> tiles;       // one per stage; a tap picks it
    std::vector<Ref<Text>> tileTimes;    // best time under each tile
    std::vector<Ref<Image>> tileStars;   // three per tile, in tile order
    std::vector<Ref<SceneObject>> tileLocks;  // shown on tiles not reached
    Ref<SceneObject> continueButton;          // for a kept level to go on; hidden until one is offered
    Ref<PauseMenu> menu;                 // whose settings panel Settings opens
    Color tileOn{0.3f, 0.36f, 0.62f, 1};
    Color tilePicked{1, 0.74f, 0.2f, 1};
    Color tileLocked{0.16f, 0.18f, 0.3f, 1};
    Color starOn{1, 0.8f, 0.16f, 1};
    Color starOff{0.1f, 0.12f, 0.22f, 1};

    int picked() const { return _picked; }

    // The program's part: whether a kept level is there to go on with (Continue shows), and
    // Continue pressed, which the program answers between frames: true once per press.
    void OfferContinue(bool offered);
    bool continueOffered() const { return _continueOffered; }
    bool TakeContinue();

    // Buttons: "Pick" with a stage number, "Continue", "Play", "Settings".
    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void Refresh();

    int _picked = 0;  // 0 until the title first shows: then the stage the level was started with
    bool _shown = false;
    bool _continueOffered = false;
    bool _continueAsked = false;
};
