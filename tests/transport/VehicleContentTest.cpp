/*
 * Loads the vehicle and building definitions from the source tree's assets folder and checks the
 * content itself: the exact list of vehicle ids, how each is priced and unlocked, whether the
 * icons can be drawn, and whether the fuel station reaches its road. There is no shared fixture:
 * each test builds an asset store and a localization, and the production definitions are then made
 * from both. A change to the assets alone can therefore fail a test here.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/RoadsidePlacement.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"

namespace QMX::Transport {
namespace {

// Decodes just the leading UTF-8 sequence, so an emoji followed by a variation selector yields its
// base symbol. The text must be well-formed UTF-8, since continuation bytes are taken as they
// come.
char32_t FirstCodePoint(const std::string& s)
{
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return c;
    // n counts the continuation bytes, and the mask below keeps the payload bits of the lead byte.
    // For F0 9F 9B A9, n is 3 and the mask 0x07; the lead gives 0 and the rest 0x1F, 0x1B and
    // 0x29, which shift together into 0x1F6E9.
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> n);
    for (int i = 1; i <= n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3F);
    return cp;
}

TEST(VehicleContent, EveryVehicleKindLoadsValidWithItsTextsUnlocksAndPrices)
{
    // Stands before the loading code so that whatever it logs can be checked below.
    engine::ScopedMemorySink log;
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    const MapObjects::ProductionDefinitions definitions(store, l10n);
    const VehicleLibrary library(definitions.Vehicles());
    for (const auto& e : log->Events())
        EXPECT_LT(e.Level, engine::LogLevel::Warning) << e.Message;

    std::set<std::string> ids;
    for (const auto* v : library.Vehicles()) {
        ids.insert(v->VehicleTypeId());
        EXPECT_TRUE(v->IsDefinitionValid()) << v->VehicleTypeId();
        EXPECT_EQ(v->TranslatedName(), l10n.Get("Vehicles", v->VehicleTypeId())) << v->VehicleTypeId();
        EXPECT_FALSE(v->TranslatedName().empty()) << v->VehicleTypeId();
    }
    // Comparing whole sets reports a missing id as well as an unexpected one. Of the 29 ids, 27
    // are transporters and two are extras.
    const std::set<std::string> expected{
        "CarExtra",       "PlaneExtra",     "T0Car",          "T0Plane",        "T0PremiumCar", "T0PremiumPlane",
        "T1Car",          "T1Plane",        "T1PremiumPlane", "T2Car",          "T2Plane",      "T2PremiumCar",
        "T2PremiumPlane", "T3Car",          "T3Plane",        "T3PremiumPlane", "T4Car",        "T4Plane",
        "T4PremiumCar",   "T4PremiumPlane", "T5Car",          "T5Plane",        "T5PremiumCar", "T5PremiumPlane",
        "T6Car",          "T7Car",          "T7PremiumCar",   "T8Car",          "T9Car"};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(library.TransporterVehicles().size(), 27u);
    // The extras fill the two spawners' lists: a car and a plane, neither the player's.
    for (const auto& [id, type] :
         {std::pair{"CarExtra", Core::VehicleType::Car}, std::pair{"PlaneExtra", Core::VehicleType::Plane}}) {
        EXPECT_FALSE(library.Get(id).IsPlayerVehicle()) << id;
        EXPECT_EQ(library.Get(id).Type(), type) << id;
    }

    for (const auto* t : library.TransporterVehicles()) {
        const std::string& id = t->VehicleTypeId();
        const bool premium = id.find("Premium") != std::string::npos;
        ASSERT_NE(t->PurchasableData(), nullptr) << id;
        EXPECT_EQ(t->PurchasableData()->CostCurrencyType(),
                  premium ? Core::CurrencyType::Premium : Core::CurrencyType::Money)
            << id;
        // The tier is the single digit after the T: "T4PremiumCar" gives '4' - '0' = 4.
        EXPECT_EQ(t->VehicleTier(), id[1] - '0') << id;
        const bool plane = t->Type() == Core::VehicleType::Plane;
        if (t->VehicleTier() == 0) {
            EXPECT_EQ(t->UnlockedWith(), Core::ProgressUnlockType::GameStarted) << id;
        } else {
            // Relies on the numeric values of the unlock enum: T3Car expects 21 + 3 = 24, T3Plane
            // 31 + 3 = 34 and T4Plane 41 + 4 = 45. Renumbering the enum breaks this.
            const int base = plane ? (t->VehicleTier() >= 4 ? 41 : 31) : 21;
            EXPECT_EQ(static_cast<int>(t->UnlockedWith()), base + t->VehicleTier()) << id;
        }
    }
    EXPECT_EQ(library.GetVehiclesDefinitionForUnlockType(Core::ProgressUnlockType::T2Cars).size(), 2u);
}

TEST(VehicleContent, EveryVehicleIconIsInTheEmojiFont)
{
    engine::FontLibrary fonts;
    // The font comes from the machine, so its absence says nothing about the content and skips the
    // test.
    if (!fonts.FileOf(engine::FontFace::Emoji)) GTEST_SKIP() << "no emoji font on this machine";
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    const MapObjects::ProductionDefinitions definitions(store, l10n);
    for (const auto& [id, vehicle] : definitions.Vehicles().Definitions()) {
        EXPECT_TRUE(fonts.HasGlyph(engine::FontFace::Emoji, FirstCodePoint(vehicle->Icon()))) << id;
        EXPECT_TRUE(fonts.HasGlyph(engine::FontFace::Emoji, FirstCodePoint(vehicle->GameModel().Emoji))) << id;
    }
}

TEST(VehicleContent, AFuelStationReachesTheRoadItStandsBy)
{
    // Buildings stand their footprint's half and a margin off their road: a reach short of that boosts no car.
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    const MapObjects::ProductionDefinitions definitions(store, l10n);
    const auto station = std::dynamic_pointer_cast<MapObjects::FuelStationBuildingDefinition>(
        definitions.Buildings().Find("FuelStation"));
    ASSERT_NE(station, nullptr);
    const float offRoad = MapObjects::RoadsideDistanceToCenter(MapObjects::BuildingSystem::FootprintOf(*station).Scale);
    // With the road at distance d and a radius of 1.5 d, the circle covers about 2.24 d of a
    // straight road.
    EXPECT_GT(station->Radius(), offRoad * 1.5f) << "a stretch of its road lies in reach, not only the entrance";
}

} // namespace
} // namespace QMX::Transport
