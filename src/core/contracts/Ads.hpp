#pragma once

/// Rewarded adverts as every layer sees them: the categories and results, one advert and the factory that makes
/// adverts, the platform that shows them, and the advert error with its codes.

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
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

/// Every category, in ascending order.
inline constexpr AdCategory AllAdCategories[] = {
    AdCategory::DefaultSelfRewarded,  AdCategory::DefaultInterstitial,    AdCategory::FortuneTellerSelfRewarded,
    AdCategory::DailyBoxSelfRewarded, AdCategory::AdStackingSelfRewarded,
};

/// The enumeration name ("DailyBoxSelfRewarded"), as analytics and logs write it.
const char* AdCategoryName(AdCategory category);

enum class AdResult : int32_t
{
    NoRewardInterstitial = 0,
    NoRewardUserCancel = 1,
    RewardGranted = 2,
};

/// An error an ad network reports: its code and its description.
struct AdNetworkError
{
    int32_t Code = 0;
    std::string Description;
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
    using TimePoint = std::chrono::system_clock::time_point;

    /// From the ad network's error: "IS_ERROR_" and the code, an internal error numbered code + 1000.
    explicit AdException(const AdNetworkError& error);
    /// Our own error: the text is the message.
    AdException(const std::string& text, int32_t code, Type type, std::exception_ptr inner = nullptr);

    static AdException CreateLimitException(TimePoint resetTime);
    static AdException CreateUnknownException(const std::string& customPresentableError);
    /// Logs which advert's event arrived first.
    static AdException CreateMisplacedAdException(const std::string& expectedAd, const std::string& receivedAd);
    static AdException CreateUnpreparedException();
    static AdException CreateUnrecognizedCategoryException();
    static AdException CreatePlayfabManagerInitError();
    static AdException CreatePlayfabManagerRefreshError(std::exception_ptr innerException);
    static AdException CreateTimeout(const std::string& errorSuffix);

    Type ErrorType;
    int32_t ErrorCode;
    std::string DiagnosticError;
    /// Set by the limit factory only: when adverts of the category come back.
    std::optional<TimePoint> LimitResetTime;
    std::exception_ptr InnerException;
};

/// One advert, shown once at most; disposed once shown or when its preparation failed.
class IAd
{
public:
    virtual ~IAd() = default;
    virtual const std::string& PlayfabPlacementId() const = 0;
    virtual const std::string& PlacementName() const = 0;
    virtual const std::optional<std::string>& RewardId() const = 0;
    virtual engine::Task<> Prepare() = 0;
    /// Completes when the advert was closed or failed.
    virtual engine::Task<> Show() = 0;
    virtual bool IsAdClicked() const = 0;
    virtual bool IsRewardDeserved() const = 0;
    virtual bool IsInterstitial() const = 0;
    virtual std::optional<double> EstimatedRevenueUSD() const = 0;
    /// Drops the advert's subscriptions to the ad network; more calls do nothing.
    virtual void Dispose() = 0;
};

class IAdFactory
{
public:
    virtual ~IAdFactory() = default;
    /// Fails with AdException when the category has no advert to give.
    virtual std::unique_ptr<IAd> CreateAd(AdCategory category) = 0;
};

/// The one entry point for rewarded adverts.
class IAdPlatform
{
public:
    virtual ~IAdPlatform() = default;
    /// Makes sure a prepared advert of the category is ready. Fails with AdException.
    virtual engine::Task<> PrepareAd(AdCategory category) = 0;
    /// Shows one advert of the category, preparing it first when needed. Fails with AdException, and with the
    /// backend's error when booking the reward fails.
    virtual engine::Task<AdResult> ShowAd(AdCategory category) = 0;
    virtual bool IronSourceImportantReadme() const { return true; }
};

/// The ad network's numeric application identifiers (deployment settings).
struct AdIdentifiers
{
    static constexpr const char* GameIdAndroid = "5129043";
    static constexpr const char* GameIdIos = "5129042";
    static constexpr const char* GameId() { return GameIdAndroid; }
};

} // namespace QMX::Core
