/*
 * Fills the three configuration structs from parsed JSON in the same way: start from a
 * default-constructed struct, replace the fields the asset has, return the result by value. The
 * game configuration also checks its keys, ranges and named choices through the reader's Fail. The
 * conversions of the development locale and units rely on those named choices, so the accepted
 * names and the branches there have to stay in step.
 */
#include "core/config/GameConfig.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/shared/Errors.hpp"
#include "engine/assets/Definitions.hpp"

namespace QMX::Core {

namespace {

/// Every field the game configuration asset may hold: a misspelt switch would otherwise keep its default unseen.
constexpr std::string_view kGameConfigFields[] = {
    "skipTutorials",
    "isPipEnabled",
    "isRoadDecorEnabled",
    "ignoreSpecialOffersPrerequisites",
    "highestPossibleProductTier",
    "saveOnlineSyncIntervalSec",
    "saveDataLoadingMode",
    "hardCrashOnException",
    "autoFreshStartOnSaveFormatException",
    "isDeltaSavingEnabled",
    "UseTravelCache",
    "useDevelopmentOverrides",
    "ignoreRememberedPrivacyPolicyChoice",
    "developmentGameLocale",
    "developmentGameUnits",
    "debugEmulatedPlatformSignInResponse",
    "debugConflictSaveDuringLogin",
    "alwaysMakeAutoPerformanceCheck",
    "disableVehicleExtras",
};

// The comparison is exact, so "english" does not match "English".
bool IsOneOf(const std::string& value, const std::vector<std::string>& choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

} // namespace

// A new field needs a member in the header, its name in kGameConfigFields and a line below that
// reads it. Without the name in the list, an asset that uses the field is refused; without the
// line, the value is accepted but ignored.
GameConfig GameConfig::FromJson(const engine::DefinitionReader& r)
{
    // The shape is checked first because the loop below treats each key as a field name.
    if (!r.Json().is_object()) r.Fail("", "must be one JSON object");
    for (const auto& [key, value] : r.Json().items())
        if (std::find(std::begin(kGameConfigFields), std::end(kGameConfigFields), key) == std::end(kGameConfigFields))
            r.Fail(key, "is not a field of the game configuration");
    GameConfig c;
    // Passing the member's own value as the fallback keeps the defaults in one place, the header,
    // for this field and those below.
    c.skipTutorials = r.Optional("skipTutorials", c.skipTutorials);
    c.isPipEnabled = r.Optional("isPipEnabled", c.isPipEnabled);
    c.isRoadDecorEnabled = r.Optional("isRoadDecorEnabled", c.isRoadDecorEnabled);
    c.ignoreSpecialOffersPrerequisites =
        r.Optional("ignoreSpecialOffersPrerequisites", c.ignoreSpecialOffersPrerequisites);
    c.highestPossibleProductTier = r.Optional("highestPossibleProductTier", c.highestPossibleProductTier);
    c.saveOnlineSyncIntervalSec = r.Optional("saveOnlineSyncIntervalSec", c.saveOnlineSyncIntervalSec);
    // The mode is read as a plain int so that its range can be checked before the cast; a cast of
    // 8 would give an enum value that matches no enumerator. A new mode needs a higher bound here.
    const int mode = r.Optional("saveDataLoadingMode", static_cast<int>(c.saveDataLoadingMode));
    if (mode < 0 || mode > 7) r.Fail("saveDataLoadingMode", "must be a loading mode from 0 to 7");
    c.saveDataLoadingMode = static_cast<QMX::Core::SaveDataLoadingMode>(mode);
    c.hardCrashOnException = r.Optional("hardCrashOnException", c.hardCrashOnException);
    c.autoFreshStartOnSaveFormatException =
        r.Optional("autoFreshStartOnSaveFormatException", c.autoFreshStartOnSaveFormatException);
    c.isDeltaSavingEnabled = r.Optional("isDeltaSavingEnabled", c.isDeltaSavingEnabled);
    // The asset spells this key with a capital U, unlike its neighbours, and the list of known
    // fields does the same; "useTravelCache" would be refused as unknown.
    c.useTravelCache = r.Optional("UseTravelCache", c.useTravelCache);
    c.useDevelopmentOverrides = r.Optional("useDevelopmentOverrides", c.useDevelopmentOverrides);
    c.ignoreRememberedPrivacyPolicyChoice =
        r.Optional("ignoreRememberedPrivacyPolicyChoice", c.ignoreRememberedPrivacyPolicyChoice);
    c.developmentGameLocale = r.Optional("developmentGameLocale", c.developmentGameLocale);
    c.developmentGameUnits = r.Optional("developmentGameUnits", c.developmentGameUnits);
    c.debugEmulatedPlatformSignInResponse =
        r.Optional("debugEmulatedPlatformSignInResponse", c.debugEmulatedPlatformSignInResponse);
    c.debugConflictSaveDuringLogin = r.Optional("debugConflictSaveDuringLogin", c.debugConflictSaveDuringLogin);
    c.alwaysMakeAutoPerformanceCheck = r.Optional("alwaysMakeAutoPerformanceCheck", c.alwaysMakeAutoPerformanceCheck);
    c.disableVehicleExtras = r.Optional("disableVehicleExtras", c.disableVehicleExtras);
    // Zero passes both checks. For the sync interval it is the default, and the getter raises it
    // to its minimum.
    if (c.highestPossibleProductTier < 0) r.Fail("highestPossibleProductTier", "must not be negative");
    if (c.saveOnlineSyncIntervalSec < 0) r.Fail("saveOnlineSyncIntervalSec", "must not be negative");
    // The value is checked after the fallback has been applied, so the defaults must be in these
    // lists too. A language added to Languages also needs a branch in DevelopmentLocale, or it
    // would pass here and throw there.
    if (!IsOneOf(c.developmentGameLocale, Languages))
        r.Fail("developmentGameLocale", "must be \"English\" or \"Polish\"");
    if (!IsOneOf(c.developmentGameUnits, GameUnits))
        r.Fail("developmentGameUnits", "must be \"Metric\" or \"Imperial\"");
    return c;
}

// The numbers equal SystemLanguage::English and SystemLanguage::Polish. The field is public and
// can change after FromJson has checked it, so the throw can still be reached.
int32_t GameConfig::DevelopmentLocale() const
{
    if (developmentGameLocale == "English") return 10;
    if (developmentGameLocale == "Polish") return 27;
    throw ArgumentOutOfRangeError("developmentGameLocale");
}

GameUnitsType GameConfig::DevelopmentGameUnits() const
{
    if (developmentGameUnits == "Metric") return GameUnitsType::Metric;
    if (developmentGameUnits == "Imperial") return GameUnitsType::Imperial;
    throw ArgumentOutOfRangeError("developmentGameUnits");
}

// Keys are not compared with a list here, so a misspelt one leaves its field at the default
// without an error.
CameraConfig CameraConfig::FromJson(const engine::DefinitionReader& r)
{
    CameraConfig c;
    c.unrestrictedCameraMovement = r.Optional("unrestrictedCameraMovement", c.unrestrictedCameraMovement);
    // A range that is present replaces both ends together: min and max are each required, so an
    // asset cannot give one end and keep the default for the other.
    if (r.Has("localViewZoomRange")) {
        const auto range = r.Object("localViewZoomRange");
        c.localViewZoomRange = {range.Required<float>("min"), range.Required<float>("max")};
    }
    c.defaultLocalViewZoomFactor = r.Optional("defaultLocalViewZoomFactor", c.defaultLocalViewZoomFactor);
    if (r.Has("globalViewZoomRange")) {
        const auto range = r.Object("globalViewZoomRange");
        c.globalViewZoomRange = {range.Required<float>("min"), range.Required<float>("max")};
    }
    c.defaultGlobalViewZoomFactor = r.Optional("defaultGlobalViewZoomFactor", c.defaultGlobalViewZoomFactor);
    if (r.Has("defaultGlobalCameraPosition")) {
        const auto position = r.Object("defaultGlobalCameraPosition");
        c.defaultGlobalCameraPosition = {position.Required<float>("x"), position.Required<float>("y")};
    }
    return c;
}

// The asset's keys begin with a capital although the fields do not: "MapUIScale" sets mapUIScale,
// while a key spelled "mapUIScale" is not read and leaves the scale at 1.
UIConfig UIConfig::FromJson(const engine::DefinitionReader& r)
{
    UIConfig c;
    c.mapUIScale = r.Optional("MapUIScale", c.mapUIScale);
    c.defaultMapViewHeight = r.Optional("DefaultMapViewHeight", c.defaultMapViewHeight);
    c.cityMapViewHeight = r.Optional("CityMapViewHeight", c.cityMapViewHeight);
    c.buildingsMapViewHeight = r.Optional("BuildingsMapViewHeight", c.buildingsMapViewHeight);
    c.vehiclesMapViewHeight = r.Optional("VehiclesMapViewHeight", c.vehiclesMapViewHeight);
    c.strategicRegionMapViewHeight = r.Optional("StrategicRegionMapViewHeight", c.strategicRegionMapViewHeight);
    return c;
}

} // namespace QMX::Core
