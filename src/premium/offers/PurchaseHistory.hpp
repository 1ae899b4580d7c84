#pragma once

/// The player's completed store purchases, in the save; special offers count their purchases against it.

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
    /// The one backend item a purchase granted, at the server clock's now.
    void AddPurchase(const wire::ItemInstance& item);
    void AddPurchaseEmulated(const std::string& itemId, uint32_t price, const std::string& currency);

    void Initialize() override;

private:
    engine::SignalBus& bus_;
    std::vector<Persistence::PurchaseRecord> records_;
    engine::Subscription onSave_, onLoad_;
};

} // namespace QMX::Premium
