/*
 * Decides whether a special offer is live, expired or cooling down, keeps the last reveal of each
 * offer, and turns a notification into text. StoreReveal writes a reveal; the queries then compare
 * its stored times, in ticks, with the now they are given. They share the Reveals dictionary,
 * which can be nil and is therefore tested before use. On loaded data, OnAfterDeserialize has to
 * run before the cooldowns are read.
 */
#include "persistence/records/PremiumRecords.hpp"

#include <limits>

namespace QMX::Persistence {

bool PremiumSpecialOfferReveal::IsExpired(const DateTimeOffset& now) const
{
    // A reveal without an expiration never expires, and one whose expiration equals now is still
    // live: with expiration 100 it expires at tick 101.
    return ExpirationServerUTC && ExpirationServerUTC->UtcTicks() < now.UtcTicks();
}

bool PremiumSpecialOfferReveal::IsOnColdCooldown(const DateTimeOffset& now) const
{
    // Cooldown counts only after expiry. With expiration 100 and cold date 500, tick 100 gives
    // false, 300 gives true and 500 gives false.
    return IsExpired(now) && MinColdRevealDateServerUTC.UtcTicks() > now.UtcTicks();
}

bool PremiumSpecialOfferReveal::IsOnHotCooldown(const DateTimeOffset& now) const
{
    return IsExpired(now) && MinHotRevealDateServerUTC.UtcTicks() > now.UtcTicks();
}

void PremiumSpecialOfferHistorySaveModel::StoreReveal(const std::string& offerId, SpecialOfferGroup offerExclusionGroup,
                                                      const DateTimeOffset& nextMinColdRevealTimeServerUTC,
                                                      const DateTimeOffset& nextMinHotRevealTimeServerUTC,
                                                      const std::optional<DateTimeOffset>& expirationTimeServerUTC,
                                                      Box<PremiumSpecialOfferReveal::HotExtras> hotExtras,
                                                      const DateTimeOffset& now)
{
    if (!Reveals) Reveals.emplace();
    Box<PremiumSpecialOfferReveal>& reveal = (*Reveals)[offerId];
    // A new key, or one with a null box, needs a record first. An existing record is overwritten
    // in full, so an empty hotExtras also drops the earlier extras.
    if (!reveal) reveal.Emplace();
    reveal->OfferId = offerId;
    reveal->OfferGroup = offerExclusionGroup;
    reveal->MinColdRevealDateServerUTC = nextMinColdRevealTimeServerUTC;
    reveal->MinHotRevealDateServerUTC = nextMinHotRevealTimeServerUTC;
    reveal->ExpirationServerUTC = expirationTimeServerUTC;
    reveal->RevealTimeServerUTC = now;
    reveal->Hot = std::move(hotExtras);
}

bool PremiumSpecialOfferHistorySaveModel::IsRevealedNow(const std::string& offerId, const DateTimeOffset& now) const
{
    if (!Reveals) return false;
    const Box<PremiumSpecialOfferReveal>* reveal = Reveals->Find(offerId);
    return reveal && *reveal && !(*reveal)->IsExpired(now);
}

std::vector<const PremiumSpecialOfferReveal*>
PremiumSpecialOfferHistorySaveModel::CurrentlyRevealedOffers(const DateTimeOffset& now) const
{
    // The pointers lead to the records in Reveals and are not copies, so use them before an offer
    // is reset.
    std::vector<const PremiumSpecialOfferReveal*> revealed;
    if (!Reveals) return revealed;
    for (const auto& [offerId, reveal] : *Reveals)
        if (reveal && IsRevealedNow(offerId, now)) revealed.push_back(reveal.get());
    return revealed;
}

std::int64_t PremiumSpecialOfferHistorySaveModel::TimeSinceLastReveal(const std::string& offerId,
                                                                      const DateTimeOffset& now) const
{
    const Box<PremiumSpecialOfferReveal>* reveal = Reveals ? Reveals->Find(offerId) : nullptr;
    if (!reveal || !*reveal) return std::numeric_limits<std::int64_t>::max();
    // Negative when now lies before the stored reveal.
    return now.UtcTicks() - (*reveal)->RevealTimeServerUTC.UtcTicks();
}

void PremiumSpecialOfferHistorySaveModel::Reset()
{
    if (Reveals) Reveals->clear();
}

void PremiumSpecialOfferHistorySaveModel::Reset(const std::string& offerId)
{
    if (Reveals) Reveals->Erase(offerId);
}

void PremiumSpecialOfferHistorySaveModel::OnAfterDeserialize()
{
    // The version stays 0 in memory until saving stamps it.
    if (SchemaVersion != 0 || !Reveals) return;
    // The original starter box must never come back as a cold offer.
    if (Box<PremiumSpecialOfferReveal>* starter = Reveals->Find(StarterOfferId); starter && *starter)
        (*starter)->MinColdRevealDateServerUTC = DateTimeOffset::MaxValue();
}

std::string StoredNotification::ToString() const
{
    return "(" + TemplateId.value_or("") + ": " + UniqueId.value_or("") + " (" + std::to_string(PerUniquePriority) +
           "), scheduled at " + ScheduleTimeLocal.ToString() + ", displayed at " + DisplayTimeLocal.ToString() + ")";
}

} // namespace QMX::Persistence
