#pragma once

/// The store views' one palette and the label they all use: text that shrinks to its rectangle rather than lose
/// a line.

#include "engine/math/Vector.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Premium::ViewStyle {

inline constexpr engine::Color Dim{0, 0, 0, 0.55f};
inline constexpr engine::Color Panel{0.12f, 0.15f, 0.24f, 1};
inline constexpr engine::Color Card{0.18f, 0.22f, 0.33f, 1};
inline constexpr engine::Color Frame{0.98f, 0.77f, 0.25f, 1};
inline constexpr engine::Color Discount{0.86f, 0.3f, 0.27f, 1};
inline constexpr engine::Color Sticker{0.3f, 0.75f, 0.4f, 1};
inline constexpr engine::Color Buy{0.18f, 0.62f, 0.32f, 1};
inline constexpr engine::Color Diamond{0.25f, 0.55f, 0.95f, 1};
inline constexpr engine::Color Close{0.55f, 0.2f, 0.22f, 1};
inline constexpr engine::Color Ink{0.9f, 0.92f, 0.96f, 1};
inline constexpr engine::Color Muted{0.65f, 0.7f, 0.8f, 1};
inline constexpr engine::Color Hot{0.95f, 0.45f, 0.15f, 1};
inline constexpr engine::Color StruckPrice{0.5f, 0.5f, 0.5f, 1};

/// A label on `b` whose font shrinks (down to a third) until the text fits its rectangle.
inline engine::Text& FitLabel(engine::UiBuilder& b, float fontSize, engine::Color colour = Ink,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter)
{
    b.Label("", fontSize, colour, alignment);
    engine::Text& text = *b.Get<engine::Text>();
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextRange(static_cast<int>(fontSize / 3), static_cast<int>(fontSize));
    text.SetRichText(true);
    return text;
}

} // namespace QMX::Premium::ViewStyle
