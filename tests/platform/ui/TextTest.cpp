/*
 * Follows text from bytes to drawn triangles: decoding, measuring, breaking into lines, placing
 * glyphs in a rectangle and building a draw list. Some tests call the font and layout functions
 * directly on one shared font, which keeps its baked atlases between calls. The others put a Text
 * on a UiTestScene, or draw through an immediate pass, and look at the width or the vertices.
 * Vertex positions have y going up, so the top of a rectangle is its largest y.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "tests/platform/ui/UiTestScene.h"

namespace {

// The baked-size test compares atlas addresses across calls, so this has to give the same font
// each time.
Font& Sans() { return *Font::Bundled(BD_ASSET_DIR, false); }

UiRect GlyphBounds(const std::vector<PlacedGlyph>& glyphs) {
    // Starts inverted so the first glyph sets both corners; with no glyphs it stays so, with a
    // size of -2e9.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const PlacedGlyph& g : glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
    }
    return {lo, hi - lo};
}

TEST(Text, PreferredWidthFollowsTextSizeAndFace) {
    UiTestScene ui;
    Text& label = ui.Element("Count").object().Add<Text>();
    label.text = "07/40";
    label.fontSize = 20;
    const float w20 = label.preferredWidth();
    EXPECT_GT(w20, 20);  // five glyphs of about half an em each
    EXPECT_LT(w20, 100);
    label.fontSize = 40;
    EXPECT_NEAR(label.preferredWidth(), 2 * w20, 0.01f);
    label.text = "07/40\n+1";  // the widest line counts
    EXPECT_NEAR(label.preferredWidth(), 2 * w20, 0.01f);
    label.text = "07/400";
    EXPECT_GT(label.preferredWidth(), 2 * w20);
    label.text = "MAX";
    const float regular = label.preferredWidth();
    label.bold = true;
    EXPECT_NE(label.preferredWidth(), regular);
    label.text = "";
    EXPECT_EQ(label.preferredWidth(), 0);
}

TEST(Text, GlyphsLandInTheRectangleOnTheAlignedSide) {
    const Vec2 min{100, 200}, size{300, 120};
    const float fontSize = 32;
    // The nine values run row by row from the top-left: 5 is row 5 / 3 = 1, column 5 % 3 = 2, so
    // middle right.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(testing::Message() << "alignment " << a);
        TextLayoutOptions o;
        o.fontSize = fontSize;
        o.alignment = static_cast<TextStyle::Align>(a);
        const Font::Atlas* atlas = nullptr;
        const UiRect b = GlyphBounds(LayoutText(Sans(), "Lv. 2", min, size, o, 32, atlas));
        ASSERT_NE(atlas, nullptr);
        EXPECT_GE(b.min.x, min.x - 1);
        EXPECT_LE(b.max().x, min.x + size.x + 1);
        EXPECT_GE(b.min.y, min.y - 1);
        EXPECT_LE(b.max().y, min.y + size.y + 1);
        const int row = a / 3, col = a % 3;
        const float slack = fontSize * 0.3f;  // side bearings, space above capitals, descent
        if (col == 0) {
            EXPECT_LT(b.min.x - min.x, slack);
        }
        if (col == 1) {
            EXPECT_NEAR(b.center().x, min.x + size.x / 2, slack);
        }
        if (col == 2) {
            EXPECT_LT(min.x + size.x - b.max().x, slack);
        }
        if (row == 0) {
            EXPECT_LT(min.y + size.y - b.max().y, slack);
        }
        if (row == 1) {
            EXPECT_NEAR(b.center().y, min.y + size.y / 2, slack);
        }
        if (row == 2) {
            EXPECT_LT(b.min.y - min.y, slack);
        }
    }
}

TEST(Text, LayoutStaysInLayoutUnitsWhateverTheBakedSize) {
    TextLayoutOptions o;
    o.fontSize = 24;
    const Font::Atlas* small = nullptr;
    const Font::Atlas* large = nullptr;
    // The same text at font size 24, baked at 24 and then at 72: a finer atlas must not enlarge
    // the glyphs.
    const UiRect a = GlyphBounds(LayoutText(Sans(), "$75", {0, 0}, {200, 50}, o, 24, small));
    const UiRect b = GlyphBounds(LayoutText(Sans(), "$75", {0, 0}, {200, 50}, o, 72, large));
    EXPECT_NE(small, large);
    // Bitmaps round out to whole baked pixels: up to one small pixel on each side.
    EXPECT_NEAR(a.min.x, b.min.x, 1);
    EXPECT_NEAR(a.size.x, b.size.x, 2);
    EXPECT_NEAR(a.size.y, b.size.y, 2);
    // Atlases are baked once per size, with coverage in their alpha.
    EXPECT_EQ(&Sans().AtlasFor(24), small);
    bool inked = false;
    // Pixels are four bytes with alpha last, hence the start at 3 and the step of 4; one pixel
    // more than half covered is enough. This reads the small atlas before the sweep below, which
    // may drop it.
    for (size_t i = 3; i < small->texture->pixels.size() && !inked; i += 4) inked = small->texture->pixels[i] > 128;
    EXPECT_TRUE(inked);
    // A resize sweeping through sizes keeps only the recent atlases.
    for (int size = 40; size < 80; ++size) Sans().AtlasFor(size);
    // Forty sizes, 40 to 79, were asked for, yet the cache stands exactly at its cap.
    EXPECT_EQ(Sans().atlasCount(), Font::kMaxAtlases);
    EXPECT_EQ(Sans().AtlasFor(79).pixelSize, 79);
}

TEST(Text, WrapBreaksAtSpacesOnlyWhenAsked) {
    TextLayoutOptions o;
    o.fontSize = 20;
    const std::string text = "enemies arrive in timed waves";
    EXPECT_EQ(BreakLines(Sans(), text, o, 100).size(), 1u);
    o.wrap = true;
    const auto lines = BreakLines(Sans(), text, o, 100);
    ASSERT_GT(lines.size(), 1u);
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        // The limit is checked only for a line with a space in it, since a single word may be
        // wider and is kept whole.
        if (line.find(' ') != std::string::npos) {
            EXPECT_LE(LineWidth(Sans(), line, o), 100);
        }
    }
    // A word wider than the line stands alone rather than vanish.
    EXPECT_EQ(BreakLines(Sans(), "a unbreakablewordhere b", o, 40),
              (std::vector<std::string>{"a", "unbreakablewordhere", "b"}));
}

TEST(Text, Utf8DecodingAndCharactersOutsideTheAtlas) {
    EXPECT_EQ(DecodeUtf8("+1"), (std::vector<int>{'+', '1'}));
    // 0xC3 carries 3 and 0xA9 carries 0x29: 3 * 64 + 41 = 233 = 0xE9.
    EXPECT_EQ(DecodeUtf8("\xC3\xA9"), (std::vector<int>{0xE9}));
    // The literal is split because the b would otherwise be read as part of the hex escape. A byte
    // that cannot start a sequence becomes U+FFFD, and decoding goes on with the next one.
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), (std::vector<int>{'a', 0xFFFD, 'b'}));
    // 0xE2 announces three bytes; with only two there, each is replaced on its own.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::vector<int>{0xFFFD, 0xFFFD}));  // cut short
    EXPECT_EQ(Font::Printable(0xE9), 0xE9);
    EXPECT_EQ(Font::Printable(0x20AC), '?');
    TextLayoutOptions o;
    // These three bytes decode to 0x20AC, which is measured as the '?' that stands in for it.
    EXPECT_EQ(LineWidth(Sans(), "\xE2\x82\xAC", o), LineWidth(Sans(), "?", o));
    // The arrows are drawn as themselves: "7 → 8" in the shop.
    EXPECT_EQ(Font::Printable(0x2192), 0x2192);
    EXPECT_NE(LineWidth(Sans(), "\xE2\x86\x92", o), LineWidth(Sans(), "?", o));
    const Font::Atlas& atlas = Sans().AtlasFor(32);
    ASSERT_TRUE(atlas.glyphs.count(0x2192));
    EXPECT_GT(atlas.glyphs.at(0x2192).size.x, 8);
    // A capital stands about three quarters of the em size tall.
    EXPECT_NEAR(Sans().CapHeight(100), 73, 2);
}

TEST(Text, LabelsDrawInTheirRectangleWithTheirColour) {
    UiTestScene ui(800, 600);
    Text& label = ui.Element("Price", nullptr, {200, 60}).object().Add<Text>();  // 300..500 x 270..330
    label.text = "-10";
    label.fontSize = 40;
    label.alignment = Text::Align::MiddleCenter;
    label.color = {1, 0, 0, 1};
    UiDrawList list = ui.Draw();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.triangleCount(), 6u);  // three glyphs
    EXPECT_EQ(list.batches[0].vertices[0].color, (Color{1, 0, 0, 1}));
    const UiRect b = DrawnBounds(list);
    EXPECT_GT(b.min.x, 300);
    EXPECT_LT(b.max().x, 500);
    // The ink is not centred exactly: side bearings shift it sideways, and the line keeps room for
    // descenders.
    EXPECT_NEAR(b.center().x, 400, 8);
    EXPECT_NEAR(b.center().y, 300, 12);
    label.SetEnabled(false);
    EXPECT_EQ(ui.Draw().triangleCount(), 0u);
}

// An outline is the glyphs again in the rim's colour, under them and reaching `outlineWidth`
// past them on every side.
TEST(Text, AnOutlineDrawsTheRimUnderTheGlyphsAndOnlyThatWide) {
    UiTestScene ui(800, 600);
    Text& label = ui.Element("Gain", nullptr, {200, 60}).object().Add<Text>();
    label.text = "+1";
    label.fontSize = 40;
    label.alignment = Text::Align::MiddleCenter;
    label.color = {1, 1, 0, 1};
    // Measured before the outline is set, as the base for the bounds and the triangle count below.
    const UiRect plain = DrawnBounds(ui.Draw());
    const size_t glyphs = ui.Draw().triangleCount();
    label.outlineWidth = 3;
    label.outlineColor = {0, 0, 0, 1};
    const UiDrawList list = ui.Draw();
    // Eight copies for the rim plus the glyphs themselves: two glyphs make 4 triangles plain and
    // 36 outlined.
    EXPECT_EQ(list.triangleCount(), 9 * glyphs);
    // What comes later in the list is drawn over what came before, so the rim's colour must be
    // first and the label's own last.
    EXPECT_EQ(list.batches.front().vertices.front().color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(list.batches.back().vertices.back().color, (Color{1, 1, 0, 1}));
    const UiRect rim = DrawnBounds(list);
    EXPECT_NEAR(rim.min.x, plain.min.x - 3, 0.01f);
    EXPECT_NEAR(rim.max().y, plain.max().y + 3, 0.01f);
}

TEST(Text, ImmediateLabelsAreMeasuredFromTheTopLeft) {
    UiTestScene ui(800, 600);
    UiDrawList list;
    DrawListGuiPass pass(ui.world.engine(), list);
    TextStyle style;
    style.fontSize = 20;
    pass.Label({10, 400, 300, 20}, "Width: 800", style);  // y 400..420 from the top
    // Stops on an empty list, whose inverted bounds would make the checks below meaningless.
    ASSERT_GT(list.triangleCount(), 0u);
    const UiRect b = DrawnBounds(list);
    EXPECT_GE(b.min.x, 10);
    // The label's rectangle is measured from the top and the vertices from the bottom: 400..420
    // becomes 200..180, with 6 more allowed below.
    EXPECT_GT(b.min.y, 600 - 420 - 6);  // may dip by its descent
    EXPECT_LE(b.max().y, 600 - 400);
}

}  // namespace
