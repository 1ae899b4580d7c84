#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Persistence {

void ProductSaveModel::OnAfterDeserialize()
{
    // Schema 0 counted the reserved units in the amount. Wraps like the original arithmetic on absurd data.
    if (SchemaVersion == 0)
        ProductAmount = static_cast<std::int64_t>(static_cast<std::uint64_t>(ProductAmount) -
                                                  static_cast<std::uint64_t>(LockedReservationAmount));
}

void ProductProcessorComponentSaveModel::OnAfterDeserialize()
{
    if (SchemaVersion != 0) return;
    QueueSaveModel = Box<ProductProcessorProductionQueueSaveModel>::Make();
    QueueSaveModel->QueuedJobCount = QueuedJobCount;
    QueueSaveModel->AdditionalSlots = 0;
}

} // namespace QMX::Persistence
