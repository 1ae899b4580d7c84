#pragma once

/// Keeps a UI icon on a shared sprite: the object's image shows the sprite's emoji picture, or, on an object
/// with a label and no image, the label shows the emoji itself.

#include "core/resources/ReferenceAssigners.hpp"

namespace engine {
class Graphic;
} // namespace engine

namespace QMX::UI {

class ImageSpriteAssigner final : public Core::SpriteAssigner
{
public:
    void AssignSprite(const std::string& emoji) override;

    /// Shows the shared sprite on the icon now and keeps it so, reusing the assigner its object has.
    static ImageSpriteAssigner& Follow(engine::Graphic& icon, Core::SpriteReference& reference);
    /// Before a widget sets the icon itself.
    static void Release(engine::Graphic& icon);
};

} // namespace QMX::UI
