#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"

// An RGBA8 image in memory (from a PNG under assets/textures, or made in code). GPU copies are
// kept by the drawing code and refreshed when `version` changes.
class Texture final : public Asset {
public:
    static constexpr const char* kAssetKind = "texture";
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, top row first
    uint64_t version = 1;
};
