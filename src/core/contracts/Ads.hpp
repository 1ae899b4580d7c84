#pragma once

/// What the UI needs of the advert platform before it exists: showing a rewarded advert of a category, and its
/// failures. The stand-in has no adverts.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/tasks/Task.hpp"

namespace QMX::Core {

enum class AdCategory : int32_t
{
    DefaultSelfRewarded = 0,
    DefaultInterstitial = 1,
    FortuneTellerSelfRewarded = 2,
    DailyBoxSelfRewarded = 3,
    AdStackingSelfRewarded = 4,
};

enum class AdResult : int32_t
{
    NoRewardInterstitial = 0,
    NoRewardUserCancel = 1,
    RewardGranted = 2,
};

class AdException : public std::runtime_error
{
public:
    enum class Type : int32_t
    {
        LimitReached = 0,
        NoAd = 1,
        Internal = 2,
        Network = 3,
    };
    AdException(Type type, int32_t code, std::string diagnostic,
                std::optional<std::chrono::system_clock::time_point> limitResetTime = std::nullopt)
        : std::runtime_error(diagnostic), ErrorType(type), ErrorCode(code), DiagnosticError(std::move(diagnostic)),
          LimitResetTime(limitResetTime)
    {}
    Type ErrorType;
    int32_t ErrorCode;
    std::string DiagnosticError;
    std::optional<std::chrono::system_clock::time_point> LimitResetTime;
};

/// The rewarded-advert platform: prepared after the login, then asked for adverts.
class IAdPlatform
{
public:
    virtual ~IAdPlatform() = default;
    virtual engine::Task<> Load() = 0;
    /// Fails with AdException.
    virtual engine::Task<AdResult> ShowAd(AdCategory category) = 0;
};

/// Until adverts are built: nothing to prepare, and never an advert to show (NoAd, 3004).
class NoAdPlatform final : public IAdPlatform
{
public:
    engine::Task<> Load() override;
    engine::Task<AdResult> ShowAd(AdCategory category) override;
};

} // namespace QMX::Core
