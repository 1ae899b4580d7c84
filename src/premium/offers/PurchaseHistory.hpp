#pragma once

/// The player's completed store purchases, in the save; special offers count their purchases against it. Each
/// record of a backend item also says whether its content was applied, in the same save as that content.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/records/PremiumRecords.hpp"

namespace wire {
struct ItemInstance;
}

namespace QMX::Premium {

class PurchaseHistory final : public engine::IInitializable
{
public:
    explicit PurchaseHistory(engine::SignalBus& bus) : bus_(bus) {}

    const std::vector<Persistence::PurchaseRecord>& Records() const { return records_; }
    /// The one backend item a purchase granted, at the server clock's now. An item recorded before (a purchase
    /// the app store delivers again) adds nothing; answers whether a record was added.
    bool AddPurchase(const wire::ItemInstance& item);
    void AddPurchaseEmulated(const std::string& itemId, uint32_t price, const std::string& currency);

    /// The record of a backend item, none when it was never recorded.
    const Persistence::PurchaseRecord* Find(const std::string& itemInstanceId) const;
    /// Whether the content of the backend item is in the game (and so in every save from the next one on).
    bool IsApplied(const std::string& itemInstanceId) const;
    /// Notes that the item's content is in the game, recording the purchase when it was not recorded yet (an item
    /// delivered at a later start than it was bought).
    void MarkApplied(const wire::ItemInstance& item);

    void Initialize() override;

private:
    Persistence::PurchaseRecord* FindRecord(const std::string& itemInstanceId);

    engine::SignalBus& bus_;
    std::vector<Persistence::PurchaseRecord> records_;
    engine::Subscription onSave_, onLoad_;
};

} // namespace QMX::Premium
