/*
 * Keeps what the game reports in memory and answers from values set by hand, through
 * SetAttribution and Script. Each class guards its state with its own mutex_, and getters return
 * copies. Callbacks run without that lock: attribution callbacks on the caller's thread, referrer
 * answers on a new thread per query.
 */
#include "platform/attribution/AttributionPartner.hpp"

namespace platform {

void LocalAttributionPartner::Start(AttributionConfig config)
{
    std::optional<Attribution> known;
    std::function<void(const Attribution&)> callback;
    {
        std::lock_guard lock(mutex_);
        config_ = std::move(config);
        known = attribution_;
        callback = config_->AttributionChanged;
    }
    // Covers an attribution set before Start, which had no callback to go to. The call is made
    // after unlocking because the callback may use GetAttribution, and mutex_ cannot be locked
    // twice by one thread.
    if (known && callback) callback(*known);
}

void LocalAttributionPartner::TrackEvent(const AttributionEvent& event)
{
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

void LocalAttributionPartner::TrackAdRevenue(const AdRevenue& revenue)
{
    std::lock_guard lock(mutex_);
    adRevenues_.push_back(revenue);
}

std::optional<Attribution> LocalAttributionPartner::GetAttribution() const
{
    std::lock_guard lock(mutex_);
    return attribution_;
}

std::optional<std::string> LocalAttributionPartner::GetAdid() const
{
    std::lock_guard lock(mutex_);
    // There is no id until Start has stored a config.
    if (!config_) return std::nullopt;
    return std::string("local-adid");
}

void LocalAttributionPartner::SetAttribution(Attribution attribution)
{
    std::function<void(const Attribution&)> callback;
    {
        std::lock_guard lock(mutex_);
        attribution_ = attribution;
        if (config_) callback = config_->AttributionChanged;
    }
    if (callback) callback(attribution);
}

bool LocalAttributionPartner::IsStarted() const
{
    std::lock_guard lock(mutex_);
    return config_.has_value();
}

std::optional<AttributionConfig> LocalAttributionPartner::StartedWith() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

std::vector<AttributionEvent> LocalAttributionPartner::Events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<AdRevenue> LocalAttributionPartner::AdRevenues() const
{
    std::lock_guard lock(mutex_);
    return adRevenues_;
}

void LocalInstallReferrer::Script(std::optional<InstallReferrerDetails> details, std::optional<std::string> error)
{
    std::lock_guard lock(mutex_);
    details_ = std::move(details);
    error_ = std::move(error);
}

void LocalInstallReferrer::Query(
    std::function<void(std::optional<InstallReferrerDetails>, std::optional<std::string>)> answer)
{
    std::optional<InstallReferrerDetails> details;
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        ++queries_;
        // Copied now, so a later Script does not alter an answer already on its way.
        details = details_;
        error = error_;
    }
    // The platform answers on a thread of its own, never inside the call.
    std::lock_guard lock(mutex_);
    answering_.emplace_back([answer = std::move(answer), details, error] { answer(details, error); });
}

LocalInstallReferrer::~LocalInstallReferrer()
{
    // Destroying a std::thread that was not joined ends the program. mutex_ is not held here, so
    // an answer that calls Queries can still finish.
    for (auto& t : answering_)
        t.join();
}

int LocalInstallReferrer::Queries() const
{
    std::lock_guard lock(mutex_);
    return queries_;
}

} // namespace platform
