#include "core/config/GameConfig.hpp"

#include "core/shared/Errors.hpp"
#include "engine/assets/Definitions.hpp"

namespace QMX::Core {

GameConfig GameConfig::FromJson(const engine::DefinitionReader& r)
{
    GameConfig c;
    c.skipTutorials = r.Optional("skipTutorials", c.skipTutorials);
    c.isPipEnabled = r.Optional("isPipEnabled", c.isPipEnabled);
    c.isRoadDecorEnabled = r.Optional("isRoadDecorEnabled", c.isRoadDecorEnabled);
    c.ignoreSpecialOffersPrerequisites =
        r.Optional("ignoreSpecialOffersPrerequisites", c.ignoreSpecialOffersPrerequisites);
    c.highestPossibleProductTier = r.Optional("highestPossibleProductTier", c.highestPossibleProductTier);
    c.saveOnlineSyncIntervalSec = r.Optional("saveOnlineSyncIntervalSec", c.saveOnlineSyncIntervalSec);
    const int mode = r.Optional("saveDataLoadingMode", static_cast<int>(c.saveDataLoadingMode));
    if (mode < 0 || mode > 7) r.Fail("saveDataLoadingMode", "must be a loading mode from 0 to 7");
    c.saveDataLoadingMode = static_cast<QMX::Core::SaveDataLoadingMode>(mode);
    c.hardCrashOnException = r.Optional("hardCrashOnException", c.hardCrashOnException);
    c.autoFreshStartOnSaveFormatException =
        r.Optional("autoFreshStartOnSaveFormatException", c.autoFreshStartOnSaveFormatException);
    c.isDeltaSavingEnabled = r.Optional("isDeltaSavingEnabled", c.isDeltaSavingEnabled);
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
    return c;
}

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

CameraConfig CameraConfig::FromJson(const engine::DefinitionReader& r)
{
    CameraConfig c;
    c.unrestrictedCameraMovement = r.Optional("unrestrictedCameraMovement", c.unrestrictedCameraMovement);
    if (r.Has("localViewZoomRange")) {
        const auto range = r.Object("localViewZoomRange");
        c.localViewZoomMin = range.Required<float>("min");
        c.localViewZoomMax = range.Required<float>("max");
    }
    c.defaultLocalViewZoomFactor = r.Optional("defaultLocalViewZoomFactor", c.defaultLocalViewZoomFactor);
    if (r.Has("globalViewZoomRange")) {
        const auto range = r.Object("globalViewZoomRange");
        c.globalViewZoomMin = range.Required<float>("min");
        c.globalViewZoomMax = range.Required<float>("max");
    }
    c.defaultGlobalViewZoomFactor = r.Optional("defaultGlobalViewZoomFactor", c.defaultGlobalViewZoomFactor);
    if (r.Has("defaultGlobalCameraPosition")) {
        const auto position = r.Object("defaultGlobalCameraPosition");
        c.defaultGlobalCameraPosition = {position.Required<float>("x"), position.Required<float>("y")};
    }
    return c;
}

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
