/*
 * Decides whether an offer is shown now and records each new reveal in a history that travels with
 * the save. Process first looks for a reveal still running and answers from it after counting
 * purchases. Otherwise it weighs the offer's conditions, cooldowns and exclusion group, tries the
 * pending hot triggers, and stores a new reveal if the offer becomes visible. A hot variant wins
 * when a cold reveal would be possible too. Sorting reads the same history, so among offers of
 * equal priority the one revealed longest ago comes first.
 */
#include "premium/offers/SpecialOfferProcessor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/log/Log.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "premium/offers/PremiumStoreRefresher.hpp"
#include "premium/offers/PremiumTime.hpp"
#include "premium/offers/PurchaseHistory.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"SpecialOffers"};
constexpr int64_t TicksPerHour = 3600 * Persistence::DateTimeOffset::TicksPerSecond;

// The sum is clamped while still a double, so a huge cooldown cannot overflow the conversion to
// int64_t and a large negative one stops at 0. Hours may be fractions: 0.5 adds the ticks of 1800
// seconds.
Persistence::DateTimeOffset AddHours(Persistence::DateTimeOffset time, double hours)
{
    const double ticks = std::clamp(static_cast<double>(time.Ticks) + hours * TicksPerHour, 0.0,
                                    static_cast<double>(Persistence::DateTimeOffset::MaxTicks));
    time.Ticks = static_cast<int64_t>(ticks);
    return time;
}

// These texts are not only logged: they are stored with a hot reveal and handed out in its extras,
// so changing one changes saved data.
const char* TriggerName(UI::SpecialOfferHotTriggerType type)
{
    switch (type) {
    case UI::SpecialOfferHotTriggerType::LowDiamonds:
        return "LowDiamonds";
    case UI::SpecialOfferHotTriggerType::NoVehicles:
        return "NoVehicles";
    case UI::SpecialOfferHotTriggerType::RealMoneyPurchaseCompleted:
        return "RealMoneyPurchaseCompleted";
    }
    return "ReservedInvalidDoNotUse";
}

// An absent date stays absent, which is how a reveal without an expiry is passed on.
std::optional<std::chrono::system_clock::time_point> ToTimePoint(const std::optional<Persistence::DateTimeOffset>& time)
{
    if (!time) return std::nullopt;
    return FromSaveTime(*time);
}

} // namespace

Persistence::DateTimeOffset SpecialOfferProcessor::Now() const
{
    return ToSaveTime(services_.Now());
}

std::vector<const SpecialOfferDefinition*>
SpecialOfferProcessor::SortByPriorityAndDate(const std::vector<SpecialOfferDefinition>& offers)
{
    // Seeded once and shared by all calls, so ties fall differently from one sort to the next.
    static std::mt19937_64 random{std::random_device{}()};
    const Persistence::DateTimeOffset now = Now();
    // The keys are fixed before sorting. Drawing random numbers inside the comparison would give
    // contradictory answers for the same pair, which std::stable_sort does not allow.
    struct Keyed
    {
        // Points into the caller's vector, as the returned list does, so the offers must outlive
        // the result.
        const SpecialOfferDefinition* Offer;
        int64_t SinceReveal;
        uint64_t Tie;
    };
    std::vector<Keyed> keyed;
    for (const SpecialOfferDefinition& offer : offers)
        keyed.push_back({&offer, history_.TimeSinceLastReveal(offer.Id, now), random()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // With priorities 5, 5 and 9 and times since reveal of 10, 90 and 0, the order is third,
        // second, first.
        if (a.Offer->Priority != b.Offer->Priority) return a.Offer->Priority > b.Offer->Priority;
        if (a.SinceReveal != b.SinceReveal) return a.SinceReveal > b.SinceReveal;
        return a.Tie < b.Tie;
    });
    std::vector<const SpecialOfferDefinition*> sorted;
    for (const Keyed& k : keyed)
        sorted.push_back(k.Offer);
    return sorted;
}

// Not a mere query: a call may expire a reveal, store a new one or fire a signal. The last field
// of the answer is false for a reveal already running and true for one made by this call.
std::optional<ProcessedSpecialOffer> SpecialOfferProcessor::Process(const SpecialOfferDefinition& offer)
{
    const Persistence::DateTimeOffset now = Now();
    Persistence::PremiumSpecialOfferReveal* record = nullptr;
    // The map, the entry and the box it holds may each be missing. The pointer leads into
    // history_, so it is read only before StoreReveal changes that history.
    if (history_.Reveals)
        if (auto* found = history_.Reveals->Find(offer.Id); found && *found) record = found->get();

    if (record && !record->IsExpired(now)) {
        Core::PurchaseLimits limits = EnforcePurchaseLimit(offer, *record);
        // An absent Remaining means no limit; only a present 0 hides the offer. The call then ends
        // without trying a new reveal, even if the conditions are met.
        if (limits.Remaining && *limits.Remaining == 0) {
            kLog.Debug("Special offer {OfferId} is not visible because it was already purchased up to its limit.",
                       offer.Id);
            return std::nullopt;
        }
        kLog.Debug("Special offer {OfferId} is already visible.", offer.Id);
        std::optional<Core::PremiumSpecialOfferHotExtras> hot;
        if (record->Hot)
            hot = Core::PremiumSpecialOfferHotExtras{record->Hot->ExtraDiamonds, *record->Hot->TriggerType};
        return ProcessedSpecialOffer{ToTimePoint(record->ExpirationServerUTC), limits, hot, false};
    }

    const auto ltv = services_.Account.LtvCents();
    const auto& flags = services_.Account.SpecialOfferFlags();
    // The order here is the order of the digits in the log line. An empty or blank server flag
    // counts as met, while an unknown LTV fails both of the last two conditions: a player who
    // meets everything else gives 1111100.
    const bool conditions[7] = {
        services_.Time.RealTime() / 3600 >= offer.MinRealHours,
        services_.Time.PlayTime() / 3600 >= offer.MinPlayHours,
        services_.Time.BreakTime().count() / 3600 >= offer.MinBreakTime,
        offer.GameUnlock == Core::ProgressUnlockType::GameStarted ||
            services_.Progress.IsUnlockedAnywhere(offer.GameUnlock),
        std::all_of(offer.ServerOfferFlag.begin(), offer.ServerOfferFlag.end(),
                    [](char c) { return std::isspace(c); }) ||
            (flags && flags->contains(offer.ServerOfferFlag)),
        ltv && *ltv >= offer.MinLTV,
        ltv && *ltv <= offer.MaxLTV,
    };
    std::string bits;
    for (bool c : conditions)
        bits += c ? '1' : '0';
    // For the bits 1111100 an offer that requires all triggers answers false, and one that does
    // not answers true, since a single 1 is enough for it.
    const bool triggers =
        offer.RequireAllTriggers ? bits.find('0') == std::string::npos : bits.find('1') != std::string::npos;
    const bool coldCooldown = record && record->IsOnColdCooldown(now);
    const bool hotCooldown = record && record->IsOnHotCooldown(now);
    const bool excluded = IsExcludedByGroup(offer);
    // A cold reveal needs all three. The same facts go to CheckForHotness one by one, because a
    // hot variant may ignore some of them.
    const bool coldVisible = triggers && !coldCooldown && !excluded;

    const SpecialOfferHotVariantDefinition* hot = nullptr;
    // The first pending trigger that yields a variant wins, so the order of the triggers matters.
    // This runs even when the offer is already visible cold.
    if (!offer.HotVariants.empty())
        for (const UI::SpecialOfferHotTriggerSignal& trigger : services_.Refresher.PendingHotTriggers()) {
            hot = CheckForHotness(offer, trigger.Type, hotCooldown, coldCooldown, excluded, triggers);
            if (hot) break;
        }
    const bool visible = coldVisible || hot;
    std::string cooldown = "rdy";
    if (coldCooldown) {
        // The text serves the log only. A remaining 3725 seconds reads 1:02:05: hours unpadded,
        // minutes and seconds filled to two digits.
        const int64_t seconds = (record->MinColdRevealDateServerUTC.UtcTicks() - now.UtcTicks()) /
                                Persistence::DateTimeOffset::TicksPerSecond;
        cooldown = std::to_string(seconds / 3600) + ":" + (seconds / 60 % 60 < 10 ? "0" : "") +
                   std::to_string(seconds / 60 % 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                   std::to_string(seconds % 60);
    }
    kLog.Debug("Special offer {OfferId} triggers evaluate to {Result}, cd: {CooldownString}, conditions: "
               "{TriggerBits}, hot trigger: {HotTrigger}, end visibility: {IsVisible}",
               offer.Id, triggers, cooldown, bits, hot ? TriggerName(hot->HotTrigger) : "no", visible);
    if (!visible) return std::nullopt;

    if (hot) {
        // A hot reveal must not shorten a cold cooldown that is still running, so the later end
        // counts. If 10 hours are left, a variant with 4 cold cooldown hours keeps the 10, and one
        // with 24 extends them to 24.
        const Persistence::DateTimeOffset coldFrom = record ? record->MinColdRevealDateServerUTC : now;
        Persistence::DateTimeOffset minCold = AddHours(now, hot->ColdCooldownHours);
        if (coldFrom.UtcTicks() > minCold.UtcTicks()) minCold = coldFrom;
        const Persistence::DateTimeOffset minHot = AddHours(now, hot->HotCooldownHours);
        // Dividing by 60.0 keeps part hours: 90 minutes become 1.5 hours.
        const Persistence::DateTimeOffset expiration = AddHours(now, hot->ExpirationMinutes / 60.0);
        auto extras = Persistence::Box<Persistence::PremiumSpecialOfferReveal::HotExtras>::Make(
            hot->ExtraDiamonds, TriggerName(hot->HotTrigger));
        history_.StoreReveal(offer.Id, offer.ExclusionGroup, minCold, minHot, expiration, std::move(extras), now);
        kLog.Debug("Revealing hot special offer {OfferId} with expiration at {ExpirationDate} UTC", offer.Id,
                   expiration.ToString());
        ProcessedSpecialOffer processed{
            FromSaveTime(expiration), Core::PurchaseLimits(HotOfferPurchaseLimit),
            Core::PremiumSpecialOfferHotExtras{hot->ExtraDiamonds, TriggerName(hot->HotTrigger)}, true};
        // Fired after StoreReveal, so a handler that reads History() finds the reveal already
        // there.
        services_.Bus.Fire(SpecialOfferHotRevealSignal{offer.Id, processed});
        return processed;
    }
    // One date ends both cooldowns, so a cold reveal holds back the offer's hot variants for as
    // long as it holds back the next cold one.
    const Persistence::DateTimeOffset cooldownEnd = AddHours(now, offer.CooldownHours);
    std::optional<Persistence::DateTimeOffset> expiration;
    // An expiration of 0 hours means the offer never expires; the margin allows for float
    // rounding.
    if (std::abs(offer.ExpirationHours) > 0.001f) expiration = AddHours(now, offer.ExpirationHours);
    history_.StoreReveal(offer.Id, offer.ExclusionGroup, cooldownEnd, cooldownEnd, expiration, nullptr, now);
    kLog.Debug("Revealing cold special offer {OfferId} with expiration at {ExpirationDate} UTC", offer.Id,
               expiration ? expiration->ToString() : std::string("never"));
    Core::PurchaseLimits limits =
        offer.PurchaseLimit != 0 ? Core::PurchaseLimits(offer.PurchaseLimit) : Core::PurchaseLimits::Unlimited();
    return ProcessedSpecialOffer{ToTimePoint(expiration), limits, std::nullopt, true};
}

// Counts only purchases made since this reveal, so each reveal starts afresh. With a limit of 3,
// one purchase before the reveal and two after it, the answer is 1 remaining of 3; the next
// purchase makes it 0 of 3 and expires the reveal.
Core::PurchaseLimits SpecialOfferProcessor::EnforcePurchaseLimit(const SpecialOfferDefinition& offer,
                                                                 Persistence::PremiumSpecialOfferReveal& reveal)
{
    const bool hot = static_cast<bool>(reveal.Hot);
    // A hot reveal is limited whatever the offer's own settings say, so it must not leave here.
    if (!hot && (!offer.LimitPurchases || offer.PurchaseLimit == 0)) return Core::PurchaseLimits::Unlimited();
    std::string packageId;
    if (offer.Product && !offer.Product->Packages.empty() && offer.Product->Packages.front())
        packageId = offer.Product->Packages.front()->PackageId;
    int32_t count = 0;
    for (const Persistence::PurchaseRecord& record : services_.History.Records())
        if (record.PackageId && *record.PackageId == packageId &&
            record.PurchaseTimeServerUtc.UtcTicks() >= reveal.RevealTimeServerUTC.UtcTicks())
            ++count;
    const int32_t limit = hot ? HotOfferPurchaseLimit : offer.PurchaseLimit;
    if (count < limit) return {limit - count, limit};
    // The reveal is the record inside history_, so the changed expiry goes into the next save.
    reveal.SetExpired(Now());
    return {0, limit};
}

// Variants are tried in their listed order and the first that passes wins. The result points into
// the offer, and null means no variant applies.
const SpecialOfferHotVariantDefinition*
SpecialOfferProcessor::CheckForHotness(const SpecialOfferDefinition& offer, UI::SpecialOfferHotTriggerType trigger,
                                       bool isOnHotCooldown, bool isOnColdCooldown, bool isExcludedByGroup,
                                       bool originalColdTriggersSatisfied) const
{
    // No variant can ignore the hot cooldown, so it is settled once before the loop.
    if (isOnHotCooldown) {
        kLog.Verbose("Special offer hot variant {OfferId} is on hot cooldown.", offer.Id);
        return nullptr;
    }
    for (const SpecialOfferHotVariantDefinition& variant : offer.HotVariants) {
        if (variant.HotTrigger != trigger) continue;
        // Each failed check moves on to the next variant instead of giving up, since a later one
        // with the same trigger may ignore what blocked this one.
        if (isOnColdCooldown && !variant.IgnoreColdCooldown) {
            kLog.Verbose(
                "Special offer hot variant {OfferId} with trigger {Trigger} is not visible due to cold cooldown.",
                offer.Id, TriggerName(trigger));
            continue;
        }
        if (!originalColdTriggersSatisfied && !variant.IgnoreOriginalTriggers) {
            kLog.Verbose("Special offer hot variant {OfferId} with trigger {Trigger} is not visible due to original "
                         "offer triggers.",
                         offer.Id, TriggerName(trigger));
            continue;
        }
        if (isExcludedByGroup && !variant.IgnoreExclusionGroups) {
            kLog.Verbose("Special offer hot variant {OfferId} with trigger {Trigger} is not visible due to exclusion "
                         "group.",
                         offer.Id, TriggerName(trigger));
            continue;
        }
        kLog.Debug("Special offer {OfferId} with trigger {Trigger} is now hot.", offer.Id, TriggerName(trigger));
        return &variant;
    }
    return nullptr;
}

bool SpecialOfferProcessor::IsExcludedByGroup(const SpecialOfferDefinition& offer) const
{
    // Offers without a group never exclude one another.
    if (offer.ExclusionGroup == Core::SpecialOfferGroup::Ungrouped) return false;
    for (const Persistence::PremiumSpecialOfferReveal* reveal : history_.CurrentlyRevealedOffers(Now()))
        if (reveal->OfferGroup == offer.ExclusionGroup) {
            kLog.Debug("Special offer {OfferId} is excluded in group {Group} due to offer {ExcludingOfferId} being "
                       "active now.",
                       offer.Id, static_cast<int>(offer.ExclusionGroup), reveal->OfferId ? *reveal->OfferId : "");
            return true;
        }
    return false;
}

void SpecialOfferProcessor::Initialize()
{
    onLoad_ = services_.Bus.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& signal) {
        Persistence::SaveModel* model = signal.Model();
        if (!model) return;
        // A save without this history resets it to an empty one, so reveals from the earlier state
        // do not carry over.
        history_ = model->PremiumSpecialOfferHistory ? *model->PremiumSpecialOfferHistory
                                                     : Persistence::PremiumSpecialOfferHistorySaveModel{};
    });
    onSave_ = services_.Bus.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& signal) {
        // A copy: reveals made while the save is packed on another thread do not change it.
        if (Persistence::SaveModel* model = signal.Model())
            model->PremiumSpecialOfferHistory =
                Persistence::Box<Persistence::PremiumSpecialOfferHistorySaveModel>(history_);
    });
}

void SpecialOfferProcessor::Dispose()
{
    // Both handlers capture this, so their subscriptions must not outlast the processor.
    onLoad_ = {};
    onSave_ = {};
}

} // namespace QMX::Premium
