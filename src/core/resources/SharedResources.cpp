/*
 * Fills three name-keyed maps from the JSON files of three folders and hands out what they hold by
 * key. All reading happens in the constructor: the folders load first, then the key tables are
 * checked, so an object that finished construction has an asset for every key in those tables.
 * Colours and sprites go out as mutable references, and a Set on one reaches its followers through
 * Changed; plain values go out const and raise nothing. A lookup of an unknown key throws instead
 * of creating an entry.
 */
#include "core/resources/SharedResources.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/resources/SharedKeys.hpp"
#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"

namespace QMX::Core {

namespace {

SharedResources* gInstance = nullptr;

// The key is the file's stem alone: "Definitions/SharedColors/Foo.json" is found as "Foo". The
// folder is no part of it, so stems must be unique among all files listed for one map. `make`
// turns the parsed object into the map's value and reports bad fields through the reader.
template <class Map, class Make>
void LoadFolder(const engine::AssetStore& assets, std::string_view folder, Map& into, Make make)
{
    const std::string root = "Definitions/" + std::string(folder);
    for (const std::string& file : assets.List(root, true)) {
        if (!file.ends_with(".json")) continue;
        const std::string name = std::filesystem::path(file).stem().string();
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(assets.ReadText(file));
        } catch (const nlohmann::json::exception& ex) {
            // Rethrown as a DefinitionError because the parser's own exception does not know which
            // file it was reading.
            throw engine::DefinitionError(file, {}, std::string("is not JSON: ") + ex.what());
        }
        if (!json.is_object()) throw engine::DefinitionError(file, {}, "must hold an object");
        // Checked first because emplace on a taken key would silently keep the earlier asset.
        if (into.count(name)) throw engine::DefinitionError(file, {}, "has the name of another shared asset");
        into.emplace(name, make(engine::DefinitionReader(json, file)));
    }
}

// Stops at the first missing key and names the path where its file is expected. Assets that are in
// the folder but not in the table pass unnoticed.
template <class Map, size_t N>
void RequireAll(const Map& map, const std::array<std::string_view, N>& keys, std::string_view folder)
{
    for (std::string_view key : keys)
        if (!map.count(key))
            throw engine::DefinitionError("Definitions/" + std::string(folder) + "/" + std::string(key) + ".json", {},
                                          "is missing");
}

unsigned Byte(float v)
{
    // Clamping comes before scaling so the result always fits two hex digits: 0.5 gives 127.5 and
    // rounds to 128 (80), while an unclamped 1.2 would give 306 and print as three digits (132).
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void ColorReference::Set(engine::Color c)
{
    // Stored before the event, since handlers read the reference's current value. The event is
    // raised even when the colour is the same.
    color = c;
    InvokeChanged();
}

void SpriteReference::Set(std::string e)
{
    emoji = std::move(e);
    InvokeChanged();
}

SharedResources::SharedResources(const engine::AssetStore& assets)
{
    LoadFolder(assets, "SharedColors", colors_, [](const engine::DefinitionReader& r) {
        const auto c = r.RequiredList<float>("Color");
        if (c.size() != 4) r.Fail("Color", "must hold four numbers: red, green, blue, alpha");
        return std::make_unique<ColorReference>(engine::Color{c[0], c[1], c[2], c[3]});
    });
    LoadFolder(assets, "SharedSprites", sprites_, [](const engine::DefinitionReader& r) {
        auto emoji = r.Required<std::string>("Emoji");
        if (emoji.empty()) r.Fail("Emoji", "must not be empty");
        return std::make_unique<SpriteReference>(std::move(emoji));
    });
    LoadFolder(assets, "SharedValues", values_,
               [](const engine::DefinitionReader& r) { return SharedValue{r.Required<float>("Value")}; });
    RequireAll(colors_, SharedColors, "SharedColors");
    RequireAll(sprites_, SharedSprites, "SharedSprites");
    RequireAll(values_, SharedValues, "SharedValues");
}

SharedResources& SharedResources::Instance()
{
    if (!gInstance) throw InvalidOperationError("The shared resources are not loaded yet.");
    return *gInstance;
}

void SharedResources::SetInstance(SharedResources* instance)
{
    // Only the pointer is kept: the caller owns the object and must keep it alive while it is set.
    // Null makes Instance throw again.
    gInstance = instance;
}

ColorReference& SharedResources::GetSharedColor(const std::string& colorKey)
{
    auto it = colors_.find(colorKey);
    if (it == colors_.end())
        throw ArgumentOutOfRangeError("colorKey", "No color reference with key " + colorKey +
                                                      " is available. Check the asset names.");
    return *it->second;
}

SpriteReference& SharedResources::GetSharedSprite(const std::string& spriteKey)
{
    auto it = sprites_.find(spriteKey);
    if (it == sprites_.end())
        throw ArgumentOutOfRangeError("spriteKey", "No sprite reference with key " + spriteKey +
                                                       " is available. Check the asset names.");
    return *it->second;
}

const SharedValue& SharedResources::GetSharedValue(const std::string& valueKey)
{
    auto it = values_.find(valueKey);
    if (it == values_.end())
        throw ArgumentOutOfRangeError("valueKey",
                                      "No shared value with key " + valueKey + " is available. Check the asset names.");
    return it->second;
}

std::string SharedResources::GetSharedIconInTextTag(InTextIcon iconType, engine::Color color)
{
    if (iconType != InTextIcon::Experience) throw ArgumentOutOfRangeError("iconType");
    // Room for eight hex digits and the terminator; opaque white becomes FFFFFFFF.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    return std::string("<sprite name=\"experience\" color=#") + hex + ">";
}

} // namespace QMX::Core
