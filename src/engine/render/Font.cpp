/*
 * Turns TrueType data into a glyph atlas and text into positioned quads. Loading picks the
 * supported characters, records their metrics by slot and bakes them at several sizes into one
 * texture. Layout then breaks the text into lines, aligns them in a rectangle and emits a quad for
 * each visible glyph, using the nearest suitable baked size. Line breaking and layout must treat
 * carriage returns, fallback glyphs and kerning alike, or measured widths would not match what is
 * placed. GetFont loads the game's fonts on first use and keeps them.
 */
#include "engine/render/Font.h"

#include "engine/runtime/Log.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace eng {
namespace {

// Sizes the atlas holds; text of other sizes uses the next larger one, scaled down.
const std::vector<float> kBakedSizes = {12.0f, 18.0f, 24.0f, 36.0f, 48.0f, 72.0f};

// Printable ASCII, the upper Latin-1 range and some common punctuation; the control codes between
// 127 and 159 are left out. U+FFFD is included because malformed UTF-8 decodes to it and it is the
// preferred fallback glyph.
std::vector<int> CharacterSet() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0xFFFD})
        cps.push_back(c);
    return cps;
}

}  // namespace

// Needs pos < s.size(). Each call moves pos forward by at least one byte, even on bad input, so
// decoding loops end. For E2 82 AC the lead byte gives 2, then 2 * 64 + 2 = 130, then 130 * 64 +
// 44 = 8364, which is U+20AC.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (s.size() - pos <= size_t(extra)) {  // truncated sequence
        pos = s.size();
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char n = byte(pos + size_t(i));
        if ((n & 0xC0) != 0x80) {
            // Stops at the offending byte instead of after it, so that byte is decoded on the next
            // call: C3 41 gives U+FFFD and then 'A'.
            pos += size_t(i);
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    pos += size_t(extra) + 1;
    return cp;
}

// The per-slot vectors run in parallel and must grow together. stb_truetype keeps a pointer to the
// font bytes in info, so ttf must stay alive and unchanged for as long as info is used.
struct Font::Impl {
    std::string name;
    std::vector<uint8_t> ttf;
    stbtt_fontinfo info{};
    float unitsPerEmScale = 1.0f;  // em scale for a size of 1 pixel
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<int> codepoints;
    std::unordered_map<char32_t, int> index;  // codepoint -> slot in codepoints
    std::vector<int> glyph;                   // font glyph index per slot
    std::vector<int> advance;                 // font units per slot
    std::vector<stbtt_packedchar> packed;     // kBakedSizes.size() * codepoints.size()
    std::shared_ptr<Texture> atlas;
    int fallbackSlot = -1;

    // Characters outside the baked set share the fallback slot; the result is -1 if the font has
    // no fallback either.
    int Slot(char32_t cp) const {
        auto it = index.find(cp);
        return it == index.end() ? fallbackSlot : it->second;
    }
    float Scale(float size) const { return unitsPerEmScale * size; }
    // Returns unscaled font units. A slot of -1 stands for no neighbour, as at the start of a
    // line, and gives no kerning.
    float Kern(int slotA, int slotB) const {
        if (slotA < 0 || slotB < 0) return 0.0f;
        return float(stbtt_GetGlyphKernAdvance(&info, glyph[size_t(slotA)], glyph[size_t(slotB)]));
    }
    bool Bake();
};

// Tries growing atlases until all sizes fit: 512x512, 1024x512, 1024x1024 and so on up to
// 4096x4096. Each attempt starts with a cleared bitmap. Fails if even the largest is too small.
bool Font::Impl::Bake() {
    const int n = int(codepoints.size());
    // One block of n entries per baked size, so a glyph is found at sizeIndex * n + slot. Layout
    // relies on this order.
    packed.assign(kBakedSizes.size() * size_t(n), stbtt_packedchar{});
    for (int w = 512, h = 512; w <= 4096; (w == h ? w *= 2 : h *= 2)) {
        std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
        stbtt_pack_context ctx;
        // The stride of 0 means tightly packed rows; the one-pixel padding separates neighbouring
        // glyphs so that filtered sampling does not mix them.
        if (!stbtt_PackBegin(&ctx, alpha.data(), w, h, 0, 1, nullptr)) return false;
        stbtt_PackSetOversampling(&ctx, 1, 1);
        std::vector<stbtt_pack_range> ranges(kBakedSizes.size());
        for (size_t i = 0; i < kBakedSizes.size(); ++i) {
            ranges[i] = {};
            // STBTT_POINT_SIZE makes stb scale by the em square instead of by ascent minus
            // descent. This has to agree with unitsPerEmScale, or glyph bitmaps and advances would
            // differ in size.
            ranges[i].font_size = STBTT_POINT_SIZE(kBakedSizes[i]);
            ranges[i].array_of_unicode_codepoints = codepoints.data();
            ranges[i].num_chars = n;
            ranges[i].chardata_for_range = &packed[i * size_t(n)];
        }
        const int ok = stbtt_PackFontRanges(&ctx, ttf.data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&ctx);
        if (!ok) continue;
        atlas = Texture::Create("FontAtlas:" + name, w, h, Color::White());
        // Coverage goes into the fourth byte of each pixel; the colour bytes keep the value the
        // texture was created with.
        for (size_t i = 0; i < alpha.size(); ++i) atlas->pixels[i * 4 + 3] = alpha[i];
        atlas->MarkChanged();
        return true;
    }
    return false;
}

// Constructor and destructor are defined here because the unique_ptr needs the complete Impl type.
Font::Font() : mImpl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font '" + path + "'";
        return nullptr;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t slash = path.find_last_of('/');
    return FromMemory(std::move(data), slash == std::string::npos ? path : path.substr(slash + 1), error);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, std::string name, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    Impl& f = *font->mImpl;
    f.name = std::move(name);
    f.ttf = std::move(ttf);
    // The size check comes first because the stb calls read header bytes without being told the
    // buffer length.
    if (f.ttf.size() < 12 || stbtt_GetNumberOfFonts(f.ttf.data()) < 1 ||
        !stbtt_InitFont(&f.info, f.ttf.data(), stbtt_GetFontOffsetForIndex(f.ttf.data(), 0))) {
        if (error) *error = "'" + f.name + "' is not a TrueType font";
        return nullptr;
    }
    f.unitsPerEmScale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
    for (int cp : CharacterSet()) {
        const int g = stbtt_FindGlyphIndex(&f.info, cp);
        // Glyph 0 means the font lacks the character. Space is kept regardless, so blanks still
        // have an advance.
        if (g == 0 && cp != ' ') continue;  // not in this font
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, g, &adv, &lsb);
        f.index[char32_t(cp)] = int(f.codepoints.size());
        f.codepoints.push_back(cp);
        f.glyph.push_back(g);
        f.advance.push_back(adv);
    }
    // fallbackSlot is still -1 at this point, so a font without '?' leaves it at -1 until U+FFFD,
    // if present, replaces it.
    f.fallbackSlot = f.Slot(U'?');
    if (f.index.count(0xFFFD)) f.fallbackSlot = f.index[0xFFFD];
    if (f.codepoints.empty() || !f.Bake()) {
        if (error) *error = "cannot bake font '" + f.name + "'";
        return nullptr;
    }
    return font;
}

const std::string& Font::Name() const { return mImpl->name; }
float Font::Ascent(float size) const { return float(mImpl->ascent) * mImpl->Scale(size); }
// Font files store descent as a negative number below the baseline; the sign is flipped to return
// a positive distance. LineHeight subtracts the raw value for the same reason.
float Font::Descent(float size) const { return -float(mImpl->descent) * mImpl->Scale(size); }
float Font::LineHeight(float size) const {
    return float(mImpl->ascent - mImpl->descent + mImpl->lineGap) * mImpl->Scale(size);
}
const std::shared_ptr<Texture>& Font::Atlas() const { return mImpl->atlas; }
const std::vector<float>& Font::BakedSizes() const { return kBakedSizes; }

// Size 20 picks 24, while 80 has nothing larger and gets 72, which is then scaled up. The small
// tolerance lets 12.005 still use 12.
float Font::BakedSizeFor(float size) const {
    for (float s : kBakedSizes)
        if (s >= size - 0.01f) return s;
    return kBakedSizes.back();
}

float Font::Advance(char32_t cp, float size) const {
    const int slot = mImpl->Slot(cp);
    return slot < 0 ? 0.0f : float(mImpl->advance[size_t(slot)]) * mImpl->Scale(size);
}

namespace {

struct Decoded {
    std::vector<char32_t> cps;
    std::vector<size_t> offsets;  // byte offset of each codepoint, plus the end
};

Decoded Decode(std::string_view text) {
    Decoded d;
    size_t pos = 0;
    while (pos < text.size()) {
        d.offsets.push_back(pos);
        d.cps.push_back(DecodeUtf8(text, pos));
    }
    // The extra end offset lets a line that ends at the last codepoint look up its end byte like
    // any other.
    d.offsets.push_back(text.size());
    return d;
}

}  // namespace

// Greedy line breaking; a maxWidth of zero or less leaves just the explicit newlines. Results are
// byte offsets into text, with trailing spaces excluded. Empty text gives one empty line, and a
// final newline gives an empty line after it.
std::vector<TextLine> Font::BreakLines(std::string_view text, float size, float maxWidth) const {
    const Impl& f = *mImpl;
    const Decoded d = Decode(text);
    const float scale = f.Scale(size);
    const bool wrap = maxWidth > 0.0f;
    // The slack keeps rounding errors from wrapping text whose box is exactly as wide as its
    // measured width.
    const float limit = maxWidth + 1e-3f;
    std::vector<TextLine> lines;

    // Width of [a, b) on one line without the trailing spaces.
    const auto widthOf = [&](size_t a, size_t b) {
        while (b > a && (d.cps[b - 1] == U' ' || d.cps[b - 1] == U'\r')) --b;
        float w = 0.0f;
        int prev = -1;
        for (size_t i = a; i < b; ++i) {
            const int slot = d.cps[i] == U'\r' ? -1 : f.Slot(d.cps[i]);
            if (slot < 0) continue;
            w += (float(f.advance[size_t(slot)]) + f.Kern(prev, slot)) * scale;
            prev = slot;
        }
        return std::pair<size_t, float>{b, w};
    };
    const auto emit = [&](size_t a, size_t b) {
        const auto [end, w] = widthOf(a, b);
        lines.push_back({d.offsets[a], d.offsets[end], w});
    };

    size_t i = 0;
    const size_t n = d.cps.size();
    size_t lineStart = 0;
    float x = 0.0f;
    int prev = -1;
    size_t lastSpace = std::numeric_limits<size_t>::max();
    while (i < n) {
        const char32_t cp = d.cps[i];
        if (cp == U'\n') {
            emit(lineStart, i);
            lineStart = ++i;
            x = 0.0f;
            prev = -1;
            lastSpace = std::numeric_limits<size_t>::max();
            continue;
        }
        const int slot = cp == U'\r' ? -1 : f.Slot(cp);
        const float adv = slot < 0 ? 0.0f : (float(f.advance[size_t(slot)]) + f.Kern(prev, slot)) * scale;
        if (cp == U' ') lastSpace = i;
        // Spaces may run past the limit, since they are trimmed from the width. Requiring i >
        // lineStart puts at least one character on each line, so a very narrow limit cannot stall
        // the loop. With a limit of 50 and 10 per glyph, "abcd efgh" reaches 60 at 'e' and breaks
        // at the space.
        if (wrap && cp != U' ' && i > lineStart && x + adv > limit) {
            if (lastSpace != std::numeric_limits<size_t>::max() && lastSpace >= lineStart) {
                emit(lineStart, lastSpace);
                lineStart = lastSpace + 1;
                // Spaces at the start of a wrapped line are dropped.
                while (lineStart < n && d.cps[lineStart] == U' ') ++lineStart;
            } else {
                // No space to break at: the word itself is split before the character that did not
                // fit.
                emit(lineStart, i);
                lineStart = i;
            }
            // Goes back to the new line's start, because characters already passed after the space
            // must be measured again from x = 0.
            i = lineStart;
            x = 0.0f;
            prev = -1;
            lastSpace = std::numeric_limits<size_t>::max();
            continue;
        }
        x += adv;
        if (slot >= 0) prev = slot;
        ++i;
    }
    emit(lineStart, n);
    return lines;
}

float Font::MeasureWidth(std::string_view text, float size) const {
    float w = 0.0f;
    for (const TextLine& l : BreakLines(text, size, 0.0f)) w = std::max(w, l.width);
    return w;
}

TextLayout Font::Layout(std::string_view text, float size, const Rect& rect, ETextAnchor anchor,
                        bool wrap) const {
    const Impl& f = *mImpl;
    TextLayout out;
    if (size <= 0.0f) return out;
    // A wrapped width is raised to a tiny positive value, as zero would turn wrapping off in
    // BreakLines.
    out.lines = BreakLines(text, size, wrap ? std::max(rect.width, 1e-3f) : 0.0f);
    const float lineH = LineHeight(size);
    out.height = lineH * float(out.lines.size());
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);

    const int col = int(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(anchor) / 3;  // 0 upper, 1 middle, 2 lower
    float top = rect.y;
    if (row == 1) top = rect.y + (rect.height - out.height) * 0.5f;
    if (row == 2) top = rect.y + rect.height - out.height;

    const float baked = BakedSizeFor(size);
    const size_t bakedIndex = size_t(std::find(kBakedSizes.begin(), kBakedSizes.end(), baked) - kBakedSizes.begin());
    // Baked offsets are in pixels of the baked size, so they need this ratio: size 18 uses 18 with
    // k = 1, size 30 uses 36 with k = 0.833. Advances and kerning come from font units and use
    // scale instead.
    const float k = size / baked;
    const float scale = f.Scale(size);
    const float aw = float(f.atlas->width), ah = float(f.atlas->height);
    const stbtt_packedchar* chars = &f.packed[bakedIndex * f.codepoints.size()];

    for (size_t li = 0; li < out.lines.size(); ++li) {
        const TextLine& line = out.lines[li];
        float x = rect.x;
        if (col == 1) x = rect.x + (rect.width - line.width) * 0.5f;
        if (col == 2) x = rect.x + rect.width - line.width;
        // Whole-pixel baselines keep glyphs drawn at their baked size sharp.
        const float baseline = std::round(top + float(li) * lineH + Ascent(size));
        out.lineOrigins.push_back({x, baseline});
        int prev = -1;
        size_t pos = line.begin;
        while (pos < line.end) {
            // Decoding advances pos itself, so the continue below still moves on to the next
            // character.
            const char32_t cp = DecodeUtf8(text, pos);
            const int slot = cp == U'\r' ? -1 : f.Slot(cp);
            if (slot < 0) continue;
            x += f.Kern(prev, slot) * scale;
            const stbtt_packedchar& pc = chars[slot];
            // Glyphs with an empty box, such as a space, add no quad but still move x.
            if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
                GlyphQuad q;
                // Rounding applies to the drawn position alone. x keeps its fraction, so errors do
                // not add up along the line.
                const float px = std::round(x);
                q.p0 = {px + pc.xoff * k, baseline + pc.yoff * k};
                q.p1 = {px + pc.xoff2 * k, baseline + pc.yoff2 * k};
                q.uv0 = {float(pc.x0) / aw, float(pc.y0) / ah};
                q.uv1 = {float(pc.x1) / aw, float(pc.y1) / ah};
                out.quads.push_back(q);
            }
            x += float(f.advance[size_t(slot)]) * scale;
            prev = slot;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The game's fonts

namespace {

// The first directory with a readable file wins, so the environment variable overrides the
// built-in locations. Returns an empty string if none has it.
std::string FindFontFile(const std::string& file) {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("LONGSHOT_ASSETS"); env && *env) dirs.push_back(std::string(env) + "/fonts/");
#ifdef LONGSHOT_ASSET_DIR
    dirs.push_back(std::string(LONGSHOT_ASSET_DIR) + "/fonts/");
#endif
    dirs.push_back("assets/fonts/");
    dirs.push_back("/usr/share/fonts/truetype/dejavu/");
    for (const std::string& d : dirs) {
        std::ifstream probe(d + file, std::ios::binary);
        if (probe) return d + file;
    }
    return {};
}

}  // namespace

// Unknown ids map to font 0. The static array owns the fonts, so callers must not delete the
// result, which is null if no font could be loaded.
const Font* GetFont(int id) {
    static const char* const kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    static std::unique_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    static bool reported = false;
    if (id < 0 || id > 1) id = 0;
    if (!tried[id]) {
        // Set before loading, so a missing font is searched for once and not on each call.
        tried[id] = true;
        std::string error;
        const std::string path = FindFontFile(kFiles[id]);
        fonts[id] = path.empty() ? nullptr : Font::Load(path, &error);
        if (!fonts[id] && !reported) {
            reported = true;
            Debug::LogWarning(path.empty() ? std::string("font ") + kFiles[id] + " not found; text is not drawn"
                                           : error);
        }
    }
    // A missing second font falls back to the first; the id check ends the recursion after one
    // step.
    if (!fonts[id] && id != 0) return GetFont(0);
    return fonts[id].get();
}

}  // namespace eng
