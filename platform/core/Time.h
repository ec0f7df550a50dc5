#pragma once
#include <cstdint>

// The clock of a run. Frame time and game time are scaled; a time scale of 0 stops both (and
// with them routines and tweens). Inside a physics step, frameTime() is the step's length.
class Time {
public:
    float frameTime() const { return inPhysicsStep_ ? physicsStep_ : frameTime_; }
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    double gameTime() const { return gameTime_; }
    float physicsStep() const { return physicsStep_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int vsyncCount() const { return vsyncCount_; }
    void SetVsyncCount(int n) { vsyncCount_ = n; }
    uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class Engine;
    friend class Scene;
    float frameTime_ = 0;
    float unscaledFrameTime_ = 0;
    double gameTime_ = 0;
    float physicsStep_ = 0.02f;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    int vsyncCount_ = 1;
    uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};
