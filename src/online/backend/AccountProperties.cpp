/*
 * Keeps a local copy of an account's named values in step with the backend through two cloud
 * functions. The end of the login triggers a read, and a successful read or write replaces the
 * whole copy with the list in its reply. Lookups are answered from that copy alone and throw until
 * a first successful reply has filled it.
 */
#include "online/backend/AccountProperties.hpp"

#include "engine/tasks/Delay.hpp"
#include "online/backend/MainThreadReply.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Online {

using nlohmann::json;

// Visibility comes before restriction: key "SIF" with value "1", client-visible and write-once,
// gives "SIF=1 [0/2]".
std::string AccountProperty::ToString() const
{
    return Key + "=" + Value + " [" + std::to_string(Visibility) + "/" + std::to_string(Restriction) + "]";
}

void to_json(json& j, const AccountProperty& v)
{
    j = {{"Key", v.Key}, {"Value", v.Value}, {"Visibility", v.Visibility}, {"Restriction", v.Restriction}};
}

// A missing key or value makes the JSON library throw, while the two numbers fall back to 0, which
// is client-visible and modifiable.
void from_json(const json& j, AccountProperty& v)
{
    v.Key = j.at("Key").get<std::string>();
    v.Value = j.at("Value").get<std::string>();
    v.Visibility = j.value("Visibility", 0);
    v.Restriction = j.value("Restriction", 0);
}

void to_json(json& j, const GetAccountPropertiesReq&)
{
    j = json::object();
}

void to_json(json& j, const SetAccountPropertiesReq& v)
{
    j = {{"Properties", v.Properties}};
}

void from_json(const json& j, GetAccountPropertiesRep& v)
{
    ReadReplyBase(j, v);
    v.Properties = j.value("Properties", std::vector<AccountProperty>{});
}

void from_json(const json& j, SetAccountPropertiesRep& v)
{
    ReadReplyBase(j, v);
    v.Properties = j.value("Properties", std::vector<AccountProperty>{});
}

AccountPropertyServiceClient::AccountPropertyServiceClient(IOnlinePlatform& online, engine::SignalBus& bus,
                                                           engine::Event<>& playerInitialLoginComplete)
    : BaseServiceClient(online, bus), loginComplete_(playerInitialLoginComplete)
{}

AccountPropertyServiceClient::~AccountPropertyServiceClient()
{
    lifetime_.End();
}

void AccountPropertyServiceClient::Initialize()
{
    subscription_ = loginComplete_.Subscribe([this] { RefreshProperties().Forget(); });
}

// An empty list still creates the cache, so lookups then answer absent instead of throwing; of two
// entries with one key the later stays.
void AccountPropertyServiceClient::Keep(const std::vector<AccountProperty>& properties)
{
    std::map<std::string, std::string> next;
    for (auto const& p : properties)
        next[p.Key] = p.Value;
    cache_ = std::move(next); // replaced whole: the last answer to arrive wins
}

engine::Task<> AccountPropertyServiceClient::RefreshProperties()
{
    // Every wait ends with OperationCanceledException once the client is gone, before it touches `this`.
    const engine::CancellationToken gone = lifetime_.Token();
    const GetAccountPropertiesReq request;
    auto reply =
        co_await Cancellable(Online.ExecuteFunction<GetAccountPropertiesRep>("GetAccountProperties", request), gone);
    if (PlayfabClient::CheckIfResponseSuccessful(reply, false)) {
        Keep(reply->Properties);
        co_return;
    }
    co_await engine::Delay(std::chrono::seconds(10), gone);
    // The retry is a new, unawaited task, so attempts do not nest; a caller awaiting the first one
    // resumes after its failure and the 10 s wait, with the cache possibly still unfilled.
    RefreshProperties().Forget();
}

engine::Task<> AccountPropertyServiceClient::SetProperty(std::string propName, std::string propValue,
                                                         AccountPropertyRestriction restriction,
                                                         AccountPropertyVisibility visibility)
{
    SetAccountPropertiesReq request;
    // The struct takes visibility before restriction, the reverse of the parameters; both become
    // plain integers, so the compiler would not notice a swap.
    request.Properties.push_back({std::move(propName), std::move(propValue), static_cast<int32_t>(visibility),
                                  static_cast<int32_t>(restriction)});
    auto reply = co_await Cancellable(Online.ExecuteFunction<SetAccountPropertiesRep>("SetAccountProperties", request),
                                      lifetime_.Token());
    // A failed reply leaves here by exception, so the cache keeps its old content.
    PlayfabClient::CheckIfResponseSuccessful(reply, true);
    Keep(reply->Properties);
}

std::optional<std::string> AccountPropertyServiceClient::GetProperty(const std::string& propName) const
{
    if (!cache_) throw TemporarilyUnavailableException();
    auto it = cache_->find(propName);
    if (it == cache_->end()) return std::nullopt;
    return it->second;
}

} // namespace QMX::Online
