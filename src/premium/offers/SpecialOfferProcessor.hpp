#pragma once

/// Which special offers are visible: revealed cold by the designers' conditions (then cooled down), or hot by a
/// game situation (short expiry, one purchase, bonus diamonds); purchases counted against each reveal's limit;
/// the reveal history kept in the save.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/records/PremiumRecords.hpp"
#include "premium/catalog/CatalogProcessor.hpp"

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::Online {
class IAccountPlatform;
}

namespace QMX::Premium {

class IPremiumStoreRefresher;
class PurchaseHistory;

/// A hot variant was revealed.
struct SpecialOfferHotRevealSignal
{
    std::string OfferId;
    ProcessedSpecialOffer Offer;
};

class SpecialOfferProcessor final : public ISpecialOfferProcessor,
                                    public engine::IInitializable,
                                    public engine::IDisposable
{
public:
    static constexpr int32_t HotOfferPurchaseLimit = 1;

    struct Services
    {
        engine::SignalBus& Bus;
        const Core::ITimeSystem& Time;
        const Economy::IProgressSystem& Progress;
        const Online::IAccountPlatform& Account;
        const PurchaseHistory& History;
        const IPremiumStoreRefresher& Refresher;
        /// The server clock.
        std::function<std::chrono::system_clock::time_point()> Now;
    };

    explicit SpecialOfferProcessor(Services services) : services_(std::move(services)) {}

    std::vector<const SpecialOfferDefinition*>
    SortByPriorityAndDate(const std::vector<SpecialOfferDefinition>& offers) override;
    std::optional<ProcessedSpecialOffer> Process(const SpecialOfferDefinition& offer) override;

    Core::PurchaseLimits EnforcePurchaseLimit(const SpecialOfferDefinition& offer,
                                              Persistence::PremiumSpecialOfferReveal& reveal);
    const SpecialOfferHotVariantDefinition*
    CheckForHotness(const SpecialOfferDefinition& offer, UI::SpecialOfferHotTriggerType trigger, bool isOnHotCooldown,
                    bool isOnColdCooldown, bool isExcludedByGroup, bool originalColdTriggersSatisfied) const;
    bool IsExcludedByGroup(const SpecialOfferDefinition& offer) const;
    const Persistence::PremiumSpecialOfferHistorySaveModel& History() const { return history_; }

    void Initialize() override;
    void Dispose() override;

private:
    Persistence::DateTimeOffset Now() const;

    Services services_;
    Persistence::PremiumSpecialOfferHistorySaveModel history_;
    engine::Subscription onSave_, onLoad_;
};

} // namespace QMX::Premium
