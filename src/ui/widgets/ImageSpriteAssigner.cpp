/*
 * Each icon's object carries at most one assigner made by Follow, which points it at the shared
 * reference and pushes the current emoji once itself; Release removes it.
 */
#include "ui/widgets/ImageSpriteAssigner.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::UI {

void ImageSpriteAssigner::AssignSprite(const std::string& emoji)
{
    // An image takes precedence over a label; an object with neither is left as it is.
    if (auto* image = Object().GetComponent<engine::Image>())
        image->SetSprite(EmojiSprites::Get(emoji));
    else if (auto* label = Object().GetComponent<engine::Text>())
        label->SetText(emoji);
}

ImageSpriteAssigner& ImageSpriteAssigner::Follow(engine::Graphic& icon, Core::SpriteReference& reference)
{
    auto* assigner = icon.GetComponent<ImageSpriteAssigner>();
    if (!assigner) assigner = &icon.Object().AddComponent<ImageSpriteAssigner>();
    assigner->SetReference(&reference);
    assigner->AssignSprite(reference.Emoji()); // now: the view may be read before the next frame
    return *assigner;
}

void ImageSpriteAssigner::Release(engine::Graphic& icon)
{
    // Destroyed at once, so the assigner cannot overwrite what the caller sets next.
    if (auto* assigner = icon.GetComponent<ImageSpriteAssigner>()) assigner->DestroyImmediate();
}

} // namespace QMX::UI
