#pragma once

/// The dialog windows' one palette, so every window of the dialog service looks of a piece.

#include "engine/math/Vector.hpp"

namespace QMX::UI::DialogStyle {

inline constexpr engine::Color Dim{0, 0, 0, 0.55f};
inline constexpr engine::Color Panel{0.12f, 0.15f, 0.24f, 1};
inline constexpr engine::Color Confirm{0.18f, 0.62f, 0.32f, 1};
inline constexpr engine::Color Cancel{0.55f, 0.2f, 0.22f, 1};
inline constexpr engine::Color Diamond{0.25f, 0.55f, 0.95f, 1};
inline constexpr engine::Color Message{0.9f, 0.92f, 0.96f, 1};

} // namespace QMX::UI::DialogStyle
