// Command lines from outside: NUL- or newline-separated arguments are refused with one line
// or give options whose run length is a count of frames.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"basedefence"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::string error;
    const auto options = ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        if (error.empty() || error.find('\n') != std::string::npos || error.size() > 400) __builtin_trap();
        return 0;
    }
    if (options->headlessFrames() < 0 || !(options->frameTime > 0)) __builtin_trap();
    return 0;
}
