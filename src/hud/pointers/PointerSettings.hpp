#pragma once

/// The look of a screen-edge arrow: its icon, the icon's tint and the background's, each fixed or asked for
/// every frame, and what else must hold for an arrow that hides in view to show.

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"

namespace QMX::Hud {

class PointerSettings
{
public:
    using SpriteFunction = std::function<std::string()>;
    using ColorFunction = std::function<engine::Color()>;
    using VisibilityFunction = std::function<bool()>;

    /// An emoji; empty for none.
    const std::string& PointerIcon() const { return pointerIcon_; }
    void SetPointerIcon(std::string icon) { pointerIcon_ = std::move(icon); }
    engine::Color PointerIconColor() const { return pointerIconColor_; }
    void SetPointerIconColor(engine::Color color) { pointerIconColor_ = color; }
    /// None stands for the shared "PrimaryColor", which the arrow looks up when it starts.
    const std::optional<engine::Color>& PointerIconBackground() const { return pointerIconBackground_; }
    void SetPointerIconBackground(std::optional<engine::Color> color) { pointerIconBackground_ = color; }
    const SpriteFunction& IconEvalFunction() const { return iconEvalFunction_; }
    void SetIconEvalFunction(SpriteFunction f) { iconEvalFunction_ = std::move(f); }
    const ColorFunction& IconColorEvalFunction() const { return iconColorEvalFunction_; }
    void SetIconColorEvalFunction(ColorFunction f) { iconColorEvalFunction_ = std::move(f); }
    const ColorFunction& BackgroundColorEvalFunction() const { return backgroundColorEvalFunction_; }
    void SetBackgroundColorEvalFunction(ColorFunction f) { backgroundColorEvalFunction_ = std::move(f); }
    const VisibilityFunction& VisibilityEvalFunction() const { return visibilityEvalFunction_; }
    void SetVisibilityEvalFunction(VisibilityFunction f) { visibilityEvalFunction_ = std::move(f); }
    /// How far the place reaches north of its point (km): while the arrow sits on it, it stands clear of all of
    /// it, so that it hides nothing of what it shows.
    float PlaceReach() const { return placeReach_; }
    void SetPlaceReach(float km) { placeReach_ = km; }

    PointerSettings& MakeVisibilityDynamic(VisibilityFunction visibilityEvalFunction);
    PointerSettings& MakeIconDynamic(SpriteFunction spriteEvalFunction);
    PointerSettings& MakeIconColorDynamic(ColorFunction iconColorEvalFunction);
    PointerSettings& MakeBackgroundColorDynamic(ColorFunction backgroundColorEvalFunction);

private:
    std::string pointerIcon_;
    engine::Color pointerIconColor_ = engine::Color::White();
    std::optional<engine::Color> pointerIconBackground_;
    SpriteFunction iconEvalFunction_;
    ColorFunction iconColorEvalFunction_;
    ColorFunction backgroundColorEvalFunction_;
    VisibilityFunction visibilityEvalFunction_;
    float placeReach_ = 0;
};

} // namespace QMX::Hud
