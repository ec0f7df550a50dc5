/*
 * Loads TrueType fonts with stb_truetype, bakes their glyphs into texture atlases and lays out
 * UTF-8 text as positioned quads. Load reads advances and vertical metrics once, in font units;
 * Advance, Kerning and the height methods scale them to the size asked for. LayoutText fetches an
 * atlas, splits the text with BreakLines and places glyphs with the same advances and kerning that
 * line widths are measured with. Atlases are baked on first use and kept up to a limit, so a
 * reference to one holds only until a later AtlasFor call evicts it.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <stb_truetype.h>

#include "platform/core/Assets.h"

namespace {
const stbtt_fontinfo& Info(const std::shared_ptr<void>& p) { return *static_cast<const stbtt_fontinfo*>(p.get()); }

// The baked ranges: printable ASCII, printable Latin-1, and the four arrows ("7 → 8").
constexpr int kRanges[][2] = {{32, 126}, {160, 255}, {0x2190, 0x2193}};
constexpr int kRangeCount = static_cast<int>(std::size(kRanges));

// Index of a printable codepoint in the per-glyph tables: the ranges one after another.
int Slot(int codepoint) {
    // ASCII takes 95 slots and Latin-1 96, so the arrows start at 191: 0x2192 gives 95 + 96 + 2 =
    // 193.
    int base = 0;
    for (const auto& r : kRanges) {
        if (codepoint >= r[0] && codepoint <= r[1]) return base + codepoint - r[0];
        base += r[1] - r[0] + 1;
    }
    // Recurses just once, since '?' (63) lies in the first range and gives slot 31.
    return Slot('?');
}

constexpr int SlotCount() {
    int n = 0;
    for (const auto& r : kRanges) n += r[1] - r[0] + 1;
    return n;
}
}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path) {
    // Entries are not removed, so a loaded font lives as long as the program. A load that throws
    // is not entered, and the next call tries again.
    static std::map<std::string, std::shared_ptr<Font>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;

    std::shared_ptr<Font> font(new Font());
    const std::string bytes = ReadTextFile(path);  // bounded like every file read
    // stbtt_fontinfo points into these bytes instead of copying them, so data_ must stay unchanged
    // while info_ is in use.
    font->data_.assign(bytes.begin(), bytes.end());
    auto info = std::make_shared<stbtt_fontinfo>();
    const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), font->data_.data(), offset))
        throw std::runtime_error("not a TrueType font: " + path);
    font->info_ = info;
    // Sizes are pixels per em here and, through STBTT_POINT_SIZE, in AtlasFor. Changing one alone
    // would make advances disagree with the baked glyphs.
    font->emScale_ = stbtt_ScaleForMappingEmToPixels(info.get(), 1);
    stbtt_GetFontVMetrics(info.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    font->glyphIndex_.assign(SlotCount(), 0);
    font->advance_.assign(SlotCount(), 0);
    for (const auto& r : kRanges)
        for (int cp = r[0]; cp <= r[1]; ++cp) {
            int bearing;
            const auto slot = static_cast<size_t>(Slot(cp));
            font->glyphIndex_[slot] = stbtt_FindGlyphIndex(info.get(), cp);
            stbtt_GetGlyphHMetrics(info.get(), font->glyphIndex_[slot], &font->advance_[slot], &bearing);
        }
    int x0, y0, x1, y1;
    if (stbtt_GetCodepointBox(info.get(), 'H', &x0, &y0, &x1, &y1)) font->capHeight_ = y1;
    cache.emplace(path, font);
    return font;
}

std::shared_ptr<Font> Font::Bundled(const std::string& assetRoot, bool bold) {
    return Load(assetRoot + (bold ? "/fonts/sans-bold.ttf" : "/fonts/sans.ttf"));
}

float Font::Ascent(float size) const { return static_cast<float>(ascent_) * Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(descent_) * Scale(size); }
float Font::CapHeight(float size) const { return static_cast<float>(capHeight_) * Scale(size); }
// Descent is negative below the baseline, so subtracting it adds: ascent 900, descent -200 and gap
// 100 give 1200 font units.
float Font::LineHeight(float size) const { return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(size); }

float Font::Advance(int codepoint, float size) const {
    return static_cast<float>(advance_[static_cast<size_t>(Slot(Printable(codepoint)))]) * Scale(size);
}

// The cache keeps font units by slot pair, so one entry serves every size. Slots stay below 195
// and fit the 16 bits each has in the key.
float Font::Kerning(int a, int b, float size) const {
    const auto pa = static_cast<uint32_t>(Slot(Printable(a))), pb = static_cast<uint32_t>(Slot(Printable(b)));
    const uint32_t key = pa << 16 | pb;
    auto it = kerning_.find(key);
    if (it == kerning_.end())
        it = kerning_.emplace(key, stbtt_GetGlyphKernAdvance(&Info(info_), glyphIndex_[pa], glyphIndex_[pb])).first;
    return static_cast<float>(it->second) * Scale(size);
}

// Measuring and drawing both go through this mapping, so a replaced character takes exactly the
// width of the glyph shown for it.
int Font::Printable(int codepoint) {
    if (codepoint == '\t') return ' ';
    for (const auto& r : kRanges)
        if (codepoint >= r[0] && codepoint <= r[1]) return codepoint;
    return '?';
}

// Finds or bakes the atlas for the clamped size. Each use stamps the atlas with the next value of
// uses_, so when kMaxAtlases are held, the smallest stamp marks the least recently used one, which
// is dropped before the new entry goes in.
const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) {
        it->second->lastUse = ++uses_;
        return *it->second;
    }
    if (atlases_.size() >= kMaxAtlases) {
        auto oldest = std::min_element(atlases_.begin(), atlases_.end(),
                                       [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
        atlases_.erase(oldest);
    }
    auto& slot = atlases_[pixelSize];

    std::vector<stbtt_packedchar> chars(SlotCount());
    stbtt_pack_range ranges[kRangeCount] = {};
    for (int r = 0; r < kRangeCount; ++r) {
        ranges[r].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
        ranges[r].first_unicode_codepoint_in_range = kRanges[r][0];
        ranges[r].num_chars = kRanges[r][1] - kRanges[r][0] + 1;
        // Each range writes its results at its own slots in chars, which must therefore outlive
        // the glyph loop below.
        ranges[r].chardata_for_range = chars.data() + Slot(kRanges[r][0]);
    }

    // Grow the atlas until every glyph fits.
    std::vector<unsigned char> coverage;
    int w = 128, h = 128;
    for (;;) {
        // Cleared for every try, since a failed one may have drawn some glyphs at positions that
        // no longer apply.
        coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        // Stride 0 means rows without gaps; the padding of 1 keeps neighbouring glyphs from
        // bleeding into each other when filtered.
        bool ok = stbtt_PackBegin(&pc, coverage.data(), w, h, 0, 1, nullptr) != 0;
        if (ok) {
            ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, kRangeCount) != 0;
            stbtt_PackEnd(&pc);
        }
        // Width and height double in turn (128x128, 256x128, 256x256), and 4096x2048 is the last
        // size tried.
        if (ok || w >= 4096) break;
        if (w == h) w *= 2;
        else h *= 2;
    }

    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = pixelSize;
    atlas->lastUse = ++uses_;
    atlas->texture = std::make_shared<Texture>();
    atlas->texture->name = "glyphs";
    atlas->texture->width = w;
    atlas->texture->height = h;
    atlas->texture->pixels.resize(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        uint8_t* px = &atlas->texture->pixels[i * 4];
        // White everywhere with coverage in alpha: filtering between pixels then changes only the
        // opacity, never the colour.
        px[0] = px[1] = px[2] = 255;
        px[3] = coverage[i];
    }
    const float iw = 1.0f / static_cast<float>(w), ih = 1.0f / static_cast<float>(h);
    for (int r = 0; r < kRangeCount; ++r)
        for (int i = 0; i < ranges[r].num_chars; ++i) {
            const stbtt_packedchar& c = ranges[r].chardata_for_range[i];
            Glyph g;
            // stb_truetype's y grows downwards and the layout's upwards, so the negated lower edge
            // becomes the bottom of the quad. With yoff -20 and yoff2 5, the quad starts 5 below
            // the baseline and is 25 high.
            g.offset = {c.xoff, -c.yoff2};
            g.size = {c.xoff2 - c.xoff, c.yoff2 - c.yoff};
            // Row y0 is the top of the glyph's bitmap, so uvMin.y belongs to the upper edge of the
            // quad.
            g.uvMin = {c.x0 * iw, c.y0 * ih};
            g.uvMax = {c.x1 * iw, c.y1 * ih};
            atlas->glyphs[ranges[r].first_unicode_codepoint_in_range + i] = g;
        }
    slot = std::move(atlas);
    return *slot;
}

std::vector<int> DecodeUtf8(const std::string& s) {
    std::vector<int> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // invalid lead. For C3 A9 the length is 2 and the result (3 << 6) | 0x29 = 0xE9.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        int cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = len != 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            else cp = (cp << 6) | (c & 0x3f);
        }
        // Skipping one byte, not the whole announced length, lets decoding resume at the next
        // valid character.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Kerning counts only between two characters inside [from, to), so a line's width does not depend
// on what follows the break.
static float Width(Font& font, const std::vector<int>& cps, size_t from, size_t to, const TextLayoutOptions& o) {
    float w = 0;
    for (size_t i = from; i < to; ++i) {
        w += font.Advance(cps[i], o.fontSize);
        if (o.kerning && i + 1 < to) w += font.Kerning(cps[i], cps[i + 1], o.fontSize);
    }
    return w;
}

float LineWidth(Font& font, const std::string& utf8, const TextLayoutOptions& o) {
    const std::vector<int> cps = DecodeUtf8(utf8);
    return Width(font, cps, 0, cps.size(), o);
}

// The reverse of DecodeUtf8, except that a byte which failed to decode comes back as the three
// bytes of U+FFFD.
static std::string Encode(const std::vector<int>& cps, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned>(cps[i]);
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return s;
}

std::vector<std::string> BreakLines(Font& font, const std::string& utf8, const TextLayoutOptions& o, float maxWidth) {
    std::vector<std::string> lines;
    const std::vector<int> cps = DecodeUtf8(utf8);
    size_t start = 0;
    // Running to i == size closes the last paragraph, so empty text still gives one line and "a\n"
    // gives two.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        if (!o.wrap) {
            lines.push_back(Encode(cps, start, i));
        } else {
            // Greedy: a line takes words while they fit; a word wider than the line stands alone.
            size_t lineStart = start, lastBreak = std::string::npos;
            for (size_t k = start; k <= i; ++k) {
                if (k < i && cps[k] != ' ') continue;
                // Without an earlier break the first word stays, however wide. If "aa bb" fits and
                // "aa bb cc" does not, the test fails at k = 8 with lastBreak 5: "aa bb" is
                // pushed, the space dropped, and "cc" starts at 6.
                if (lastBreak != std::string::npos && Width(font, cps, lineStart, k, o) > maxWidth) {
                    lines.push_back(Encode(cps, lineStart, lastBreak));
                    lineStart = lastBreak + 1;
                }
                lastBreak = k;
            }
            lines.push_back(Encode(cps, lineStart, i));
        }
        start = i + 1;
    }
    return lines;
}

std::vector<PlacedGlyph> LayoutText(Font& font, const std::string& utf8, const Vec2& rectMin, const Vec2& rectSize,
                                    const TextLayoutOptions& o, int pixelSize, const Font::Atlas*& atlasOut) {
    std::vector<PlacedGlyph> out;
    const Font::Atlas& atlas = font.AtlasFor(pixelSize);
    atlasOut = &atlas;
    const std::vector<std::string> lines = BreakLines(font, utf8, o, rectSize.x);
    const float size = o.fontSize;
    // Converts atlas pixels to layout units, using the clamped size the atlas was really baked at:
    // size 30 from a 60-pixel atlas gives 0.5.
    const float k = size / static_cast<float>(atlas.pixelSize);
    const float ascent = font.Ascent(size), descent = font.Descent(size);
    const float step = font.LineHeight(size) * o.lineSpacing;
    // The last line adds no step, so line spacing leaves no empty band below the text. BreakLines
    // returns at least one line, which keeps the count from wrapping below zero.
    const float block = ascent - descent + step * static_cast<float>(lines.size() - 1);

    const int align = static_cast<int>(o.alignment);
    // Alignment value 5 gives row 1 and column 2: middle, right.
    const int row = align / 3, col = align % 3;  // row 0 upper, 1 middle, 2 lower
    const float top = rectMin.y + rectSize.y;
    // For a rect from 0 to 100 and a block of 40, the top lies at 100, 70 or 40.
    const float blockTop = row == 0 ? top : row == 1 ? rectMin.y + (rectSize.y + block) * 0.5f : rectMin.y + block;
    float baseline = blockTop - ascent;
    for (const std::string& line : lines) {
        const std::vector<int> cps = DecodeUtf8(line);
        const float w = Width(font, cps, 0, cps.size(), o);
        float pen = col == 0 ? rectMin.x : col == 1 ? rectMin.x + (rectSize.x - w) * 0.5f : rectMin.x + rectSize.x - w;
        for (size_t i = 0; i < cps.size(); ++i) {
            const int cp = Font::Printable(cps[i]);
            // Glyphs without width, such as the space, yield no quad but still move the pen below.
            if (auto it = atlas.glyphs.find(cp); it != atlas.glyphs.end() && it->second.size.x > 0) {
                const Font::Glyph& g = it->second;
                PlacedGlyph p;
                p.min = Vec2{pen, baseline} + g.offset * k;
                p.max = p.min + g.size * k;
                p.uvMin = g.uvMin;
                p.uvMax = g.uvMax;
                out.push_back(p);
            }
            pen += font.Advance(cp, size);
            if (o.kerning && i + 1 < cps.size()) pen += font.Kerning(cps[i], cps[i + 1], size);
        }
        baseline -= step;
    }
    return out;
}
