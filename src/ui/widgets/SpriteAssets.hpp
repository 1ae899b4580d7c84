#pragma once

/// The game's own pictures: emoji of the colour emoji font drawn into textures, and the few white shapes drawn
/// in code where rich text tints them (stars in tier colours, arrows). Also the in-text icon sheets: the fixed
/// "TextIcons" and, built from the product definitions, "ProductionChain{n}" and "MacroProducts".

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.hpp"

namespace engine {
class AssetStore;
class FontLibrary;
class SpriteSheetLibrary;
} // namespace engine

namespace QMX::Economy {
class IProductDefinitionSource;
}

namespace QMX::UI {

struct SpriteAssets
{
    static constexpr int PixelSize = 128;

    /// A white shape: "star", "uparrow", "arrow" (pointing right), "plus", or the tab backgrounds "tab",
    /// "tabcorner" (rounded on the left) and "tabdoublecorner"; none for another name. Each shape is drawn once a
    /// size in a run; every call gets a texture of its own.
    static std::optional<engine::Sprite> Shape(std::string_view name, int pixels = PixelSize);
    /// An emoji drawn by the font; none when the font lacks it.
    static std::optional<engine::Sprite> Emoji(engine::FontLibrary& fonts, const std::string& emoji,
                                               int pixels = PixelSize);
    /// A picture at a path without its extension: a drawn "<path>.png", else an asset "<path>.json" of
    /// {"Emoji": "…"} or {"Shape": "…"} (e.g. "Sprites/Graphics/Icons/plus"); throws engine::DefinitionError
    /// naming the file when it is missing, malformed or draws nothing.
    static engine::Sprite Load(const engine::AssetStore& assets, engine::FontLibrary& fonts, std::string_view path);

    /// Reads "Sprites/Sheets/TextIcons.json" ({"Sprites": [{"Name", "Emoji" or "Shape"}, ...]}) into a sheet, with
    /// each currency's definition icon under its sprite name ("coin", "land", ...); throws engine::DefinitionError
    /// naming the sprite or the currency that draws nothing.
    static void LoadTextIcons(const engine::AssetStore& assets, engine::FontLibrary& fonts,
                              engine::SpriteSheetLibrary& sheets);
    /// "ProductionChain{tier}" with "product-{tier}" per product of each chain, and "MacroProducts" with every
    /// chain's final product by id; returns the number of sprites made.
    static int BuildProductSheets(const Economy::IProductDefinitionSource& definitions, engine::FontLibrary& fonts,
                                  engine::SpriteSheetLibrary& sheets);
};

} // namespace QMX::UI
