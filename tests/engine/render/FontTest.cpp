/*
 * Exercises the font through its public results: metrics, line breaking, block alignment, atlas
 * contents, UTF-8 decoding and load errors. Most expectations are relative, such as double the
 * size giving double the width, or widths measured from the same font. The fixture fetches the
 * default font before each of its tests, while the decoding and loading tests run without it.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace eng {
namespace {

class FontTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use font without
    // checking it.
    void SetUp() override {
        font = GetFont(0);
        ASSERT_NE(font, nullptr) << "DejaVuSans.ttf is missing (assets/fonts or the system font folder)";
    }
    // Turns the begin and end offsets of each line back into strings; end is exclusive, so equal
    // offsets give an empty line.
    std::vector<std::string> LineTexts(const std::string& text, float size, float maxWidth) const {
        std::vector<std::string> out;
        for (const TextLine& l : font->BreakLines(text, size, maxWidth)) out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    // Borrowed from GetFont; the fixture does not free it.
    const Font* font = nullptr;
};

TEST_F(FontTest, MetricsScaleWithSize) {
    const float w20 = font->MeasureWidth("Headshot!", 20), w40 = font->MeasureWidth("Headshot!", 40);
    // Rules out a zero width, which would satisfy the doubling check below.
    EXPECT_GT(w20, 40.0f);
    EXPECT_NEAR(w40, 2.0f * w20, 0.01f);
    EXPECT_NEAR(font->LineHeight(40), 2.0f * font->LineHeight(20), 1e-3f);
    EXPECT_GT(font->Ascent(20), font->Descent(20));
    EXPECT_GE(font->LineHeight(20), font->Ascent(20) + font->Descent(20) - 1e-3f);
    // Widest line counts for multi-line text.
    EXPECT_NEAR(font->MeasureWidth("ab\nHeadshot!", 20), w20, 1e-3f);
    // A size between baked ones uses a larger bake, here 24 for 20; past the largest, the last one
    // is used.
    EXPECT_EQ(font->BakedSizeFor(20), 24.0f);
    EXPECT_EQ(font->BakedSizeFor(1000), font->BakedSizes().back());
}

TEST_F(FontTest, WrapsAtSpacesAndKeepsLinesInsideTheWidth) {
    const float size = 18;
    // One unit too narrow for three words, so "brown" has to move down. The space at the break
    // belongs to neither line.
    const float width = font->MeasureWidth("the quick brown", size) - 1.0f;
    EXPECT_EQ(LineTexts("the quick brown fox", size, width), (std::vector<std::string>{"the quick", "brown fox"}));
    for (const TextLine& l : font->BreakLines("the quick brown fox jumps over the lazy dog", size, width))
        EXPECT_LE(l.width, width);
    // Without a width the text stays on one line.
    EXPECT_EQ(LineTexts("the quick brown fox", size, 0.0f).size(), 1u);
}

TEST_F(FontTest, BreaksAWordThatIsWiderThanTheRect) {
    const std::string word = "aaaaaaaaaaaa";
    const float width = font->MeasureWidth("aaa", 20) + 0.5f;
    const auto lines = LineTexts(word, 20, width);
    // At most three of the twelve letters fit per line, hence four lines or more.
    ASSERT_GE(lines.size(), 4u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_FALSE(l.empty());
        EXPECT_LE(font->MeasureWidth(l, 20), width);
        joined += l;
    }
    // Breaking inside a word drops no characters, unlike a break at a space.
    EXPECT_EQ(joined, word);
}

TEST_F(FontTest, NewlinesAlwaysBreakAndEmptyLinesCount) {
    EXPECT_EQ(LineTexts("Mission\n\nComplete", 20, 1000), (std::vector<std::string>{"Mission", "", "Complete"}));
    const TextLayout l = font->Layout("Mission\n\nComplete", 20, {0, 0, 1000, 1000}, ETextAnchor::UpperLeft, true);
    // The blank line takes a full line height, so three lines are counted.
    EXPECT_NEAR(l.height, 3.0f * font->LineHeight(20), 1e-3f);
}

// Splits an anchor into two independent axes, so each can be checked by itself.
struct AnchorCase {
    ETextAnchor anchor;
    int col;  // 0 left, 1 centre, 2 right
    int row;  // 0 upper, 1 middle, 2 lower
};

// The text block sits against the edges (or in the middle) the anchor names, inside the rect.
TEST_F(FontTest, LayoutAlignsTheBlockInsideTheRect) {
    // Spans x 20 to 320 and y 30 to 200, so its centre is (170, 115). The nonzero corner exposes a
    // layout that ignores the rect's position.
    const Rect r{20, 30, 300, 170};
    const std::string text = "Drag to aim.\nTap FIRE to shoot the target.";
    const AnchorCase cases[] = {
        {ETextAnchor::UpperLeft, 0, 0},   {ETextAnchor::UpperCenter, 1, 0}, {ETextAnchor::UpperRight, 2, 0},
        {ETextAnchor::MiddleLeft, 0, 1},  {ETextAnchor::MiddleCenter, 1, 1}, {ETextAnchor::MiddleRight, 2, 1},
        {ETextAnchor::LowerLeft, 0, 2},   {ETextAnchor::LowerCenter, 1, 2}, {ETextAnchor::LowerRight, 2, 2},
    };
    const float size = 16;
    for (const AnchorCase& c : cases) {
        const TextLayout l = font->Layout(text, size, r, c.anchor, true);
        // Only the newline may break the text; the rect must be wide enough for the second
        // sentence.
        ASSERT_EQ(l.lines.size(), 2u);
        ASSERT_FALSE(l.quads.empty());
        // Starts inverted so that the first quad sets both corners.
        glm::vec2 mn{1e9f}, mx{-1e9f};
        for (const GlyphQuad& q : l.quads) {
            mn = glm::min(mn, q.p0);
            mx = glm::max(mx, q.p1);
        }
        const std::string what = "anchor " + std::to_string(int(c.anchor));
        EXPECT_GE(mn.x, r.x - 1.0f) << what;
        EXPECT_LE(mx.x, r.x + r.width + 1.5f) << what;
        EXPECT_GE(mn.y, r.y - 1.0f) << what;
        EXPECT_LE(mx.y, r.y + r.height + 1.0f) << what;
        if (c.col == 0) {
            EXPECT_LT(mn.x - r.x, 3.0f) << what;
        }
        if (c.col == 1) {
            EXPECT_NEAR((mn.x + mx.x) * 0.5f, r.x + r.width * 0.5f, 3.0f) << what;
        }
        if (c.col == 2) {
            EXPECT_LT(r.x + r.width - mx.x, 3.0f) << what;
        }
        // Vertical slack is a share of the line height because the quads bound the glyphs, which
        // do not fill the whole line box.
        const float lineH = font->LineHeight(size);
        if (c.row == 0) {
            EXPECT_LT(mn.y - r.y, lineH * 0.4f) << what;
        }
        if (c.row == 1) {
            EXPECT_NEAR((mn.y + mx.y) * 0.5f, r.y + r.height * 0.5f, lineH * 0.3f) << what;
        }
        if (c.row == 2) {
            EXPECT_LT(r.y + r.height - mx.y, lineH * 0.4f) << what;
        }
    }
}

TEST_F(FontTest, AtlasHoldsCoverage) {
    const auto& atlas = font->Atlas();
    ASSERT_TRUE(atlas && atlas->Valid());
    size_t covered = 0;
    // Steps through the fourth byte of each four-byte pixel; the comparison adds 0 or 1.
    for (size_t i = 3; i < atlas->pixels.size(); i += 4) covered += atlas->pixels[i] > 128;
    EXPECT_GT(covered, 10000u);
    // Every quad's uvs point into the atlas.
    for (const GlyphQuad& q : font->Layout("Zoom 4x", 30, {0, 0, 400, 60}, ETextAnchor::UpperLeft, false).quads) {
        EXPECT_GE(q.uv0.x, 0.0f);
        EXPECT_LE(q.uv1.x, 1.0f);
        EXPECT_LT(q.uv0.y, q.uv1.y);
    }
}

TEST(Utf8, DecodesAndReplacesMalformedInput) {
    const std::string s = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAF";  // A é € U+1F3AF
    // DecodeUtf8 moves pos past what it read, so the calls must stay in order. The sequences take
    // 1, 2, 3 and 4 bytes, ending at 10.
    size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(s, pos), U'A');
    EXPECT_EQ(DecodeUtf8(s, pos), U'\u00E9');
    EXPECT_EQ(DecodeUtf8(s, pos), U'\u20AC');
    EXPECT_EQ(DecodeUtf8(s, pos), U'\U0001F3AF');
    EXPECT_EQ(pos, s.size());

    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    const std::string bad = "\xFF" "b" "\xE2\x82";  // invalid lead byte, then a cut-off sequence
    pos = 0;
    EXPECT_EQ(DecodeUtf8(bad, pos), U'\uFFFD');
    EXPECT_EQ(DecodeUtf8(bad, pos), U'b');
    EXPECT_EQ(DecodeUtf8(bad, pos), U'\uFFFD');
    // The bad lead byte uses up one byte, so the b survives; the cut-off pair yields a single
    // replacement and brings pos to 4.
    EXPECT_EQ(pos, bad.size());
}

TEST(FontLoading, RejectsFilesThatAreNotFonts) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // Parentheses matter: this is 64 bytes of value 7, while braces would make two bytes. The
    // given name must show up in the error.
    EXPECT_EQ(Font::FromMemory(std::vector<uint8_t>(64, 7), "junk", &error), nullptr);
    EXPECT_NE(error.find("junk"), std::string::npos);
}

}  // namespace
}  // namespace eng
