#pragma once

/// The attribution partner's SDK and the store's install referrer, as the game calls them, and local
/// emulations of both that record what they receive and answer as a test scripts them.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

/// The partner's attribution of the install.
struct Attribution
{
    std::string TrackerName;
    std::string TrackerToken;
    std::string Network;
    std::string Campaign;
    std::string Adgroup;
    std::string Creative;
    std::string CostType;
    std::optional<double> CostAmount;
    std::string CostCurrency;
};

struct AttributionConfig
{
    std::string AppToken;
    std::string Environment = "production";
    std::string LogLevel = "info";
    bool SendInBackground = true;
    bool NeedsCost = true;
    std::function<void(const Attribution&)> AttributionChanged;
};

/// A revenue event under a token the partner assigned.
struct AttributionEvent
{
    std::string Token;
    double Revenue = 0;
    std::string Currency;
    std::string TransactionId;
};

struct AdRevenue
{
    std::string Source;
    double Revenue = 0;
    std::string Currency;
};

class IAttributionPartner
{
public:
    virtual ~IAttributionPartner() = default;
    virtual void Start(AttributionConfig config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    virtual std::optional<Attribution> GetAttribution() const = 0;
    virtual std::optional<std::string> GetAdid() const = 0;
};

/// Records every call; `SetAttribution` plays the partner deciding an attribution (the callback answers it).
/// Any thread.
class LocalAttributionPartner final : public IAttributionPartner
{
public:
    void Start(AttributionConfig config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;
    std::optional<Attribution> GetAttribution() const override;
    std::optional<std::string> GetAdid() const override;

    /// Stores the attribution and, once started, calls the attribution-changed callback with it.
    void SetAttribution(Attribution attribution);

    bool IsStarted() const;
    std::optional<AttributionConfig> StartedWith() const;
    std::vector<AttributionEvent> Events() const;
    std::vector<AdRevenue> AdRevenues() const;

private:
    mutable std::mutex mutex_;
    std::optional<AttributionConfig> config_;
    std::optional<Attribution> attribution_;
    std::vector<AttributionEvent> events_;
    std::vector<AdRevenue> adRevenues_;
};

/// What the store knows of how the app was installed; unix seconds are 64-bit.
struct InstallReferrerDetails
{
    std::optional<std::string> InstallReferrer;
    std::optional<int64_t> ReferrerClickTimestampSeconds;
    std::optional<int64_t> InstallBeginTimestampSeconds;
};

class IInstallReferrer
{
public:
    virtual ~IInstallReferrer() = default;
    /// Answers once, on a thread of the platform: the details, or an error text.
    virtual void
    Query(std::function<void(std::optional<InstallReferrerDetails>, std::optional<std::string> error)> answer) = 0;
};

/// Answers every query with the scripted details or error, on a thread of its own.
class LocalInstallReferrer final : public IInstallReferrer
{
public:
    LocalInstallReferrer() = default;
    /// Waits for answers still on their way.
    ~LocalInstallReferrer() override;

    void Script(std::optional<InstallReferrerDetails> details, std::optional<std::string> error = std::nullopt);
    void Query(std::function<void(std::optional<InstallReferrerDetails>, std::optional<std::string>)> answer) override;
    int Queries() const;

private:
    mutable std::mutex mutex_;
    std::optional<InstallReferrerDetails> details_;
    std::optional<std::string> error_ = "The install referrer service is unavailable";
    int queries_ = 0;
    std::vector<std::thread> answering_;
};

} // namespace platform
