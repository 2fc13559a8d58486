/*
 * Turns image and text components into Draw2D commands. Each AppendDraws takes the layout-space
 * rectangle from its context, converts it to top-left screen pixels with LayoutRectToScreen and
 * attaches the matching transform from ScreenTransformOf, so local scale and rotation stay out of
 * the rectangle itself. DrawColor folds the tint and group alpha into the colour for both kinds.
 * An image yields at most one command, while text yields one per line when its line spacing is not
 * 1.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Image);
ENG_REGISTER(Text);

namespace {

// Sprites in scene files load through this, unless another layer installed a texture loader.
const bool kTextureLoader = [] {
    // The loader is held by reference, so the assignment below installs it for all users of
    // AssetLoader<Texture>. It runs during static initialisation, as the initialiser of
    // kTextureLoader.
    auto& loader = AssetLoader<Texture>::Get();
    if (!loader) {
        loader = [](const std::string& path) -> std::shared_ptr<Texture> {
            std::string error;
            std::shared_ptr<Texture> t = LoadTexturePng(AssetPath(path), &error);
            if (!t) Debug::LogWarning("Texture \"" + path + "\" could not be loaded: " + error);
            else t->name = path;
            return t;
        };
    }
    return true;
}();

// std::clamp hands NaN back unchanged because comparisons with it are false, hence the separate
// test.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The same integer means a different edge for each method: 1 is right for Horizontal and Radial360
// but top for Vertical. Numbers outside a method's range fall back to its origin 0, so Horizontal
// with origin 3 starts at the left.
EFillOrigin FillOriginOf(Image::EFillMethod method, int origin) {
    switch (method) {
        case Image::EFillMethod::Horizontal: return origin == 1 ? EFillOrigin::Right : EFillOrigin::Left;
        case Image::EFillMethod::Vertical: return origin == 1 ? EFillOrigin::Top : EFillOrigin::Bottom;
        case Image::EFillMethod::Radial360:
            switch (origin) {
                case 1: return EFillOrigin::Right;
                case 2: return EFillOrigin::Top;
                case 3: return EFillOrigin::Left;
                default: return EFillOrigin::Bottom;
            }
    }
    return EFillOrigin::Bottom;
}

EFillMethod DrawFillMethod(Image::EFillMethod m) {
    switch (m) {
        case Image::EFillMethod::Horizontal: return EFillMethod::Horizontal;
        case Image::EFillMethod::Vertical: return EFillMethod::Vertical;
        case Image::EFillMethod::Radial360: return EFillMethod::Radial360;
    }
    // Reached only by a value outside the enum, which then draws unfilled.
    return EFillMethod::None;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Graphic

void Graphic::Describe(Schema& s) {
    s.Field("color", color);
    s.Field("raycastTarget", raycastTarget);
}

// Clamping comes before multiplying so that a tint still shows on colours written as 0..255. A red
// of 200 with a tint of 0.5 gives 1 * 0.5 = 0.5; multiplying first would give 100, which clamps
// back to full red.
Color Graphic::DrawColor(float groupAlpha) const {
    const Color c = Clamp01(color);
    const Color t = Clamp01(mTint);
    return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * std::clamp(groupAlpha, 0.0f, 1.0f)};
}

// ---------------------------------------------------------------------------------------------
// Image

void Image::Describe(Schema& s) {
    Graphic::Describe(s);
    s.Field("sprite", sprite);
    s.Field("imageType", type);  // "type" names the component in scene files
    s.Field("fillMethod", fillMethod);
    s.Field("fillOrigin", fillOrigin);
    s.Field("fillClockwise", fillClockwise);
    s.Field("fillAmount", mFillAmount);
    // A scene file (or a copy) may have written any number; the stored amount is always in range.
    mFillAmount = Clamp01OrZero(mFillAmount);
    s.Field("preserveAspect", preserveAspect);
    s.Method("SetFillAmount", &Image::SetFillAmount);
    s.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetFillAmount(float amount) { mFillAmount = Clamp01OrZero(amount); }

void Image::SetSprite(std::shared_ptr<Texture> texture) {
    // The name must be read before the move on the next line empties the pointer. A null texture
    // clears both path and pointer, which turns the image into a plain rectangle.
    sprite.path = texture ? texture->name : std::string();
    sprite.ptr = std::move(texture);
}

// One sprite pixel becomes one canvas unit, so the size on screen still scales with the canvas.
// Without a sprite the rectangle keeps its size.
void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = GetComponent<RectTransform>())
        rt->sizeDelta = Vector2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

void Image::AppendDraws(const GraphicDrawContext& ctx, std::vector<Draw2D>& out) const {
    Rect r = ctx.rect;
    // Written as a negated test so that NaN sizes are rejected along with zero and negative ones.
    // It also protects the division by r.height below.
    if (!(r.width > 0.0f && r.height > 0.0f)) return;
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        // A sprite wider in proportion than the rectangle keeps the full width and loses height;
        // otherwise it keeps the height. The pivot shares out the leftover space: a 200x100 sprite
        // in a 100x100 rectangle has aspect 2, so h is 50, and a pivot y of 0.5 moves the bottom
        // edge up by 25.
        if (aspect > r.width / r.height) {
            const float h = r.width / aspect;
            r.y += (r.height - h) * ctx.pivot.y;
            r.height = h;
        } else {
            const float w = r.height * aspect;
            r.x += (r.width - w) * ctx.pivot.x;
            r.width = w;
        }
    }
    Draw2D d;
    d.kind = sprite ? EDraw2DKind::Texture : EDraw2DKind::SolidRect;
    d.texture = sprite.ptr;
    d.rect = LayoutRectToScreen(r, ctx.canvasScale, ctx.screenHeight);
    d.transform = ScreenTransformOf(ctx.toCanvas, ctx.canvasScale, ctx.screenHeight);
    d.color = DrawColor(ctx.alpha);
    // Simple images leave the fill members at Draw2D's own defaults, whatever fillAmount holds.
    if (type == EType::Filled) {
        d.fill = DrawFillMethod(fillMethod);
        d.fillOrigin = FillOriginOf(fillMethod, fillOrigin);
        d.fillClockwise = fillClockwise;
        d.fillAmount = mFillAmount;
    }
    out.push_back(std::move(d));
}

// ---------------------------------------------------------------------------------------------
// Text

void Text::Describe(Schema& s) {
    Graphic::Describe(s);
    s.Field("text", text);
    s.Field("fontSize", fontSize);
    s.Field("font", font);
    s.Field("bold", bold);
    s.Field("alignment", alignment);
    s.Field("lineSpacing", lineSpacing);
    s.Field("wrap", wrap);
    s.Method("SetText", &Text::SetText);
}

int Text::FontId() const {
    // Either the flag or the bold font path is enough; any other path gives the regular face.
    if (bold || font == kBoldFont) return 1;
    return 0;
}

void Text::AppendDraws(const GraphicDrawContext& ctx, std::vector<Draw2D>& out) const {
    if (text.empty() || fontSize <= 0) return;
    const Rect screen = LayoutRectToScreen(ctx.rect, ctx.canvasScale, ctx.screenHeight);
    // Em size in screen pixels: 14 units at a canvas scale of 2 give 28.
    const float size = static_cast<float>(fontSize) * ctx.canvasScale;
    const Affine2D transform = ScreenTransformOf(ctx.toCanvas, ctx.canvasScale, ctx.screenHeight);
    const Color c = DrawColor(ctx.alpha);
    const int fontId = FontId();

    // The font is needed only for custom spacing. If GetFont yields none, the text still draws as
    // one label at normal spacing.
    const Font* f = lineSpacing != 1.0f ? GetFont(fontId) : nullptr;
    if (!f) {
        Draw2D d = Draw2D::Label(screen, text, size, c, alignment, wrap);
        d.transform = transform;
        d.font = fontId;
        out.push_back(std::move(d));
        return;
    }
    // The renderer lays text out at the font's own line height, so other spacings are drawn one
    // line per command, each placed here.
    const std::vector<TextLine> lines = f->BreakLines(text, size, wrap ? screen.width : 0.0f);
    // Needed before the block height is computed, since lines.size() - 1 is unsigned and would
    // wrap to a huge number for no lines.
    if (lines.empty()) return;
    const float lineHeight = f->LineHeight(size);
    const float step = lineHeight * lineSpacing;
    // The last line adds its plain height, not a full step. Three lines of height 20 at spacing
    // 1.5 have a step of 30 and a block of 2 * 30 + 20 = 80; centred in a 100 pixel rectangle,
    // they start 10 pixels down.
    const float block = step * static_cast<float>(lines.size() - 1) + lineHeight;
    // Relies on the anchors being numbered row by row in threes: MiddleRight is 5, giving column 2
    // and row 1.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float y = screen.y;
    if (row == 1) y += (screen.height - block) * 0.5f;
    else if (row == 2) y += screen.height - block;
    // Values 0 to 2 are the upper anchors, so each line keeps its horizontal alignment and sits at
    // the top of its own strip. The vertical alignment is already in y.
    const ETextAnchor lineAnchor = static_cast<ETextAnchor>(column);
    for (const TextLine& line : lines) {
        // Wrapping is off here because BreakLines has already split the text; wrapping again could
        // break a line that just fits.
        Draw2D d = Draw2D::Label(Rect{screen.x, y, screen.width, lineHeight}, text.substr(line.begin, line.end - line.begin),
                                 size, c, lineAnchor, false);
        d.transform = transform;
        d.font = fontId;
        out.push_back(std::move(d));
        y += step;
    }
}

}  // namespace eng
