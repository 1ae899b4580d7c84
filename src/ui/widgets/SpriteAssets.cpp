/*
 * Turns names, emoji and asset paths into sprites and gathers some of them into sheets for text.
 * Shapes are polygons in a unit square, filled into white pixels with a computed alpha; emoji are
 * rasterised by the font library; Load prefers a PNG and otherwise reads a JSON node naming a
 * shape or an emoji. Inside the file a missing picture travels as an empty optional, and the
 * callers decide what it means: Load and LoadTextIcons throw a DefinitionError, while
 * BuildProductSheets leaves the product out.
 */
#include "ui/widgets/SpriteAssets.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/render/Png.hpp"
#include "engine/ui/text/SpriteSheets.hpp"

namespace QMX::UI {

namespace {

using Polygon = std::vector<engine::Vec2>; // in 0..1, y down

/// White, anti-aliased by 4 x 4 samples a pixel. Each row of samples meets an edge where the even-odd rule
/// says it does, so a sample is inside when an odd number of its polygon's crossings lie to its right; the
/// crossings are found once a row rather than once a sample.
std::vector<std::uint8_t> Fill(const std::vector<Polygon>& polygons, int size)
{
    // All bytes start at 255 and only alpha is written later, so edge pixels stay white and merely
    // become more transparent.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size * size) * 4, 255);
    std::vector<int> hits(static_cast<size_t>(size));
    std::vector<std::vector<float>> crossings(polygons.size());
    for (int py = 0; py < size; ++py) {
        std::fill(hits.begin(), hits.end(), 0);
        for (int sy = 0; sy < 4; ++sy) {
            // Samples lie at the centres of the quarters: 0.125, 0.375, 0.625 and 0.875 of a
            // pixel.
            const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4) / size;
            for (size_t k = 0; k < polygons.size(); ++k) {
                const Polygon& poly = polygons[k];
                std::vector<float>& row = crossings[k];
                row.clear();
                // j trails i and starts at the last point, which closes the outline without
                // repeating its first point.
                for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                    const engine::Vec2 a = poly[i], b = poly[j];
                    // An edge counts only if its ends lie on different sides of the row, with a
                    // point exactly on the row belonging to one fixed side. A shared corner is
                    // therefore not miscounted, and a horizontal edge is skipped, so b.y - a.y is
                    // never zero here.
                    if ((a.y > y) != (b.y > y)) row.push_back((b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x);
                }
                // The upper_bound below needs the crossings in ascending order.
                std::sort(row.begin(), row.end());
            }
            for (int px = 0; px < size; ++px)
                for (int sx = 0; sx < 4; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 4) / size;
                    for (const std::vector<float>& row : crossings) {
                        // With crossings at 0.38 and 0.62, x = 0.5 has one to its right and is
                        // inside; x = 0.2 has two and is outside.
                        const auto right = row.end() - std::upper_bound(row.begin(), row.end(), x);
                        if (right % 2 == 1) {
                            ++hits[static_cast<size_t>(px)];
                            // A sample counts once even where polygons overlap, so the two bars of
                            // the plus merge and hits stays at 16 or less.
                            break;
                        }
                    }
                }
        }
        // Sixteen hits give alpha 255 and eight give 127. Multiplying before dividing keeps the
        // integer division from cutting partial coverage to 0.
        for (int px = 0; px < size; ++px)
            rgba[(static_cast<size_t>(py) * size + px) * 4 + 3] =
                static_cast<std::uint8_t>(hits[static_cast<size_t>(px)] * 255 / 16);
    }
    return rgba;
}

Polygon Star()
{
    Polygon p;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 0.48f : 0.2f;
        const float a = static_cast<float>(std::numbers::pi) * (static_cast<float>(i) / 5 - 0.5f);
        p.push_back({0.5f + r * std::cos(a), 0.53f + r * std::sin(a)});
    }
    return p;
}

Polygon UpArrow()
{
    return {{0.5f, 0.05f}, {0.92f, 0.5f}, {0.64f, 0.5f}, {0.64f, 0.95f}, {0.36f, 0.95f}, {0.36f, 0.5f}, {0.08f, 0.5f}};
}

// Maps (x, y) to (1 - y, x): the arrow's tip moves from (0.5, 0.05) to (0.95, 0.5).
Polygon Rotate90(const Polygon& p) // up becomes right
{
    Polygon out;
    for (const engine::Vec2 v : p)
        out.push_back({1 - v.y, v.x});
    return out;
}

/// A rectangle with rounded corners (radius 0 keeps a corner square): top-left, top-right, bottom-right,
/// bottom-left.
Polygon RoundedRect(float tl, float tr, float br, float bl)
{
    Polygon p;
    // Seven points at 15 degree steps make a quarter circle. A top-left radius of 0.3 runs from
    // (0, 0.3) to (0.3, 0) around (0.3, 0.3). The corners must follow one another clockwise, since
    // the straight sides are just the joins between one arc's end and the next one's start.
    auto corner = [&p](float cx, float cy, float r, float startDeg) {
        if (r <= 0) {
            p.push_back({cx, cy});
            return;
        }
        for (int i = 0; i <= 6; ++i) {
            const float a = (startDeg + 15.0f * static_cast<float>(i)) * static_cast<float>(std::numbers::pi) / 180;
            p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    // y down: top-left arc from 180 to 270 degrees, and so on clockwise.
    corner(tl > 0 ? tl : 0, tl > 0 ? tl : 0, tl, 180);
    corner(tr > 0 ? 1 - tr : 1, tr > 0 ? tr : 0, tr, 270);
    corner(br > 0 ? 1 - br : 1, br > 0 ? 1 - br : 1, br, 0);
    corner(bl > 0 ? bl : 0, bl > 0 ? 1 - bl : 1, bl, 90);
    return p;
}

std::optional<engine::Sprite> Named(std::shared_ptr<engine::Texture> texture, std::string_view name)
{
    // A picture that couldn't be made becomes an empty optional here, so callers need only one
    // check.
    if (!texture) return std::nullopt;
    engine::Sprite sprite = engine::Sprite::Whole(std::move(texture));
    sprite.Name = std::string(name);
    return sprite;
}

std::optional<engine::Sprite> FromNode(const nlohmann::json& node, engine::FontLibrary& fonts)
{
    // Shape wins when a node has both keys; a value that isn't a string throws.
    if (node.contains("Shape")) return SpriteAssets::Shape(node.at("Shape").get<std::string>());
    if (node.contains("Emoji")) return SpriteAssets::Emoji(fonts, node.at("Emoji").get<std::string>());
    return std::nullopt;
}

} // namespace

std::optional<engine::Sprite> SpriteAssets::Shape(std::string_view name, int pixels)
{
    std::vector<Polygon> polygons;
    if (name == "star") polygons = {Star()};
    else if (name == "uparrow") polygons = {UpArrow()};
    else if (name == "arrow") polygons = {Rotate90(UpArrow())};
    // Tab backgrounds: square, rounded on the outer (left) side, rounded on both sides.
    else if (name == "tab") polygons = {RoundedRect(0, 0, 0, 0)};
    else if (name == "tabcorner") polygons = {RoundedRect(0.3f, 0, 0, 0.3f)};
    else if (name == "tabdoublecorner") polygons = {RoundedRect(0.3f, 0.3f, 0.3f, 0.3f)};
    else if (name == "plus")
        polygons = {{{0.38f, 0.08f}, {0.62f, 0.08f}, {0.62f, 0.92f}, {0.38f, 0.92f}},
                    {{0.08f, 0.38f}, {0.92f, 0.38f}, {0.92f, 0.62f}, {0.08f, 0.62f}}};
    else
        return std::nullopt;
    // Drawn once a size: the HUD asks for the same tab backgrounds for every tab it builds. Each sprite still
    // gets a texture of its own.
    static std::mutex mutex;
    // Keyed by name and size, so the same shape at another size is drawn separately. Unknown names
    // have already returned and never get an entry.
    static std::map<std::pair<std::string, int>, std::vector<std::uint8_t>, std::less<>> drawn;
    std::vector<std::uint8_t> rgba;
    {
        // Held through the search, the drawing and the copy, so two threads can't draw the same
        // entry or change the map during a lookup.
        const std::lock_guard lock(mutex);
        auto key = std::pair{std::string(name), pixels};
        auto it = drawn.find(key);
        if (it == drawn.end()) it = drawn.emplace(std::move(key), Fill(polygons, pixels)).first;
        // A copy, because the texture takes the buffer by move and the stored pixels must remain
        // for the next request.
        rgba = it->second;
    }
    return Named(engine::Texture::FromPixels(pixels, pixels, std::move(rgba)), name);
}

std::optional<engine::Sprite> SpriteAssets::Emoji(engine::FontLibrary& fonts, const std::string& emoji, int pixels)
{
    if (emoji.empty()) return std::nullopt;
    return Named(fonts.RasterizeEmoji(emoji, pixels), emoji);
}

engine::Sprite SpriteAssets::Load(const engine::AssetStore& assets, engine::FontLibrary& fonts, std::string_view path)
{
    // The path has no extension: "A/B" tries "A/B.png" and then "A/B.json". Once the PNG exists it
    // decides the result, and one that can't be decoded throws instead of falling back to the
    // JSON.
    if (const std::string picture = std::string(path) + ".png"; assets.Exists(picture)) {
        try {
            engine::PngImage png = engine::DecodePng(assets.ReadBytes(picture));
            engine::Sprite sprite =
                engine::Sprite::Whole(engine::Texture::FromPixels(png.Width, png.Height, std::move(png.Rgba)));
            sprite.Name = std::string(path);
            return sprite;
        } catch (const std::exception& ex) {
            throw engine::DefinitionError(picture, "", ex.what());
        }
    }
    const std::string file = std::string(path) + ".json";
    std::optional<engine::Sprite> sprite;
    // Covers reading, parsing and drawing, so a failure in any of them is reported with the file's
    // name.
    try {
        sprite = FromNode(nlohmann::json::parse(assets.ReadText(file)), fonts);
    } catch (const std::exception& ex) {
        throw engine::DefinitionError(file, "", ex.what());
    }
    if (!sprite) throw engine::DefinitionError(file, "", "draws no picture (needs an Emoji the font has or a Shape)");
    return *sprite;
}

void SpriteAssets::LoadTextIcons(const engine::AssetStore& assets, engine::FontLibrary& fonts,
                                 engine::SpriteSheetLibrary& sheets)
{
    const std::string file = "Sprites/Sheets/TextIcons.json";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(assets.ReadText(file));
    } catch (const std::exception& ex) {
        throw engine::DefinitionError(file, "", ex.what());
    }
    // Filled locally and handed over at the very end, so an error on the way leaves the library
    // without a half-filled sheet.
    engine::SpriteSheet sheet("TextIcons");
    // Without a "Sprites" key the loop doesn't run, and the sheet holds only the currencies.
    for (const auto& node : doc.value("Sprites", nlohmann::json::array())) {
        const std::string name = node.value("Name", std::string());
        auto sprite = FromNode(node, fonts);
        if (name.empty() || !sprite) throw engine::DefinitionError(file, name, "draws no picture");
        sprite->Name = name;
        sheet.Add(std::move(*sprite));
    }
    // The currencies' icons are their definitions' own, so prices, counters and the wallet show the same ones.
    const Economy::CurrencyDefinitions currencies(assets);
    for (const Economy::CurrencyDescriptor& currency : Economy::CurrencyDescriptors::Index) {
        const std::string icon = Economy::CurrencyPresentation::GetCurrencyIcon(currency.Type, currencies);
        // An empty icon and an emoji that can't be drawn end in the same error below.
        auto sprite = icon.empty() ? std::nullopt : Emoji(fonts, icon);
        if (!sprite)
            throw engine::DefinitionError(std::string(Economy::CurrencyDefinitions::Folder), "CurrencyIcon",
                                          "the " + std::string(currency.SpriteName) + " currency draws no picture");
        // Replaces the emoji, which Emoji set as the name, with the currency's own sprite name.
        sprite->Name = std::string(currency.SpriteName);
        sheet.Add(std::move(*sprite));
    }
    sheets.Add(std::move(sheet));
}

int SpriteAssets::BuildProductSheets(const Economy::IProductDefinitionSource& definitions, engine::FontLibrary& fonts,
                                     engine::SpriteSheetLibrary& sheets)
{
    int made = 0;
    engine::SpriteSheet macro("MacroProducts");
    // Keyed by chain tier, so chains of the same tier share one sheet; tier 2 becomes
    // "ProductionChain2".
    std::map<int32_t, engine::SpriteSheet> chains;
    for (const Economy::IProductionChainDefinition* chain : definitions.ProductionChains()) {
        auto [it, fresh] =
            chains.try_emplace(chain->ChainTier(), "ProductionChain" + std::to_string(chain->ChainTier()));
        for (const Economy::IProductDefinition* product : chain->ProductsInChain()) {
            const std::string name = "product-" + std::to_string(product->Tier());
            if (it->second.Find(name)) continue; // one product per tier of a chain
            // An icon that can't be drawn is skipped without an error. Its name stays free, so a
            // later product of the same tier can still fill it.
            if (auto sprite = Emoji(fonts, product->Icon())) {
                sprite->Name = name;
                it->second.Add(std::move(*sprite));
                ++made;
            }
        }
        if (const Economy::IProductDefinition* final = chain->FinalProduct())
            if (auto sprite = Emoji(fonts, final->Icon())) {
                // Final products go by their product id instead of their tier, because this one
                // sheet gathers them from all the chains.
                sprite->Name = final->ProductId();
                macro.Add(std::move(*sprite));
                ++made;
            }
    }
    for (auto& [tier, sheet] : chains)
        sheets.Add(std::move(sheet));
    sheets.Add(std::move(macro));
    // The number of sprites added, not of sheets; a chain's sheet is handed over even when it
    // stayed empty.
    return made;
}

} // namespace QMX::UI
