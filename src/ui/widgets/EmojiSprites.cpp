#include "ui/widgets/EmojiSprites.hpp"

#include <map>

#include "engine/ui/text/UiResources.hpp"

namespace QMX::UI {

std::optional<engine::Sprite> EmojiSprites::Get(const std::string& emoji)
{
    if (emoji.empty()) return std::nullopt;
    static std::map<std::pair<const engine::UiResources*, std::string>, std::optional<engine::Sprite>> cache;
    engine::UiResources* resources = engine::UiResources::Current();
    if (!resources) return std::nullopt;
    const auto key = std::make_pair(resources, emoji);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::optional<engine::Sprite> sprite;
    if (auto texture = resources->Fonts().RasterizeEmoji(emoji, PixelSize)) {
        sprite = engine::Sprite::Whole(texture);
        sprite->Name = emoji;
    }
    cache.emplace(key, sprite);
    return sprite;
}

} // namespace QMX::UI
