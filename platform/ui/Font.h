#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Gui.h"
#include "platform/render/Texture.h"

// A TrueType font file and the glyph atlases baked from it, one per pixel size, on demand.
// Atlases are white RGBA textures whose alpha is the glyph coverage.
class Font {
public:
    // Fonts by file path, loaded once. Throws std::runtime_error on a missing or bad file.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The bundled sans face (or its bold cut) under an asset root.
    static std::shared_ptr<Font> Bundled(const std::string& assetRoot, bool bold);

    // Pixels per em unit scale, and line metrics, at `size` pixels per em.
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;
    // Height of a capital letter above the baseline.
    float CapHeight(float size) const;
    float Advance(int codepoint, float size) const;
    float Kerning(int a, int b, float size) const;

    struct Glyph {
        Vec2 offset{0, 0};  // bottom-left of the bitmap from the pen, y up, pixels
        Vec2 size{0, 0};
        Vec2 uvMin{0, 0}, uvMax{0, 0};  // uv of the top-left and bottom-right texels
    };
    // An atlas holding the printable Latin-1 range and the arrows baked at `pixelSize` (clamped
    // to 4..256).
    struct Atlas {
        int pixelSize = 0;
        std::shared_ptr<Texture> texture;
        std::map<int, Glyph> glyphs;
        uint64_t lastUse = 0;
    };
    // Valid until the next call bakes a new size: beyond kMaxAtlases the least recently used
    // one goes (a window being resized asks for a new size every frame).
    const Atlas& AtlasFor(int pixelSize);
    static constexpr size_t kMaxAtlases = 16;
    size_t atlasCount() const { return atlases_.size(); }
    // The character drawn for a codepoint the atlases do not hold.
    static int Printable(int codepoint);

private:
    Font() = default;
    float Scale(float size) const { return size * emScale_; }
    std::vector<unsigned char> data_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo
    std::map<int, std::unique_ptr<Atlas>> atlases_;
    uint64_t uses_ = 0;
    // Font units, looked up once: every label is laid out again every frame.
    float emScale_ = 0;  // pixels per font unit at a size of 1
    int ascent_ = 0, descent_ = 0, lineGap_ = 0, capHeight_ = 0;
    std::vector<int> glyphIndex_, advance_;  // by printable codepoint, the baked ranges in a row
    mutable std::unordered_map<uint32_t, int> kerning_;
};

// One glyph placed by the layout: its quad in the text's local space (y up) and atlas uv.
struct PlacedGlyph {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 uvMin{0, 0}, uvMax{0, 0};
};

struct TextLayoutOptions {
    float fontSize = 14;
    TextStyle::Align alignment = TextStyle::Align::UpperLeft;
    bool wrap = false;
    float lineSpacing = 1;
    bool kerning = true;
};

// Lines of a text broken at '\n' (and at spaces beyond `maxWidth` when wrapping).
std::vector<std::string> BreakLines(Font& font, const std::string& utf8, const TextLayoutOptions& o, float maxWidth);
float LineWidth(Font& font, const std::string& utf8, const TextLayoutOptions& o);
// Places the glyphs of `utf8` in `rect` (min corner, size; y up). `pixelSize` picks the atlas
// (the on-screen size); positions stay in the rect's units.
std::vector<PlacedGlyph> LayoutText(Font& font, const std::string& utf8, const Vec2& rectMin, const Vec2& rectSize,
                                    const TextLayoutOptions& o, int pixelSize, const Font::Atlas*& atlasOut);
// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<int> DecodeUtf8(const std::string& s);
