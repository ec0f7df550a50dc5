#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

class Assets;

// An RGBA8 image in memory (from a PNG under assets/textures, or made in code). GPU copies are
// kept by the drawing code and refreshed when `version` changes.
class Texture final : public Asset {
public:
    static constexpr const char* kAssetKind = "texture";
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, top row first
    uint64_t version = 1;
    bool repeat = true;   // wrap mode; clamped when false
    bool smooth = true;   // linear filtering; nearest when false
};

// Reads a PNG (or any format stb_image reads) into RGBA8. Throws AssetError naming the file.
std::shared_ptr<Texture> LoadTextureFile(const std::string& path);

// Textures made in code and registered under these names.
namespace textures {
std::shared_ptr<Texture> Solid(const Color& c, const std::string& name);  // 1 x 1
std::shared_ptr<Texture> White();                   // "white"
std::shared_ptr<Texture> Checker(int cells = 8);    // "checker": light and dark grey cells
std::shared_ptr<Texture> LimitStripes();            // "limit": red and white diagonal stripes
std::shared_ptr<Texture> WaterRipples();            // "water": soft blue ripples, tiles seamlessly
void RegisterAll(Assets& assets);
}  // namespace textures
