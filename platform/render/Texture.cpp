/*
 * Produces RGBA8 textures, either by decoding image files with stb_image or by computing the
 * pixels in code. The built-in patterns each hand a colour function to Make, which calls it once
 * per pixel and packs the result through Byte. RegisterAll then adds them to the asset library,
 * each already carrying its name.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "platform/core/Assets.h"

namespace {
constexpr int kMaxTextureSide = 8192;
}  // namespace

std::shared_ptr<Texture> LoadTextureFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // A small file can announce a huge image: its size is checked before it is decoded.
    const std::string bytes = ReadTextFile(path);
    const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // When the header cannot be read this check is passed over, and the decoding below fails with
    // stb's reason. A side of exactly 8192 is still accepted.
    if (stbi_info_from_memory(raw, length, &w, &h, &channels) && (w > kMaxTextureSide || h > kMaxTextureSide))
        throw AssetError(path + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels, more than " + std::to_string(kMaxTextureSide) + " a side");
    // The last argument forces four channels out, while `channels` receives the file's own count;
    // the copy below must therefore multiply by 4.
    stbi_uc* data = stbi_load_from_memory(raw, length, &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw AssetError(path + ": cannot read the image (" + (why ? why : "unknown reason") + ")");
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return t;
}

namespace textures {
namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::shared_ptr<Texture> Make(const std::string& name, int w, int h, auto&& colorAt) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = colorAt(x, y);
            uint8_t* p = &t->pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    return t;
}

}  // namespace

std::shared_ptr<Texture> Solid(const Color& c, const std::string& name) {
    return Make(name, 1, 1, [&](int, int) { return c; });
}

std::shared_ptr<Texture> White() { return Solid({1, 1, 1, 1}, "white"); }

std::shared_ptr<Texture> Checker(int cells) {
    cells = std::max(1, cells);
    const int cell = 8;
    auto t = Make("checker", cells * cell, cells * cell, [&](int x, int y) {
        // Cells alternate by the parity of column plus row: pixel (8, 0) is in column 1, row 0, so
        // it is dark.
        const bool light = ((x / cell) + (y / cell)) % 2 == 0;
        return light ? Color{0.9f, 0.9f, 0.9f, 1} : Color{0.6f, 0.6f, 0.6f, 1};
    });
    // Nearest filtering keeps the cell edges sharp when the texture is magnified.
    t->smooth = false;
    return t;
}

std::shared_ptr<Texture> LimitStripes() {
    const int size = 32;
    return Make("limit", size, size, [&](int x, int y) {
        // Bands are 8 pixels wide along x + y, so a red and white pair takes 16. The 32 pixel side
        // holds two whole pairs, and the stripes continue across tile edges.
        const bool red = ((x + y) / (size / 4)) % 2 == 0;
        return red ? Color{0.9f, 0.15f, 0.12f, 1} : Color{1, 1, 1, 1};
    });
}

std::shared_ptr<Texture> WaterRipples() {
    const int size = 64;
    return Make("water", size, size, [&](int x, int y) {
        // Whole periods across the tile, so it repeats without seams.
        const float u = 2 * math::kPi * static_cast<float>(x) / size, v = 2 * math::kPi * static_cast<float>(y) / size;
        // The sines add at most 0.25 each way, so w stays within 0 .. 1, red within 0.8 .. 1 and
        // green within 0.9 .. 1.
        const float w = 0.5f + 0.25f * std::sin(2 * u + std::sin(v)) + 0.25f * std::sin(3 * v + std::cos(u));
        return Color{0.80f + 0.2f * w, 0.90f + 0.1f * w, 1.0f, 1};
    });
}

void RegisterAll(Assets& assets) {
    for (const auto& t : {White(), Checker(), LimitStripes(), WaterRipples()})
        assets.Add(Texture::kAssetKind, t);
}

}  // namespace textures
