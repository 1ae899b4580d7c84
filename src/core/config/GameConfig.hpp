/*
 * The stored values are plain public fields, and const getters over them implement narrow
 * interfaces, so a consumer can depend on the few values it needs. A getter does not always return
 * its field: some switches are fixed at false, some also need the stored useDevelopmentOverrides,
 * and the sync interval has a lower limit. Code that reads a field directly goes around those
 * rules. GameplayConfig stands apart, as its values are compile-time constants that no asset
 * changes.
 */
#pragma once

/// The game's packaged configuration assets (switches and tuning values) and their role interfaces. Each
/// field starts at the value a newly created asset has; FromJson reads a packaged asset over those.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/MinMaxPair.hpp"
#include "engine/math/Vector.hpp"

namespace engine {
// A forward declaration is enough, as the reader is only taken by reference here; it keeps the
// asset headers out of every file that includes this one.
class DefinitionReader;
}

namespace QMX::Core {

// The asset stores these numbers, and GameConfig::FromJson casts them straight to the enum after
// checking for 0 to 7. Renumbering would change the meaning of existing assets.
enum class SaveDataLoadingMode : int32_t
{
    MostRecentLocalOrOnline = 0,
    LocalOnly = 1,
    OnlineOnly = 2,
    FreshStart = 3,
    FromClipboard = 4,
    FromScenarioAlways = 5,
    FromScenarioInsteadOfFresh = 6,
    PersistenceDisabled = 7,
};

// GameUnitsConfig writes these numbers to the settings store and accepts just 0 and 1, so swapping
// them would turn a player's saved choice into the other one.
enum class GameUnitsType : int32_t
{
    Metric = 0,
    Imperial = 1,
};

class IPersistenceConfig
{
public:
    virtual ~IPersistenceConfig() = default;
    // The method has the same name as the enum and hides it inside the class, so the return type
    // has to be written with its namespace.
    virtual QMX::Core::SaveDataLoadingMode SaveDataLoadingMode() const = 0;
    virtual int32_t SaveOnlineSyncIntervalSec() const = 0;
    virtual bool AutoFreshStartOnSaveFormatException() const = 0;
    virtual bool IsDeltaSavingEnabled() const = 0;
};

class IProductionChainConfig
{
public:
    virtual ~IProductionChainConfig() = default;
    virtual int32_t HighestPossibleProductTier() const = 0;
};

class IDebugConfig
{
public:
    virtual ~IDebugConfig() = default;
    virtual bool UseTravelCache() const = 0;
    // The one setter among these interfaces. GameConfig changes only its value in memory; nothing
    // is written back to the asset.
    virtual void SetUseTravelCache(bool value) = 0;
    virtual bool DisableVehicleExtras() const = 0;
};

// Empty apart from its destructor: a GameConfig can be passed as this type, but no value can be
// read through it.
class ICityConfig
{
public:
    virtual ~ICityConfig() = default;
};

class GameConfig final : public ICityConfig,
                         public IPersistenceConfig,
                         public IProductionChainConfig,
                         public IDebugConfig
{
public:
    // FromJson accepts exactly these spellings, and DevelopmentLocale and DevelopmentGameUnits
    // have one branch for each.
    inline static const std::vector<std::string> Languages = {"English", "Polish"};
    inline static const std::vector<std::string> GameUnits = {"Metric", "Imperial"};
    /// The packaged asset, read at start.
    static constexpr const char* AssetPath = "Definitions/GameConfig/GameConfig.json";

    // Stored fields, as the asset holds them.
    bool skipTutorials = false;
    bool isPipEnabled = false;
    bool isRoadDecorEnabled = false;
    bool ignoreSpecialOffersPrerequisites = false;
    int32_t highestPossibleProductTier = 6; // the regional chains make tiers 0 to 6
    int32_t saveOnlineSyncIntervalSec = 0;
    // The full qualification is needed because the getter of the same name hides the enum in this
    // class.
    QMX::Core::SaveDataLoadingMode saveDataLoadingMode = QMX::Core::SaveDataLoadingMode::MostRecentLocalOrOnline;
    bool hardCrashOnException = false;
    bool autoFreshStartOnSaveFormatException = false;
    bool isDeltaSavingEnabled = false;
    // The one switch that starts on; the other bool fields start at false.
    bool useTravelCache = true;
    bool useDevelopmentOverrides = false;
    bool ignoreRememberedPrivacyPolicyChoice = false;
    std::string developmentGameLocale = "English";
    std::string developmentGameUnits = "Metric";
    int32_t debugEmulatedPlatformSignInResponse = 0; // the backend's error code; 0 is success
    bool debugConflictSaveDuringLogin = false;
    bool alwaysMakeAutoPerformanceCheck = false;
    bool disableVehicleExtras = false;

    /// Over the defaults; a field the configuration does not have or a value out of its range is an error that
    /// names the file and the field.
    static GameConfig FromJson(const engine::DefinitionReader& reader);

    // Always false, whatever the asset stores in skipTutorials.
    bool SkipTutorials() const { return false; }
    bool IsPipEnabled() const { return isPipEnabled; }
    bool IsRoadDecorEnabled() const { return isRoadDecorEnabled; }
    // Always false as well, independent of the stored field.
    bool IgnoreSpecialOffersPrerequisites() const { return false; }
    int32_t HighestPossibleProductTier() const override { return highestPossibleProductTier; }
    // Never less than 60 seconds: the default 0 and a stored 45 both give 60, while 300 stays 300.
    // The field itself keeps the stored number.
    int32_t SaveOnlineSyncIntervalSec() const override
    {
        return saveOnlineSyncIntervalSec < 60 ? 60 : saveOnlineSyncIntervalSec;
    }
    QMX::Core::SaveDataLoadingMode SaveDataLoadingMode() const override { return saveDataLoadingMode; }
    bool HardCrashOnException() const { return hardCrashOnException; }
    bool AutoFreshStartOnSaveFormatException() const override { return autoFreshStartOnSaveFormatException; }
    bool IsDeltaSavingEnabled() const override { return isDeltaSavingEnabled; }
    bool UseTravelCache() const override { return useTravelCache; }
    void SetUseTravelCache(bool value) override { useTravelCache = value; }
    /// Always false; the gated switches read the stored field.
    bool UseDevelopmentOverrides() const { return false; }
    // True only when both stored fields are true. The gate reads the field useDevelopmentOverrides
    // and not the method UseDevelopmentOverrides(), which would make the result false in every
    // case. The gated getters below work the same way.
    bool IgnoreRememberedPrivacyPolicyChoice() const
    {
        return ignoreRememberedPrivacyPolicyChoice && useDevelopmentOverrides;
    }
    /// "English" gives system language 10, "Polish" 27; anything else throws ArgumentOutOfRangeError.
    int32_t DevelopmentLocale() const;
    /// "Metric" or "Imperial"; anything else throws ArgumentOutOfRangeError.
    GameUnitsType DevelopmentGameUnits() const;
    // Not gated: the stored code is returned even when useDevelopmentOverrides is false.
    int32_t DebugEmulatedPlatformSignInResponse() const { return debugEmulatedPlatformSignInResponse; }
    bool DebugConflictSaveDuringLogin() const { return debugConflictSaveDuringLogin && useDevelopmentOverrides; }
    bool AlwaysMakeAutoPerformanceCheck() const { return alwaysMakeAutoPerformanceCheck && useDevelopmentOverrides; }
    bool DisableVehicleExtras() const override { return disableVehicleExtras && useDevelopmentOverrides; }
};

// The ranges are offered as separate minimum and maximum values, so users of this interface do not
// depend on MinMaxPair.
class ICameraConfig
{
public:
    virtual ~ICameraConfig() = default;
    virtual bool UnrestrictedCameraMovement() const = 0;
    virtual float LocalViewMinimumZoomFactor() const = 0;
    virtual float LocalViewMaximumZoomFactor() const = 0;
    virtual float DefaultLocalViewZoomFactor() const = 0;
    virtual float GlobalViewMinimumZoomFactor() const = 0;
    virtual float GlobalViewMaximumZoomFactor() const = 0;
    virtual float DefaultGlobalViewZoomFactor() const = 0;
    virtual engine::Vec2 DefaultGlobalCameraPosition() const = 0;
};

class CameraConfig final : public ICameraConfig
{
public:
    // These limits equal the default ranges below, 1 to 7 and 0.1 to 0.5, but the defaults are
    // written out as their own literals: changing one side does not change the other.
    static constexpr float MinRangeLocalViewZoom = 1;
    static constexpr float MaxRangeLocalViewZoom = 7;
    static constexpr float MinRangeGlobalViewZoom = 0.1f;
    static constexpr float MaxRangeGlobalViewZoom = 0.5f;

    bool unrestrictedCameraMovement = false;
    MinMaxPair localViewZoomRange{1, 7};
    // The default lies inside its range, 3 between 1 and 7, as does 0.3 between 0.1 and 0.5 for
    // the global view. Range and factor are read separately, so an asset that narrows a range has
    // to give a factor that fits it.
    float defaultLocalViewZoomFactor = 3;
    MinMaxPair globalViewZoomRange{0.1f, 0.5f};
    float defaultGlobalViewZoomFactor = 0.3f;
    // The centre of the playable world in game-plane km: the strategic map opens on the whole world border.
    engine::Vec2 defaultGlobalCameraPosition{1116, 6740};

    static CameraConfig FromJson(const engine::DefinitionReader& reader);

    bool UnrestrictedCameraMovement() const override { return unrestrictedCameraMovement; }
    float LocalViewMinimumZoomFactor() const override { return localViewZoomRange.Min; }
    float LocalViewMaximumZoomFactor() const override { return localViewZoomRange.Max; }
    float DefaultLocalViewZoomFactor() const override { return defaultLocalViewZoomFactor; }
    float GlobalViewMinimumZoomFactor() const override { return globalViewZoomRange.Min; }
    float GlobalViewMaximumZoomFactor() const override { return globalViewZoomRange.Max; }
    float DefaultGlobalViewZoomFactor() const override { return defaultGlobalViewZoomFactor; }
    engine::Vec2 DefaultGlobalCameraPosition() const override { return defaultGlobalCameraPosition; }
};

class IMapViewUIConfig
{
public:
    virtual ~IMapViewUIConfig() = default;
    virtual float MapUIScale() const = 0;
    virtual float DefaultMapViewHeight() const = 0;
    virtual float CityMapViewHeight() const = 0;
    virtual float BuildingsMapViewHeight() const = 0;
    virtual float VehiclesMapViewHeight() const = 0;
    virtual float StrategicRegionMapViewHeight() const = 0;
};

// Heights and scale are floats that can each be replaced on their own; one missing from the asset
// keeps the value given here.
class UIConfig final : public IMapViewUIConfig
{
public:
    float mapUIScale = 1, defaultMapViewHeight = 8, cityMapViewHeight = 10, buildingsMapViewHeight = 14,
          vehiclesMapViewHeight = 4.5f, strategicRegionMapViewHeight = 1;

    static UIConfig FromJson(const engine::DefinitionReader& reader);

    float MapUIScale() const override { return mapUIScale; }
    float DefaultMapViewHeight() const override { return defaultMapViewHeight; }
    float CityMapViewHeight() const override { return cityMapViewHeight; }
    float BuildingsMapViewHeight() const override { return buildingsMapViewHeight; }
    float VehiclesMapViewHeight() const override { return vehiclesMapViewHeight; }
    float StrategicRegionMapViewHeight() const override { return strategicRegionMapViewHeight; }
};

/// Fixed gameplay tuning.
struct GameplayConfig
{
    // An integer, while the multipliers are floats, so a product of the two is computed in float:
    // 20 times ExtractorsOutputMultiplier gives 100.0f.
    static constexpr int64_t RegionExtractorsBaseProductionAmount = 20;
    static constexpr float ExtractorsOutputMultiplier = 5;
    static constexpr float ProcessorsOutputMultiplier = 10;
    static constexpr float ProcessorsInputMultiplier = 3;
    static constexpr float TradeCenterUtilCurrencyMoneyCost = 1500;
    static constexpr float BaseBufferSizeOutputMultiplier = 4;
    static constexpr float RegionMacroProductBaseExtractionTime = 14400;
};

} // namespace QMX::Core
