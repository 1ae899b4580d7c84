#pragma once

/// Icons are emoji of the colour emoji font: each is drawn once into a picture and shared as a sprite.

#include <optional>
#include <string>

#include "engine/render/Texture.hpp"

namespace QMX::UI {

struct EmojiSprites
{
    static constexpr int PixelSize = 128;
    /// The emoji's sprite; none for an empty text, when no fonts are loaded or the font lacks it.
    static std::optional<engine::Sprite> Get(const std::string& emoji);
};

} // namespace QMX::UI
