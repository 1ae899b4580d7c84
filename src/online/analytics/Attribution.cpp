/*
 * Handles install attribution along two separate paths. One starts the attribution partner unless
 * the server config turns it off, and forwards its updates as analytics events. The other takes
 * the attribution from local settings, the store's install referrer or the online player data, and
 * each of these routes ends in Set, which publishes and saves it. On that path the first player
 * data of a run is also the moment when local and online copies are compared. The referrer's
 * answer comes on another thread, so the current value sits behind a mutex and late callbacks
 * check a lifetime token.
 */
#include "online/analytics/Attribution.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/log/Log.hpp"
#include "online/backend/PlayfabCall.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Online {

using nlohmann::ordered_json;

AdjustSystem::AdjustSystem(IServerConfig& serverConfig, platform::IAttributionPartner& partner,
                           IAnalyticsQueue& analytics, std::string appToken)
    : serverConfig_(serverConfig), partner_(partner), analytics_(analytics), appToken_(std::move(appToken))
{}

void AdjustSystem::Init(const std::string&)
{
    try {
        // Only the exact text "true" disables the partner. A read that throws also ends Init
        // without starting it, so an unknown setting counts as off.
        if (serverConfig_.GetValue("CFG_A0") == "true") {
            engine::Log::Information("Adjust is disabled by server config.");
            return;
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e, "Failed to check Adjust server config.");
        return;
    }
    platform::AttributionConfig config;
    config.AppToken = appToken_;
    // The callback captures this, so the system must live as long as the partner may report
    // changes.
    config.AttributionChanged = [this](const platform::Attribution& a) { AttributionUpdated(a); };
    partner_.Start(std::move(config));
    engine::Log::Debug("Initialized adjust");
}

void AdjustSystem::AttributionUpdated(const platform::Attribution& a)
{
    engine::Log::Debug("Adjust attribution updated");
    // Without a cost amount, "cost_amt" is still sent with a default value, which keeps the set of
    // keys the same for each update.
    analytics_.PushActionableEvent("adjust_attribution",
                                   {{"tracker", a.TrackerName},
                                    {"tracker_token", a.TrackerToken},
                                    {"network", a.Network},
                                    {"campaign", a.Campaign},
                                    {"adgroup", a.Adgroup},
                                    {"creative", a.Creative},
                                    {"cost_type", a.CostType},
                                    {"cost_amt", a.CostAmount ? GameEventValue(*a.CostAmount) : GameEventValue()},
                                    {"cost_cur", a.CostCurrency}});
}

namespace {

struct Member
{
    const char* Json;
    std::optional<std::string> AttributionInfo::*Field;
};
// Drives IsEmpty, ToJson, FromJson and FromReferrer, so a new text field needs a row here to take
// part in them; ToString names its fields by hand. Each name serves both as JSON key and as
// referrer parameter.
constexpr Member TextMembers[] = {
    {"ai", &AttributionInfo::AttributionId},     {"utm_source", &AttributionInfo::UtmSource},
    {"utm_medium", &AttributionInfo::UtmMedium}, {"utm_campaign", &AttributionInfo::UtmCampaign},
    {"utm_term", &AttributionInfo::UtmTerm},     {"utm_content", &AttributionInfo::UtmContent},
};

// Absent, empty and whitespace-only text are all blank. The unsigned char parameter matters
// because std::isspace is undefined for negative char values.
bool IsBlank(const std::optional<std::string>& text)
{
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

// Tests presence, not content: a field holding an empty string, or an install time of 0 seconds,
// makes the info non-empty.
bool AttributionInfo::IsEmpty() const
{
    return !SecondsToInstall && std::all_of(std::begin(TextMembers), std::end(TextMembers),
                                            [this](const Member& m) { return !(this->*m.Field); });
}

// Absent fields are left out instead of written as null, so an empty info becomes "{}".
ordered_json AttributionInfo::ToJson() const
{
    ordered_json j = ordered_json::object();
    if (SecondsToInstall) j["install_seconds"] = *SecondsToInstall;
    for (auto const& m : TextMembers)
        if (this->*m.Field) j[m.Json] = *(this->*m.Field);
    return j;
}

// Null members count as absent and unknown keys are ignored. Malformed text, a non-object or a
// member of the wrong type throws, so callers wrap this in a try block.
AttributionInfo AttributionInfo::FromJson(const std::string& text)
{
    auto j = ordered_json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("The attribution is not a JSON object");
    AttributionInfo info;
    if (j.contains("install_seconds") && !j["install_seconds"].is_null())
        info.SecondsToInstall = j["install_seconds"].get<int64_t>();
    for (auto const& m : TextMembers)
        if (j.contains(m.Json) && !j[m.Json].is_null()) info.*m.Field = j[m.Json].get<std::string>();
    return info;
}

std::string AttributionInfo::ToString() const
{
    auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
    return "SecondsToInstall: " + (SecondsToInstall ? std::to_string(*SecondsToInstall) : std::string()) +
           ", AttributionId: " + text(AttributionId) + ", UtmSource: " + text(UtmSource) +
           ", UtmMedium: " + text(UtmMedium) + ", UtmCampaign: " + text(UtmCampaign) + ", UtmTerm: " + text(UtmTerm) +
           ", UtmContent: " + text(UtmContent);
}

AttributionInfo AttributionInfo::FromReferrer(const platform::InstallReferrerDetails& details)
{
    AttributionInfo info;
    // Needs both timestamps: a click at 1000 and an install begun at 1090 give 90 seconds, while
    // one alone leaves the field absent.
    if (details.InstallBeginTimestampSeconds && details.ReferrerClickTimestampSeconds)
        info.SecondsToInstall = *details.InstallBeginTimestampSeconds - *details.ReferrerClickTimestampSeconds;
    std::map<std::string, std::string> parameters;
    const std::string& text = details.InstallReferrer.value_or("");
    // Walks the pieces between '&' signs. For "utm_source=a&utm_term=b", 23 characters long, the
    // first piece ends at 12 and the second starts at 13; no further '&' is found, so end is
    // clamped to 23 and start becomes 24, which stops the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('&', start), text.size());
        std::string piece = text.substr(start, end - start);
        auto equals = piece.find('=');
        // Keeps pieces with exactly one '=': "flag" and "a=b=c" are both dropped.
        if (equals != std::string::npos && piece.find('=', equals + 1) == std::string::npos)
            parameters.emplace(piece.substr(0, equals), piece.substr(equals + 1)); // a repeated name keeps the first
        start = end + 1;
    }
    for (auto const& m : TextMembers) {
        auto it = parameters.find(m.Json);
        // Values are not percent-decoded, so the "not set" marker is tested in both its encoded
        // and plain spelling, and other values are stored as they arrived.
        if (it != parameters.end() && !it->second.empty() && it->second != "(not%20set)" && it->second != "(not set)")
            info.*m.Field = it->second;
    }
    return info;
}

GooglePlayInstallAttributer::GooglePlayInstallAttributer(engine::SignalBus& bus, IOnlinePlatform& online,
                                                         engine::ISettingsStore& settings,
                                                         platform::IInstallReferrer& referrer,
                                                         IAnalyticsQueue& analytics, platform::Dispatcher toMainThread,
                                                         bool unitTestRun)
    : bus_(bus), online_(online), settings_(settings), referrer_(referrer), analytics_(analytics),
      toMainThread_(std::move(toMainThread)), unitTestRun_(unitTestRun)
{}

GooglePlayInstallAttributer::~GooglePlayInstallAttributer()
{
    // The referrer answer, the settings write and the backend upload hold tokens from lifetime_;
    // ending it is how they learn that this object is going.
    lifetime_.End();
}

std::optional<AttributionInfo> GooglePlayInstallAttributer::CurrentAttribution() const
{
    // Returns a copy made under the lock, since Set may replace the value from the referrer's
    // thread.
    std::lock_guard lock(mutex_);
    return attributionInfo_;
}

void GooglePlayInstallAttributer::Initialize()
{
    if (!isEnabled_) {
        engine::Log::Warning("Attribution disabled.");
        return;
    }
    if (unitTestRun_) {
        engine::Log::Information("Disabling attribution - unit test fixture detected.");
        return;
    }
    // Subscribed before the local restore because a successful restore returns early, and
    // OnFirstData must still run to upload what was restored.
    onData_ = bus_.Subscribe<PlayfabDataUpdatedSignal>([this](const PlayfabDataUpdatedSignal& s) { OnFirstData(s); });
    if (settings_.HasKey(AttributionDataKey)) {
        try {
            auto info = AttributionInfo::FromJson(settings_.GetString(AttributionDataKey));
            // A saved "{}" falls through to a new referrer query, as does text that fails to
            // parse.
            if (!info.IsEmpty()) {
                engine::Log::Debug("Restored attribution from local data.");
                Set(info, false);
                return;
            }
        } catch (const std::exception& e) {
            engine::Log::Error(e, "Restoring attribution data from local data failed.");
        }
    }
    Acquire();
}

void GooglePlayInstallAttributer::Acquire()
{
    if (!isEnabled_) return;
    // The answer comes on a thread of the platform; the token keeps it from reaching an attributer that went.
    referrer_.Query([this, gone = lifetime_.Token()](std::optional<platform::InstallReferrerDetails> details,
                                                     std::optional<std::string> error) {
        if (gone.IsCancellationRequested()) return;
        if (error || !details) {
            engine::Log::Warning("Failed to get install referrer info: {0}", error.value_or("no answer"));
            return;
        }
        if (!details->InstallReferrer) {
            engine::Log::Information("No attribution data available from Play Referrer library.");
            return;
        }
        // A two-character text is logged and dropped, while "a=b" goes on to parsing.
        if (details->InstallReferrer->size() < 3) {
            engine::Log::Information("{Text}",
                                     "Referrer data in incorrect format. Received: " + *details->InstallReferrer);
            return;
        }
        auto info = AttributionInfo::FromReferrer(*details);
        engine::Log::Debug("{Text}", "Received attribution data: " + info.ToString());
        Set(info, true);
    });
}

void GooglePlayInstallAttributer::Set(const AttributionInfo& info, bool fresh)
{
    if (!isEnabled_) return;
    {
        // The lock covers just the assignment, so it is not held during the calls to tags,
        // settings and analytics below.
        std::lock_guard lock(mutex_);
        attributionInfo_ = info;
    }
    // A blank id sets no tag and leaves one set earlier as it was.
    if (!IsBlank(info.AttributionId)) online_.CustomTags().Set("AI", *info.AttributionId);
    const std::string text = info.ToJson().dump();
    engine::Log::Verbose("{Text}", "Attribution set to: " + text);
    // May run after Set has returned, so it owns its copy of the text and checks the token first.
    // Without a dispatcher it runs at once on the calling thread.
    auto write = [this, text, gone = lifetime_.Token()] {
        if (!gone.IsCancellationRequested()) settings_.SetString(AttributionDataKey, text);
    };
    if (toMainThread_)
        toMainThread_(write);
    else
        write();
    // Restored values stop here; only a new referrer answer is reported as a conversion, so later
    // starts do not repeat it.
    if (!fresh) return;
    try {
        GameEventProperties properties;
        const ordered_json map = info.ToJson(); // named: items() only views it
        for (auto const& [key, value] : map.items())
            properties.emplace_back(key, value);
        analytics_.PushConversionEvent("attribution", 0, std::move(properties));
    } catch (const std::exception& e) {
        engine::Log::Warning(e, "Failed to push attribution event.");
    }
}

// Compares local and online copies by presence alone. Known only locally, the attribution is
// uploaded; known only online, it is adopted; with both, neither is changed, even if they differ.
// With neither, nothing happens, and a referrer answer arriving later is saved locally, so the
// next start can restore and upload it.
void GooglePlayInstallAttributer::OnFirstData(const PlayfabDataUpdatedSignal& signal)
{
    onData_ = {}; // only the first data of the run counts
    if (!isEnabled_) return;
    auto known = CurrentAttribution();
    const bool online = signal.PlayerData.contains(AttributionDataKey);
    if (!online && known) {
        platform::UpdateUserDataRequest request;
        request.Data[AttributionDataKey] = known->ToJson().dump();
        request.CustomTags = online_.CustomTags().Snapshot();
        // Not awaited: the game goes on; the outcome is only logged.
        [](IOnlinePlatform& online, platform::UpdateUserDataRequest request,
           engine::CancellationToken gone) -> engine::Task<> {
            using Call = PlayfabCall<platform::UpdateUserDataRequest, platform::UpdateUserDataResult>;
            // The inputs come as parameters, which the coroutine frame keeps; captures would
            // belong to the temporary lambda, gone once the statement ends while the call may
            // still be suspended. The platform is held by reference and must outlive the call.
            try {
                co_await Call::Run(
                    std::move(request), 3, 500, online.CustomTags(),
                    Call::Of(online.Context().ClientAPI, &platform::PlayFabClientInstanceAPI::UpdateUserData), gone);
                engine::Log::Debug("Updated player attribution info on Playfab.");
            } catch (const PlayfabQmxException& e) {
                engine::Log::Error("{Text}", std::string("Failed to set attribution info: ") + e.what());
            }
        }(online_, std::move(request), lifetime_.Token())
                                                  .Forget();
    } else if (!known && online) {
        try {
            auto info = AttributionInfo::FromJson(signal.PlayerData.at(AttributionDataKey));
            engine::Log::Debug("Restored attribution from online system.");
            // Saves the online copy to local settings too, so the next start can restore it
            // without asking the referrer.
            Set(info, false);
        } catch (const std::exception& e) {
            engine::Log::Error(e, "Restoring attribution data from playfab failed.");
        }
    }
}

} // namespace QMX::Online
