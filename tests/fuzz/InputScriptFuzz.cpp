// Input scripts from outside: refused with a runtime_error naming the event, or fed in full.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    try {
        script = InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    Input input;
    // Frames 0 to 40 at 0.25 s stop at script time 10, so a script with far-off times cannot
    // stretch the run.
    for (int frame = 0; frame <= 40 && !script.finished(); ++frame) {
        script.Feed(input, frame * 0.25);
        input.BeginFrame();
        const Vec2 p = input.pointerPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
    }
    // One jump to the script's last time feeds what the loop did not reach, and must leave it
    // finished.
    script.Feed(input, script.lastTime());
    input.BeginFrame();
    if (!script.finished()) __builtin_trap();
    return 0;
}
