/*
 * Defines plain data structs and, beside each, a RecordKeys specialisation that ties short text
 * keys to its members for the codec. Some structs also have two hooks: OnBeforeSerialize can stamp
 * a version on the way out, and OnAfterDeserialize repairs old or incomplete values on the way in.
 * Optional parts sit in Box, List, Dictionary, NullableString or std::optional and may be nil, so
 * check them before use.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of premium timers, purchases, special-offer reveals, pending notifications and fortune tellers.

namespace QMX::Persistence {

struct PremiumVehicleBoostFeaturesSaveModel
{
    DateTimeOffset VehicleBoostButtonExpirationTimeUtc;
};
// The text key, not the member name, identifies the field in saved data: the member may be
// renamed, while a changed key no longer matches existing saves.
template <>
inline constexpr auto RecordKeys<PremiumVehicleBoostFeaturesSaveModel> =
    Keys(Key("Expiration", &PremiumVehicleBoostFeaturesSaveModel::VehicleBoostButtonExpirationTimeUtc));

struct PremiumTimingsSaveModel
{
    Box<PremiumVehicleBoostFeaturesSaveModel> PremiumVehicleBoostFeatures;
};
template <>
inline constexpr auto RecordKeys<PremiumTimingsSaveModel> =
    Keys(Key("BoostFeatures", &PremiumTimingsSaveModel::PremiumVehicleBoostFeatures));

/// One bought premium package. `ItemInstanceId` is the backend item it came as (unset in records of older saves);
/// `Applied` says that its content is in the game, so that the item is consumed without applying it again.
struct PurchaseRecord
{
    NullableString PackageId;
    DateTimeOffset PurchaseTimeServerUtc;
    std::uint32_t PricePaid = 0;
    NullableString CurrencyUsed;
    NullableString ItemInstanceId;
    bool Applied = false;

    PurchaseRecord() = default;
    // Leaves ItemInstanceId nil and Applied false, so a caller that has a backend item sets them
    // afterwards.
    PurchaseRecord(NullableString packageId, DateTimeOffset purchaseTime, std::uint32_t pricePaid,
                   NullableString currencyUsed)
        : PackageId(std::move(packageId)), PurchaseTimeServerUtc(purchaseTime), PricePaid(pricePaid),
          CurrencyUsed(std::move(currencyUsed))
    {}
};
template <>
inline constexpr auto RecordKeys<PurchaseRecord> = Keys(Key("PackageId", &PurchaseRecord::PackageId),
                                                        Key("PurchaseTime", &PurchaseRecord::PurchaseTimeServerUtc),
                                                        Key("PricePaid", &PurchaseRecord::PricePaid),
                                                        Key("CurrencyUsed", &PurchaseRecord::CurrencyUsed),
                                                        Key("InstanceId", &PurchaseRecord::ItemInstanceId),
                                                        Key("Applied", &PurchaseRecord::Applied));

struct PurchaseHistorySaveModel
{
    // Starts nil, unlike the members further down that begin as an empty container through
    // std::in_place.
    List<Box<PurchaseRecord>> Records;
};
template <>
inline constexpr auto RecordKeys<PurchaseHistorySaveModel> = Keys(Key("Records", &PurchaseHistorySaveModel::Records));

/// The last reveal of one special offer. Times are compared with the server-based UTC now the caller passes.
struct PremiumSpecialOfferReveal
{
    /// Extras of a hot (triggered) reveal.
    struct HotExtras
    {
        std::int32_t ExtraDiamonds = 0;
        NullableString TriggerType;

        HotExtras() = default;
        HotExtras(std::int32_t extraDiamonds, std::string triggerType)
            : ExtraDiamonds(extraDiamonds), TriggerType(std::move(triggerType))
        {}
        void OnBeforeSerialize() {}
        void OnAfterDeserialize()
        {
            // Replaces only nil, not an empty string, so that code running after the load finds a
            // value. There is no version check: it applies to each record read.
            if (!TriggerType) TriggerType = "ReservedInvalidDoNotUse";
        }
    };

    // Earliest time for the next cold reveal, consulted only once the current reveal has expired.
    // DateTimeOffset::MaxValue keeps an expired offer on cold cooldown for as long as it stands
    // here.
    DateTimeOffset MinColdRevealDateServerUTC;
    DateTimeOffset MinHotRevealDateServerUTC;
    DateTimeOffset RevealTimeServerUTC;
    // No value means that the reveal stays live until it is replaced, reset or given an
    // expiration.
    std::optional<DateTimeOffset> ExpirationServerUTC;
    // StoreReveal sets this to the same id as the dictionary key; lookups use the key, not this
    // copy.
    NullableString OfferId;
    SpecialOfferGroup OfferGroup{};
    Box<HotExtras> Hot;

    bool IsExpired(const DateTimeOffset& now) const;
    bool IsOnColdCooldown(const DateTimeOffset& now) const;
    bool IsOnHotCooldown(const DateTimeOffset& now) const;
    // Ends a reveal by moving its expiration to now. IsExpired compares strictly, so with 100 set
    // here it reports true from tick 101 on.
    void SetExpired(const DateTimeOffset& now) { ExpirationServerUTC = now; }
};
template <>
inline constexpr auto RecordKeys<PremiumSpecialOfferReveal::HotExtras> =
    Keys(Key("ED", &PremiumSpecialOfferReveal::HotExtras::ExtraDiamonds),
         Key("T", &PremiumSpecialOfferReveal::HotExtras::TriggerType));
// The short keys do not all follow the member names: Date holds the reveal time, Name the offer id
// and ET the expiration.
template <>
inline constexpr auto RecordKeys<PremiumSpecialOfferReveal> =
    Keys(Key("NCD", &PremiumSpecialOfferReveal::MinColdRevealDateServerUTC),
         Key("NHD", &PremiumSpecialOfferReveal::MinHotRevealDateServerUTC),
         Key("Date", &PremiumSpecialOfferReveal::RevealTimeServerUTC),
         Key("ET", &PremiumSpecialOfferReveal::ExpirationServerUTC), Key("Name", &PremiumSpecialOfferReveal::OfferId),
         Key("Grp", &PremiumSpecialOfferReveal::OfferGroup), Key("Hot", &PremiumSpecialOfferReveal::Hot));

/// The reveals of every special offer; schema 0 lets the starter offer come back, which the fix-up stops.
struct PremiumSpecialOfferHistorySaveModel
{
    static constexpr std::int32_t CurrentSchemaVersion = 1;
    static constexpr const char* StarterOfferId = "qmx.shop.special.starter";

    // A new history starts with an empty dictionary, but the methods also accept nil.
    Dictionary<std::string, Box<PremiumSpecialOfferReveal>> Reveals{std::in_place};
    // Zero marks the old layout and is also the starting value; it becomes 1 when the history is
    // saved.
    std::int32_t SchemaVersion = 0;

    void StoreReveal(const std::string& offerId, SpecialOfferGroup offerExclusionGroup,
                     const DateTimeOffset& nextMinColdRevealTimeServerUTC,
                     const DateTimeOffset& nextMinHotRevealTimeServerUTC,
                     const std::optional<DateTimeOffset>& expirationTimeServerUTC,
                     Box<PremiumSpecialOfferReveal::HotExtras> hotExtras, const DateTimeOffset& now);
    bool IsRevealedNow(const std::string& offerId, const DateTimeOffset& now) const;
    std::vector<const PremiumSpecialOfferReveal*> CurrentlyRevealedOffers(const DateTimeOffset& now) const;
    /// In ticks; the largest time span when the offer was never revealed.
    std::int64_t TimeSinceLastReveal(const std::string& offerId, const DateTimeOffset& now) const;
    void Reset();
    // Afterwards the offer counts as never revealed: there is no record to hold a cooldown, and
    // TimeSinceLastReveal gives its maximum.
    void Reset(const std::string& offerId);

    void OnBeforeSerialize() { SchemaVersion = CurrentSchemaVersion; }
    // Looks the starter up by StarterOfferId and pushes its cold date to the maximum; its hot date
    // and the other offers stay unchanged.
    void OnAfterDeserialize();
};
template <>
inline constexpr auto RecordKeys<PremiumSpecialOfferHistorySaveModel> =
    Keys(Key("Reveals", &PremiumSpecialOfferHistorySaveModel::Reveals),
         Key("V", &PremiumSpecialOfferHistorySaveModel::SchemaVersion));

/// One scheduled local notification.
struct StoredNotification
{
    NullableString UniqueId;
    std::int64_t PerUniquePriority = 0;
    NullableString TemplateId;
    std::int32_t ExclusionGroup = 0;
    std::int32_t GroupPriority = 0;
    DateTimeOffset ScheduleTimeLocal;
    DateTimeOffset DisplayTimeLocal;

    // Nil ids print as empty text. With TemplateId daily, UniqueId n1 and PerUniquePriority 5 the
    // result begins "(daily: n1 (5), scheduled at".
    std::string ToString() const;
};
template <>
inline constexpr auto RecordKeys<StoredNotification> = Keys(Key("Id", &StoredNotification::UniqueId),
                                                            Key("PUP", &StoredNotification::PerUniquePriority),
                                                            Key("TId", &StoredNotification::TemplateId),
                                                            Key("EG", &StoredNotification::ExclusionGroup),
                                                            Key("GP", &StoredNotification::GroupPriority),
                                                            Key("STL", &StoredNotification::ScheduleTimeLocal),
                                                            Key("DTL", &StoredNotification::DisplayTimeLocal));

struct NotificationSystemSaveModel
{
    List<Box<StoredNotification>> StoredNotifications;
};
template <>
inline constexpr auto
    RecordKeys<NotificationSystemSaveModel> = Keys(Key("SN", &NotificationSystemSaveModel::StoredNotifications));

struct FortuneTellerObjectSaveModel
{
    // Position and rotation can be missing independently, so test each one before reading it.
    std::optional<Vector3SaveModel> Position;
    std::optional<Vector3SaveModel> EulerRotation;
};
template <>
inline constexpr auto RecordKeys<FortuneTellerObjectSaveModel> =
    Keys(Key("Pos", &FortuneTellerObjectSaveModel::Position), Key("Rot", &FortuneTellerObjectSaveModel::EulerRotation));

struct FortuneTellerSystemSaveModel
{
    // Starts empty rather than nil, so a new system can add spawns without creating the list
    // first.
    List<Box<FortuneTellerObjectSaveModel>> SpawnedFortuneTellers{std::in_place};
    double NextSpawnInterval = 0;
    double SpawnAccumulator = 0;
};
template <>
inline constexpr auto RecordKeys<FortuneTellerSystemSaveModel> =
    Keys(Key("Spawns", &FortuneTellerSystemSaveModel::SpawnedFortuneTellers),
         Key("NextInterval", &FortuneTellerSystemSaveModel::NextSpawnInterval),
         Key("SpawnAcc", &FortuneTellerSystemSaveModel::SpawnAccumulator));

} // namespace QMX::Persistence
