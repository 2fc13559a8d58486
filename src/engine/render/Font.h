#pragma once
// Fonts on the CPU: a TrueType file baked at a few pixel sizes into one atlas texture, with the
// measurement and line layout (word wrap inside a rectangle, alignment) that text drawing uses.
// Works headless; the renderer only uploads the atlas and draws the quads.
#include "engine/render/RenderTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One laid-out line: a byte range of the text (trailing spaces excluded) and its width.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0.0f;
};

/// A glyph placed on screen: pixel rectangle (origin top-left, y down) and its atlas uvs.
struct GlyphQuad {
    glm::vec2 p0{0.0f}, p1{0.0f};
    glm::vec2 uv0{0.0f}, uv1{0.0f};
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<GlyphQuad> quads;
    std::vector<glm::vec2> lineOrigins;  ///< left end of each line's baseline
    float width = 0.0f;                  ///< widest line
    float height = 0.0f;                 ///< lines * line height
};

class Font {
public:
    /// Loads and bakes a TrueType file. Null and `error` set when it cannot.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<Font> FromMemory(std::vector<uint8_t> ttf, std::string name,
                                            std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const;
    /// Distance from the baseline up to the top of the tallest glyphs, at `size` pixels per em.
    float Ascent(float size) const;
    /// Distance from the baseline down to the bottom of the lowest glyphs (positive).
    float Descent(float size) const;
    float LineHeight(float size) const;
    /// Horizontal advance of one character, without kerning.
    float Advance(char32_t codepoint, float size) const;
    /// Width of `text` laid out on one line (the widest line if it holds line breaks).
    float MeasureWidth(std::string_view text, float size) const;
    /// Splits `text` into lines: at every '\n', and where a line would grow wider than
    /// `maxWidth` (at the last space, or inside a word that alone is too wide). maxWidth <= 0
    /// means no wrapping.
    std::vector<TextLine> BreakLines(std::string_view text, float size, float maxWidth) const;
    /// Lines and glyph quads of `text` placed in `rect` with `anchor`.
    TextLayout Layout(std::string_view text, float size, const Rect& rect, ETextAnchor anchor,
                      bool wrap) const;

    /// Atlas: white RGB, coverage in alpha.
    const std::shared_ptr<Texture>& Atlas() const;
    /// The baked size used to draw text of `size` pixels.
    float BakedSizeFor(float size) const;
    const std::vector<float>& BakedSizes() const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

/// The game's fonts by id: 0 regular, 1 bold (unknown ids fall back to 0). Loaded on first use
/// from assets/fonts (LONGSHOT_ASSETS overrides the asset folder) or the system's DejaVu
/// folder. Null when no font file can be found; the first failure is logged once.
const Font* GetFont(int id);

/// Decodes UTF-8; malformed bytes read as U+FFFD. `pos` advances past the character.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace eng
