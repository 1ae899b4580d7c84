/*
 * Keeps the purchase records in memory and carries them to and from the save through bus signals.
 * Lookups by backend item id decide whether a purchase is new, and marking an item applied takes
 * the same add path first, so either step can be repeated for an item with an id. Signals reach
 * the list only after Initialize has subscribed.
 */
#include "premium/offers/PurchaseHistory.hpp"

#include <utility>

#include "core/time/ServerTime.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "premium/offers/PremiumTime.hpp"
#include "wire/Economy.hpp"

namespace QMX::Premium {

bool PurchaseHistory::AddPurchase(const wire::ItemInstance& item)
{
    // An empty id cannot identify an earlier record, so such an item is added on each call.
    if (!item.ItemInstanceId.empty() && FindRecord(item.ItemInstanceId)) return false;
    AddPurchaseEmulated(item.ItemId, item.UnitPrice, item.UnitCurrency);
    // Relies on AddPurchaseEmulated having just put the new record at the back. Without an id the
    // field stays unset and Find passes the record over.
    if (!item.ItemInstanceId.empty()) records_.back().ItemInstanceId = item.ItemInstanceId;
    return true;
}

const Persistence::PurchaseRecord* PurchaseHistory::Find(const std::string& itemInstanceId) const
{
    for (const Persistence::PurchaseRecord& record : records_)
        if (record.ItemInstanceId && *record.ItemInstanceId == itemInstanceId) return &record;
    return nullptr;
}

Persistence::PurchaseRecord* PurchaseHistory::FindRecord(const std::string& itemInstanceId)
{
    // The cast only takes back the const added by as_const. The pointer holds until records_ next
    // grows or is reloaded.
    return const_cast<Persistence::PurchaseRecord*>(std::as_const(*this).Find(itemInstanceId));
}

bool PurchaseHistory::IsApplied(const std::string& itemInstanceId) const
{
    const Persistence::PurchaseRecord* record = Find(itemInstanceId);
    return record && record->Applied;
}

void PurchaseHistory::MarkApplied(const wire::ItemInstance& item)
{
    AddPurchase(item);
    if (Persistence::PurchaseRecord* record = FindRecord(item.ItemInstanceId)) record->Applied = true;
}

void PurchaseHistory::AddPurchaseEmulated(const std::string& itemId, uint32_t price, const std::string& currency)
{
    records_.emplace_back(itemId, ToSaveTime(Core::ServerTime::UtcNow()), price, currency);
}

void PurchaseHistory::Initialize()
{
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& signal) {
        Persistence::SaveModel* model = signal.Model();
        if (!model) return;
        // A copy: the save may be packed on another thread while purchases go on.
        auto history = Persistence::Box<Persistence::PurchaseHistorySaveModel>::Make();
        history->Records.emplace();
        for (const Persistence::PurchaseRecord& record : records_)
            history->Records->push_back(Persistence::Box<Persistence::PurchaseRecord>::Make(record));
        model->PurchaseHistory = std::move(history);
    });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& signal) {
        Persistence::SaveModel* model = signal.Model();
        if (!model || !model->PurchaseHistory) return;
        // Cleared before the list is checked, so a loaded history without a list leaves no records
        // of the earlier state behind.
        records_.clear();
        if (!model->PurchaseHistory->Records) return;
        for (const auto& record : *model->PurchaseHistory->Records)
            if (record) records_.push_back(*record);
    });
}

} // namespace QMX::Premium
