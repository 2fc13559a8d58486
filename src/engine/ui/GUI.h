#pragma once
// The immediate-mode overlay: textures and text drawn in screen pixels (origin top-left, y down)
// from components' OnGUI. The engine runs one overlay pass per frame, between the cameras and the
// retained UI; every call appends a command to the pass's list (UISystem::LastOverlayCommands),
// which the renderer draws over the cameras and under the retained UI.
//
// GUI::color tints and GUI::matrix transforms the draws that follow. Both are reset to white and
// the identity before each component's OnGUI, so a rotation set by one component never reaches
// another. Calls outside the pass draw nothing (the first such call logs a warning).
#include <memory>
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Math.h"

namespace eng {

/// How a texture fills a rectangle of another aspect.
enum class EScaleMode {
    StretchToFill,  ///< the whole texture, stretched to the rectangle
    ScaleAndCrop,   ///< covers the rectangle, the texture's overflow cropped evenly
    ScaleToFit,     ///< the whole texture inside the rectangle, centred, aspect kept
};

class GUI {
public:
    static constexpr float cDefaultFontSize = 14.0f;

    /// Tint multiplied into every following draw.
    static inline Color color = Color::White();
    /// Screen-pixel transform of every following draw.
    static inline Affine2D matrix = Affine2D(1.0f);

    /// Draws a texture into `position`. A raw pointer is not owned: the texture must stay alive
    /// until the frame has been rendered. Null textures draw nothing.
    static void DrawTexture(const Rect& position, const std::shared_ptr<Texture>& image,
                            EScaleMode scaleMode = EScaleMode::StretchToFill);
    static void DrawTexture(const Rect& position, const Asset<Texture>& image,
                            EScaleMode scaleMode = EScaleMode::StretchToFill);
    static void DrawTexture(const Rect& position, const Texture* image, EScaleMode scaleMode = EScaleMode::StretchToFill);
    /// The same, tinted by `tint` (times GUI::color).
    static void DrawTexture(const Rect& position, const std::shared_ptr<Texture>& image, EScaleMode scaleMode, Color tint);
    static void DrawTexture(const Rect& position, const Asset<Texture>& image, EScaleMode scaleMode, Color tint);
    static void DrawTexture(const Rect& position, const Texture* image, EScaleMode scaleMode, Color tint);
    /// A rectangle of plain colour (times GUI::color).
    static void DrawRect(const Rect& position, Color fill);
    /// Text in `position`, wrapped at its width, in GUI::color.
    static void Label(const Rect& position, const std::string& text, float fontSize = cDefaultFontSize,
                      ETextAnchor alignment = ETextAnchor::UpperLeft);
    /// A translucent panel with its text centred at the top.
    static void Box(const Rect& position, const std::string& text = {});
    /// A panel with multi-line text from its top-left corner; returns the text (touch screens do
    /// not edit it).
    static std::string TextArea(const Rect& position, const std::string& text, float fontSize = cDefaultFontSize);

    /// True while the overlay pass runs.
    static bool InOverlayPass();
    /// White colour and identity matrix.
    static void ResetState();
};

class GUIUtility {
public:
    /// Rotates the following draws by `angleDegrees` (clockwise on screen) about `pivot` (pixels,
    /// origin top-left), after the current GUI::matrix.
    static void RotateAroundPivot(float angleDegrees, Vector2 pivot);
    /// Scales the following draws about `pivot`, after the current GUI::matrix.
    static void ScaleAroundPivot(Vector2 scale, Vector2 pivot);
};

}  // namespace eng
