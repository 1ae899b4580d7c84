#pragma once

/// Account properties: small named values the backend keeps per account, each with a write rule and a
/// visibility, read once after login into a cache and written one at a time.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/signals/Event.hpp"
#include "online/backend/LifetimeCancellation.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ReplyBase.hpp"

namespace QMX::Online {

enum class AccountPropertyRestriction : int32_t
{
    Modifiable = 0,
    Counter = 1,
    WriteOnceFlag = 2,
};

enum class AccountPropertyVisibility : int32_t
{
    ClientVisible = 0,
    Hidden = 1,
};

namespace AccountFlags {
inline constexpr const char* SaveIntegrityFailed = "SIF";
}

struct AccountProperty
{
    std::string Key;
    std::string Value;
    int32_t Visibility = 0;
    int32_t Restriction = 0;

    /// "{0}={1} [{2}/{3}]".
    std::string ToString() const;
};

struct GetAccountPropertiesReq : RequestBase
{};

struct GetAccountPropertiesRep : ReplyBase
{
    std::vector<AccountProperty> Properties;
};

struct SetAccountPropertiesReq : RequestBase
{
    std::vector<AccountProperty> Properties;
};

struct SetAccountPropertiesRep : ReplyBase
{
    std::vector<AccountProperty> Properties;
    SetAccountPropertiesRep() = default;
    SetAccountPropertiesRep(QmxStatusCode code, std::string details) : ReplyBase(code, std::move(details)) {}
};

void to_json(nlohmann::json& j, const AccountProperty& v);
void from_json(const nlohmann::json& j, AccountProperty& v);
void to_json(nlohmann::json& j, const GetAccountPropertiesReq& v);
void to_json(nlohmann::json& j, const SetAccountPropertiesReq& v);
void from_json(const nlohmann::json& j, GetAccountPropertiesRep& v);
void from_json(const nlohmann::json& j, SetAccountPropertiesRep& v);

class AccountPropertyServiceClient final : public BaseServiceClient
{
public:
    /// `playerInitialLoginComplete` is the account system's event of the same name.
    AccountPropertyServiceClient(IOnlinePlatform& online, engine::SignalBus& bus,
                                 engine::Event<>& playerInitialLoginComplete);
    /// A refresh still retrying, or a write on the wire, ends quietly once the client is gone.
    ~AccountPropertyServiceClient() override;

    /// Refreshes the cache, unawaited, when the initial login completes.
    void Initialize();
    /// Reads every property into the cache; a failed reply tries again every 10 s.
    engine::Task<> RefreshProperties();
    /// Writes one property; a failed reply throws "Playfab error: " + its code's name.
    engine::Task<> SetProperty(std::string propName, std::string propValue, AccountPropertyRestriction restriction,
                               AccountPropertyVisibility visibility);
    /// The cached value, absent when the account has no such property. Before the cache exists:
    /// TemporarilyUnavailableException.
    std::optional<std::string> GetProperty(const std::string& propName) const;
    bool IsInitialized() const { return cache_.has_value(); }

private:
    void Keep(const std::vector<AccountProperty>& properties);

    engine::Event<>& loginComplete_;
    engine::Subscription subscription_;
    std::optional<std::map<std::string, std::string>> cache_;
    engine::Task<> refresh_;
    LifetimeCancellation lifetime_;
};

} // namespace QMX::Online
