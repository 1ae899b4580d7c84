#pragma once
/// Named sheets of small sprites that rich text places inline; the emoji sheet draws from the emoji font.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/text/Utf8.hpp"

namespace engine {

class GlyphAtlas;

class SpriteSheet
{
public:
    explicit SpriteSheet(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    /// Adds a sprite under its Name; the sheet keeps the order for index lookups.
    void Add(Sprite sprite);
    const Sprite* Find(std::string_view name) const;
    const Sprite* At(int index) const;
    std::size_t Count() const { return sprites_.size(); }

private:
    std::string name_;
    std::vector<Sprite> sprites_;
};

/// What an inline sprite resolves to: its image and part, and whether it keeps its own colours.
struct InlineSprite
{
    Texture* Image = nullptr;
    Vec2 Uv0, Uv1; // top-left and bottom-right
    float Aspect = 1;
};

class SpriteSheetLibrary
{
public:
    static constexpr std::string_view kEmojiSheet = "Emoji";

    void Add(SpriteSheet sheet);
    SpriteSheet* Find(std::string_view name);
    /// Sheet used by tags that name none.
    std::string DefaultSheet = "TextIcons";

    /// A sprite by sheet and name or index. The emoji sheet takes the emoji itself or its code points in hex
    /// ("1f697", "1f1e9-1f1ea"); unknown sheets or sprites give none.
    std::optional<InlineSprite> Resolve(std::string_view sheet, std::string_view name, int index, GlyphAtlas* atlas);

private:
    std::map<std::string, SpriteSheet, std::less<>> sheets_;
};

/// The emoji named by hex code points joined with '-' or '_', as UTF-8; empty when it is not such a name.
std::string EmojiFromHexName(std::string_view name);

} // namespace engine
