/*
 * Writes buildings into the save lists by kind, and runs an extractor building's production switch
 * and its storage-full notification. A SaveInto here copies the common record, adds snapshots of
 * that kind's own components and appends the result to the kind's list. An extractor building
 * looks up its components once during Initialize. From then on deposits and state changes reach it
 * through two subscriptions held until OnDestroy, while Update sets the switch again from the
 * current state.
 */
#include "mapobjects/buildings/BuildingKinds.hpp"

#include <cmath>
#include <stdexcept>

#include "economy/shared/EnumNames.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"

namespace QMX::MapObjects {

namespace P = Persistence;

namespace {

// Fills just the base part of the kind's record by assigning through a base reference. The kind's
// own fields keep their defaults until the caller sets them.
template <class Record> Record KindRecord(const Building& building)
{
    Record record;
    static_cast<P::BuildingSaveModel&>(record) = building.SaveBuilding();
    return record;
}

// A component the building lacks gives a null box rather than a failure, so the record can still
// be written.
template <class Snapshot, class Component> P::Box<Snapshot> SnapshotOf(const Building& building)
{
    if (auto* c = building.GetComponent<Component>()) return P::Box<Snapshot>(c->GetSaveSnapshot());
    return nullptr;
}

// Without a product the prefix stands alone, for example "extractor." with nothing after the dot.
std::string ProducedWord(const char* prefix, const Economy::IProductDefinition* product)
{
    return std::string(prefix) + (product ? Economy::LowerSnakeCase(product->ProductId()) : std::string());
}

} // namespace

void WholesalerBuilding::SaveInto(P::BuildingSystemSaveModel& lists) const
{
    auto record = KindRecord<P::WholesalerBuildingSaveModel>(*this);
    record.ProductSellerComponent = SnapshotOf<P::ProductSellerComponentSaveModel, ProductSeller>(*this);
    lists.WholesalerBuildings->push_back(P::Box<P::WholesalerBuildingSaveModel>(std::move(record)));
}

void FuelStationBuilding::SaveInto(P::BuildingSystemSaveModel& lists) const
{
    auto record = KindRecord<P::FuelStationBuildingSaveModel>(*this);
    record.RadialSpeedBooster = SnapshotOf<P::RadialSpeedBoosterSaveModel, RadialSpeedBooster>(*this);
    lists.FuelStationBuildings->push_back(P::Box<P::FuelStationBuildingSaveModel>(std::move(record)));
}

std::string ProductExtractorBuilding::AnalyticalType() const
{
    // The cast gives null for a missing definition as well as for one of another kind, and both
    // end in the bare prefix.
    auto* d = dynamic_cast<const ProductExtractorBuildingDefinition*>(MapObjectDefinitionData());
    return ProducedWord("extractor.", d ? d->ProducedProduct() : nullptr);
}

void ProductExtractorBuilding::Initialize(const std::string& id, const IMapObjectDefinition& definition)
{
    Building::Initialize(id, definition);
    SetUpExtraction();
}

void ProductExtractorBuilding::Initialize(const P::MapObjectSaveModel& saveModel,
                                          const IMapObjectDefinition& definition)
{
    Building::Initialize(saveModel, definition);
    SetUpExtraction();
}

// Shared by both Initialize overloads and run after the base call, so a state change raised inside
// that call does not reach the handler set here. The three components must already be on the
// object. The throw lets the handlers below use extractor_ and buffer_ without checking them.
void ProductExtractorBuilding::SetUpExtraction()
{
    extractor_ = GetComponent<ProductExtractor>();
    buffer_ = GetComponent<StorageBuffer>();
    if (!extractor_ || !buffer_ || !GetComponent<Storage>())
        throw std::logic_error("An extractor building needs its ProductExtractor, Storage and StorageBuffer.");
    onDeposit_ = buffer_->OnDeposit().Subscribe([this](const DepositArgs&) { ScheduleStorageFull(); });
    // On the frame the state changes, whichever component updates first; a loaded switch stays as saved.
    onState_ = OnStateChanged().Subscribe([this](Building&, ValueChangedArgs<BuildingState> change) {
        // Operating switches production on; a change to any other state switches it off.
        extractor_->TurnOnOff(change.CurrentValue == BuildingState::Operating);
    });
}

void ProductExtractorBuilding::Update()
{
    Building::Update();
    // Production runs only while the building operates: not while it is built or sold.
    if (extractor_) extractor_->TurnOnOff(CurrentState() == BuildingState::Operating);
}

void ProductExtractorBuilding::OnDestroy()
{
    Building::OnDestroy();
    // The handlers capture this and use its component pointers, so both subscriptions are given up
    // with the building.
    onDeposit_ = {};
    onState_ = {};
}

std::optional<double> ProductExtractorBuilding::StorageFullDelay(double cycleSeconds, int64_t bufferSize,
                                                                 float amountPerCycle)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts, before the division.
    if (!(amountPerCycle > 0)) return std::nullopt;
    // A part cycle counts as a whole one. A buffer of 100 at 30 per cycle needs ceil(3.33) = 4
    // cycles: at 90 seconds each that is 360 and is returned, at 60 seconds it is 240 and gives
    // none. Exactly 300 still counts.
    const double fill = cycleSeconds * std::ceil(static_cast<float>(bufferSize) / amountPerCycle);
    if (fill < StorageFullMinimumSeconds) return std::nullopt;
    return fill;
}

void ProductExtractorBuilding::ScheduleStorageFull()
{
    IProductionNotifications* notifications = Services().Production.Notifications;
    // Every spawned building of the region counts here, as in the running game.
    if (!notifications || !Services().System || Services().System->SpawnedBuildings().size() < 2) return;
    // Without current work there is no cycle time to reckon from, so nothing is scheduled.
    if (!extractor_->Work()) return;
    const std::optional<double> delay =
        StorageFullDelay(extractor_->Work()->FullProgressTime(), buffer_->BufferSize(), extractor_->ProductionAmount());
    if (!delay) return;
    notifications->Schedule(StorageFullTemplate, *delay, Id(), 0, NotificationArguments{std::nullopt, Name()});
}

void ProductExtractorBuilding::SaveInto(P::BuildingSystemSaveModel& lists) const
{
    // The store, its buffer and the extractor are saved as three separate snapshots, each of which
    // may be null on its own.
    auto record = KindRecord<P::ExtractorBuildingSaveModel>(*this);
    record.StorageComponent = SnapshotOf<P::StorageComponentSaveModel, Storage>(*this);
    record.StorageBufferComponent = SnapshotOf<P::StorageBufferSaveModel, StorageBuffer>(*this);
    record.ProductExtractorComponent = SnapshotOf<P::ProductExtractorComponentSaveModel, ProductExtractor>(*this);
    lists.ExtractorBuildings->push_back(P::Box<P::ExtractorBuildingSaveModel>(std::move(record)));
}

std::string ProductProcessorBuilding::AnalyticalType() const
{
    auto* d = dynamic_cast<const ProductProcessorBuildingDefinition*>(MapObjectDefinitionData());
    return ProducedWord("processor.", d ? d->ProducedProduct() : nullptr);
}

void ProductProcessorBuilding::SaveInto(P::BuildingSystemSaveModel& lists) const
{
    auto record = KindRecord<P::ProcessorBuildingSaveModel>(*this);
    record.ProductProcessorComponent = SnapshotOf<P::ProductProcessorComponentSaveModel, ProductProcessor>(*this);
    record.StorageComponent = SnapshotOf<P::StorageComponentSaveModel, Storage>(*this);
    lists.ProcessorBuildings->push_back(P::Box<P::ProcessorBuildingSaveModel>(std::move(record)));
}

} // namespace QMX::MapObjects
