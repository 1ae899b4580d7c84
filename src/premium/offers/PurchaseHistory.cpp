#include "premium/offers/PurchaseHistory.hpp"

#include "core/time/ServerTime.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "premium/offers/PremiumTime.hpp"
#include "wire/Economy.hpp"

namespace QMX::Premium {

void PurchaseHistory::AddPurchase(const wire::ItemInstance& item)
{
    AddPurchaseEmulated(item.ItemId, item.UnitPrice, item.UnitCurrency);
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
        records_.clear();
        if (!model->PurchaseHistory->Records) return;
        for (const auto& record : *model->PurchaseHistory->Records)
            if (record) records_.push_back(*record);
    });
}

} // namespace QMX::Premium
