#pragma once
#include <algorithm>
#include <cmath>

// The 3D content renders at most this many pixels unless full resolution is asked for: a phone's
// full device pixels (near 3 million at a pixel ratio of 3) cost more than they show.
constexpr double kPixelBudget = 2.0e6;
constexpr float kLowestScale = 0.4f;
constexpr float kScaleStep = 0.85f;
constexpr int kScaleWindow = 30;  // frames judged together

// The render scale that follows the frame rate: a step down when a good share of a window's
// frames came later than the display's interval, a step up again once the frames have kept up
// for a while (longer after each step back down, so it settles instead of swinging).
struct RenderScale {
    float scale = 1;  // of the canvas's size in each direction
    float ceiling = 1;
    double display = 1000.0 / 60;  // the shortest interval seen: the display's own
    int frames = 0, late = 0;
    double lastChange = 0, upWait = 2000;
    bool raised = false;  // the last change was a step up

    // The most the scene may have at this canvas size: all of it up to the budget, or all of it
    // when the player asks for full resolution.
    void Ceiling(int width, int height, bool full) {
        const double pixels = static_cast<double>(width) * height;
        const float c = full || pixels <= kPixelBudget ? 1.0f : static_cast<float>(std::sqrt(kPixelBudget / pixels));
        if (c == ceiling) return;
        ceiling = c;
        scale = std::min(scale, ceiling);
        if (full) scale = 1;
    }
    // One frame came `intervalMs` after the one before, at `now` (milliseconds).
    void Frame(double intervalMs, double now, bool full) {
        if (full) return;
        // A stall (a hidden tab, a debugger) says nothing about drawing.
        if (intervalMs <= 0 || intervalMs > 250) return;
        display = std::clamp(std::min(display, intervalMs), 4.0, 34.0);
        ++frames;
        if (intervalMs > display * 1.5) ++late;
        if (frames < kScaleWindow) return;
        const bool slow = late * 4 > frames;
        const bool keepingUp = late == 0;
        frames = late = 0;
        if (slow && scale > kLowestScale) {
            // Slow again soon after a step up: that step was one too many, wait longer next time.
            if (raised && now - lastChange < upWait * 2) upWait = std::min(upWait * 2, 60000.0);
            scale = std::max(kLowestScale, scale * kScaleStep);
            raised = false;
            lastChange = now;
        } else if (keepingUp && scale < ceiling && now - lastChange > upWait) {
            scale = std::min(ceiling, scale / kScaleStep);
            raised = true;
            lastChange = now;
        }
    }
};

