#pragma once
#include "platform/core/Object.h"

// Sets the frame rate the game runs at and, given a scene index, moves on to that scene.
class Loader final : public Component {
public:
    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, _levelIndex, _refreshRate);
    }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    Routine LoadLevel(int levelIndex);

    int _levelIndex = 0;  // build index of the next scene; 0 or less loads nothing
    int _refreshRate = 0;
};
