#include "game/flow/Loader.h"

#include "platform/core/Engine.h"

void Loader::OnCreate() { engine().time().SetTargetFrameRate(_refreshRate); }

void Loader::OnFirstFrame() {
    if (_levelIndex > 0) StartRoutine(LoadLevel(_levelIndex));
}

Routine Loader::LoadLevel(int levelIndex) {
    // The new scene replaces this one, loader included, at the end of the frame.
    engine().LoadSceneAsync(levelIndex);
    co_return;
}
