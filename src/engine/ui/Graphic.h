#pragma once
// Graphics of the retained UI: images and texts placed by their RectTransform.
//
// A graphic draws only while it is enabled on an object active in the hierarchy. Colour
// channels above 1 (scene files written with 0..255 values) are kept as written and clamped
// when drawn; the canvas groups' alpha and a button's tint multiply in after that clamp.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

/// What a graphic needs to turn itself into draw commands.
struct GraphicDrawContext {
    Rect rect;                  ///< layout-space rectangle
    Vector2 pivot{0.5f, 0.5f};  ///< pivot of the rectangle (for aspect fitting)
    Affine2D toCanvas{1.0f};    ///< layout space to canvas space
    float canvasScale = 1.0f;   ///< screen pixels per canvas unit
    float screenHeight = 0.0f;  ///< pixels
    float alpha = 1.0f;         ///< product of the canvas groups above
};

/// Base of everything the UI draws and hit-tests.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  ///< takes part in pointer hit testing

    void Describe(Schema& s) override;

    /// Appends this graphic's draw commands.
    virtual void AppendDraws(const GraphicDrawContext& ctx, std::vector<Draw2D>& out) const = 0;

    /// Colour multiplier a button applies for its pressed and disabled states.
    void SetTint(Color tint) { mTint = tint; }
    Color tint() const { return mTint; }
    /// The colour a draw uses: clamped colour, times the tint, alpha times `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

private:
    Color mTint = Color::White();
};

class Image final : public Graphic {
    ENG_COMPONENT(Image)
public:
    enum class EType { Simple, Filled };
    enum class EFillMethod { Horizontal, Vertical, Radial360 };

    Asset<Texture> sprite;  ///< none: a plain colour rectangle
    EType type = EType::Simple;  ///< written "imageType" in scene files
    EFillMethod fillMethod = EFillMethod::Horizontal;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< radial fills
    bool preserveAspect = false;  ///< fit the sprite's aspect inside the rectangle (about the pivot)

    void Describe(Schema& s) override;
    void AppendDraws(const GraphicDrawContext& ctx, std::vector<Draw2D>& out) const override;

    float fillAmount() const { return mFillAmount; }
    /// 0..1; values outside (and NaN, as 0) are clamped.
    void SetFillAmount(float amount);
    /// Sets the sprite (and its asset path).
    void SetSprite(std::shared_ptr<Texture> texture);
    /// Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

private:
    float mFillAmount = 1.0f;
};

class Text final : public Graphic {
    ENG_COMPONENT(Text)
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";

    std::string text;
    int fontSize = 14;                 ///< canvas units per em
    std::string font = kDefaultFont;   ///< font file in the assets folder; the bold file selects the bold face
    bool bold = false;
    ETextAnchor alignment = ETextAnchor::UpperLeft;
    float lineSpacing = 1.0f;          ///< multiple of the font's line height
    bool wrap = true;                  ///< wrap lines at the rectangle's width

    void Describe(Schema& s) override;
    void AppendDraws(const GraphicDrawContext& ctx, std::vector<Draw2D>& out) const override;
    /// Scripts print a text component as its text.
    std::string PrintValue() const override { return text; }

    void SetText(const std::string& value) { text = value; }
    /// The renderer's font id for this text (0 regular, 1 bold).
    int FontId() const;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Image::EType, {"Simple", eng::Image::EType::Simple}, {"Filled", eng::Image::EType::Filled});
ENG_ENUM_NAMES(eng::Image::EFillMethod, {"Horizontal", eng::Image::EFillMethod::Horizontal},
               {"Vertical", eng::Image::EFillMethod::Vertical}, {"Radial360", eng::Image::EFillMethod::Radial360});
ENG_ENUM_NAMES(eng::ETextAnchor, {"UpperLeft", eng::ETextAnchor::UpperLeft}, {"UpperCenter", eng::ETextAnchor::UpperCenter},
               {"UpperRight", eng::ETextAnchor::UpperRight}, {"MiddleLeft", eng::ETextAnchor::MiddleLeft},
               {"MiddleCenter", eng::ETextAnchor::MiddleCenter}, {"MiddleRight", eng::ETextAnchor::MiddleRight},
               {"LowerLeft", eng::ETextAnchor::LowerLeft}, {"LowerCenter", eng::ETextAnchor::LowerCenter},
               {"LowerRight", eng::ETextAnchor::LowerRight});
