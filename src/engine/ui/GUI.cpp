/*
 * Turns immediate-mode calls into Draw2D commands on the current UISystem's overlay list. A draw
 * call first asks Pass for the system, which is null outside the overlay pass, then builds its
 * command and gives it to Emit. GUI::color goes in while the command is built and GUI::matrix when
 * it is emitted. Both are shared static state, so they must be set before the draw they are meant
 * for; later changes leave commands already added as they are.
 */
#include "engine/ui/GUI.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Statics.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

bool sWarnedOutsidePass = false;
// A reset of the statics arms the warning again and clears any tint or matrix left behind.
ENG_STATIC_RESET([] {
    sWarnedOutsidePass = false;
    GUI::ResetState();
});

/// The system to draw into, or null (with a one-time warning) outside the overlay pass.
UISystem* Pass() {
    UISystem* s = UISystem::Current();
    if (s && s->InOverlayPass()) return s;
    if (!sWarnedOutsidePass) {
        sWarnedOutsidePass = true;
        Debug::LogWarning("GUI drawing is only possible inside OnGUI; the call draws nothing");
    }
    return nullptr;
}

// Works per channel, alpha included: two colours with alpha 0.5 give 0.25.
Color Multiply(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Emit(UISystem* s, Draw2D d) {
    d.transform = GUI::matrix;
    s->AddOverlay(std::move(d));
}

void TextureCommand(const Rect& position, std::shared_ptr<eng::Texture> image, EScaleMode mode, Color tint) {
    UISystem* s = Pass();
    if (!s || !image) return;
    Rect rect = position;
    Rect uv{0, 0, 1, 1};
    // An empty image or rectangle skips the fitting, whose aspect ratios would divide by zero, and
    // keeps the full rectangle and full uv.
    if (mode != EScaleMode::StretchToFill && image->width > 0 && image->height > 0 && position.width > 0 &&
        position.height > 0) {
        const float imageAspect = static_cast<float>(image->width) / static_cast<float>(image->height);
        const float rectAspect = position.width / position.height;
        if (mode == EScaleMode::ScaleToFit) {
            // A 200 x 100 image in a 100 x 100 rectangle has aspect 2 against 1, so the height
            // becomes 50 and y moves down by 25. A relatively taller image keeps the height and is
            // centred sideways instead.
            if (imageAspect > rectAspect) {
                rect.height = position.width / imageAspect;
                rect.y += (position.height - rect.height) * 0.5f;
            } else {
                rect.width = position.height * imageAspect;
                rect.x += (position.width - rect.width) * 0.5f;
            }
        } else {  // ScaleAndCrop
            // Here the rectangle stays whole and the uv window shrinks. The same 200 x 100 image
            // in a 100 x 100 rectangle gets uv.width 0.5 and uv.x 0.25, the middle half of the
            // image.
            if (imageAspect > rectAspect) {
                uv.width = rectAspect / imageAspect;
                uv.x = (1.0f - uv.width) * 0.5f;
            } else {
                uv.height = imageAspect / rectAspect;
                uv.y = (1.0f - uv.height) * 0.5f;
            }
        }
    }
    // The image is moved into the command, so its size has to be read before this line.
    Draw2D d = Draw2D::Image(rect, std::move(image), Multiply(GUI::color, tint));
    d.uv = uv;
    Emit(s, std::move(d));
}

/// A texture the caller owns, shared without ownership for this frame's command list.
std::shared_ptr<eng::Texture> Unowned(const eng::Texture* t) {
    if (!t) return nullptr;
    // The aliasing constructor with an empty owner gives a non-null pointer that has no control
    // block and never deletes the texture. That lets raw pointers take the same path as shared
    // ones.
    return std::shared_ptr<eng::Texture>(std::shared_ptr<eng::Texture>(), const_cast<eng::Texture*>(t));
}

void Panel(UISystem* s, const Rect& position, Color background) {
    Emit(s, Draw2D::Solid(position, Multiply(GUI::color, background)));
}

constexpr Color kBoxBackground{0.15f, 0.15f, 0.15f, 0.75f};
constexpr Color kTextAreaBackground{0.08f, 0.08f, 0.08f, 0.8f};
constexpr float kPadding = 4.0f;

// Takes p off all four sides: with p = 4, a 100 x 40 rectangle becomes 92 x 32, moved by 4 in x
// and y.
Rect Inset(const Rect& r, float p) { return Rect{r.x + p, r.y + p, r.width - 2 * p, r.height - 2 * p}; }

}  // namespace

void GUI::ResetState() {
    color = Color::White();
    matrix = Affine2D(1.0f);
}

bool GUI::InOverlayPass() {
    UISystem* s = UISystem::Current();
    return s && s->InOverlayPass();
}

// The overloads differ only in how they obtain a shared pointer and in the tint, which is white,
// and so without effect, when none is given. Null images are dropped in TextureCommand.
void GUI::DrawTexture(const Rect& position, const std::shared_ptr<eng::Texture>& image, EScaleMode mode) {
    TextureCommand(position, image, mode, Color::White());
}
void GUI::DrawTexture(const Rect& position, const Asset<eng::Texture>& image, EScaleMode mode) {
    TextureCommand(position, image.ptr, mode, Color::White());
}
void GUI::DrawTexture(const Rect& position, const eng::Texture* image, EScaleMode mode) {
    TextureCommand(position, Unowned(image), mode, Color::White());
}
void GUI::DrawTexture(const Rect& position, const std::shared_ptr<eng::Texture>& image, EScaleMode mode, Color tint) {
    TextureCommand(position, image, mode, tint);
}
void GUI::DrawTexture(const Rect& position, const Asset<eng::Texture>& image, EScaleMode mode, Color tint) {
    TextureCommand(position, image.ptr, mode, tint);
}
void GUI::DrawTexture(const Rect& position, const eng::Texture* image, EScaleMode mode, Color tint) {
    TextureCommand(position, Unowned(image), mode, tint);
}

void GUI::DrawRect(const Rect& position, Color fill) {
    if (UISystem* s = Pass()) Panel(s, position, fill);
}

void GUI::Label(const Rect& position, const std::string& text, float fontSize, ETextAnchor alignment) {
    // Pass comes before the test for empty text, so even an empty label outside the pass uses up
    // the one-time warning.
    UISystem* s = Pass();
    if (!s || text.empty()) return;
    Emit(s, Draw2D::Label(position, text, fontSize, color, alignment, true));
}

void GUI::Box(const Rect& position, const std::string& text) {
    UISystem* s = Pass();
    if (!s) return;
    // Added before the text, so that the text follows its background in the command list.
    Panel(s, position, kBoxBackground);
    if (!text.empty())
        Emit(s, Draw2D::Label(Inset(position, kPadding), text, cDefaultFontSize, color, ETextAnchor::UpperCenter, true));
}

std::string GUI::TextArea(const Rect& position, const std::string& text, float fontSize) {
    UISystem* s = Pass();
    // Every path returns the text unchanged, so a caller that assigns the result back to its own
    // string loses nothing, even outside the pass.
    if (!s) return text;
    Panel(s, position, kTextAreaBackground);
    if (!text.empty())
        Emit(s, Draw2D::Label(Inset(position, kPadding), text, fontSize, color, ETextAnchor::UpperLeft, true));
    return text;
}

void GUIUtility::RotateAroundPivot(float angleDegrees, Vector2 pivot) {
    // The rotation is applied after what the matrix already does, so the pivot is in final screen
    // pixels, not in the coordinates given to the draw call. Repeated calls accumulate until the
    // matrix is reset.
    GUI::matrix = Affine2DThen(GUI::matrix, Affine2DRotateAround(pivot, angleDegrees));
}

void GUIUtility::ScaleAroundPivot(Vector2 scale, Vector2 pivot) {
    // Starting from the identity, scale 2 about (100, 100) moves the point (110, 100) to (120,
    // 100) and leaves the pivot in place. Mixed with a rotation, the order of the calls matters.
    GUI::matrix = Affine2DThen(GUI::matrix, Affine2DScaleAround(pivot, scale));
}

}  // namespace eng
