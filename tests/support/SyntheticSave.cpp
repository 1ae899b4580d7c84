/*
 * Builds a large late-game save in memory for use as test data. One seeded Generator is passed by
 * reference through the helpers, so each drawn value depends on the draws before it, and adding,
 * removing or reordering a draw changes the values that follow. Small helpers make products,
 * storages, work units and rewards, Systems assembles them into one region, and
 * BuildSyntheticLateGameSave joins the regions with the player-wide systems in a SaveModel that it
 * finally moves into the returned wrapper. Many list sizes come from SyntheticSaveShape, while
 * many optional parts and variants are picked by loop index and so do not depend on the seed.
 */
#include "support/SyntheticSave.hpp"

#include <random>
#include <string>

namespace QMX::Persistence {

namespace {

// The mt19937 sequence is fixed by the C++ standard, but the algorithms of the distributions are
// not. The same seed therefore repeats a save under one standard library and may give different
// numbers under another, so expected values should not be hard-coded across platforms.
class Generator
{
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    // Uses one engine draw per character, sixteen in total. Nothing checks for repeats; distinct
    // ids rest on the size of the range (62 to the power 16).
    std::string Id()
    {
        // sizeof counts the terminating null, so it is 63 here; subtracting one gives 62 and keeps
        // the index within 0 to 61. Without that a null character could land inside an id.
        static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::string id(16, ' ');
        for (char& c : id)
            c = Alphabet[random_() % (sizeof Alphabet - 1)];
        return id;
    }
    // Both ends are included, so Int(0, 3) has four outcomes. low must not exceed high. The
    // distribution is rebuilt on each call, leaving the engine as the sole state carried between
    // calls.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // The upper bound lies above the 32-bit limit of 4,294,967,295, so some amounts survive only
    // in 64-bit storage.
    std::int64_t Amount() { return std::uniform_int_distribution<std::int64_t>(0, 5'000'000'000LL)(random_); }
    // Unlike Int, the range is half open: low can occur, while high is nominally excluded.
    float Float(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    double Time() { return std::uniform_real_distribution<double>(0, 4'000'000)(random_); }
    // A braced list evaluates left to right, so the first coordinate is drawn before the second.
    // The third stays 0, which keeps generated positions in one plane.
    Vector3SaveModel Vector() { return {Float(-500, 500), Float(-500, 500), 0}; }
    QuaternionSaveModel Rotation() { return {0, 0, Float(-1, 1), Float(-1, 1)}; }
    DateTimeOffset Date()
    {
        // The second argument turns whole hours into a multiple of 60 between -480 and 480, which
        // fits in int16. A draw of -3, for example, passes -180.
        return DateTimeOffset::FromUnixSeconds(1'700'000'000 + Int(0, 40'000'000),
                                               static_cast<std::int16_t>(Int(-8, 8) * 60));
    }

private:
    std::mt19937 random_;
};

// Three places depend on this table: Product indexes it with 0 to 15, Systems takes the first six
// entries for resource patches, and the regional statistics loop over all of it. Changing its
// length means changing the bound in Product as well.
const char* const Products[] = {"beetroot", "sugar", "salt",     "wheat",  "flour", "yeast",     "dough", "cake",
                                "coal",     "soot",  "aluminum", "rubber", "tire",  "wheel_hub", "wheel", "car"};

// Passing false for withReservation sets the reservation to 0 and also skips its draw, so
// switching the flag at one call shifts the random values after it.
Box<ProductSaveModel> Product(Generator& g, bool withReservation = true)
{
    auto p = Box<ProductSaveModel>::Make();
    p->SchemaVersion = 1;
    p->ProductId = Products[g.Int(0, 15)];
    p->ProductAmount = g.Amount();
    p->LockedReservationAmount = withReservation ? g.Int(0, 300) : 0;
    // Can exceed 65,535, so the value does not always fit in 16 bits.
    p->LockedDeliveryAmount = g.Int(0, 70000);
    return p;
}

// Makes a storage tied to its owner by id, so the caller must have set the owner's id first.
// Products are drawn independently and may repeat, so stacks counts the calls to Set, not the
// number of distinct products.
Box<StorageComponentSaveModel> Storage(Generator& g, const std::string& owner, int stacks)
{
    auto s = Box<StorageComponentSaveModel>::Make();
    s->Id = g.Id();
    s->AttachedObjectId = owner;
    for (int i = 0; i < stacks; ++i) {
        auto p = Product(g);
        // The id is copied out before p is moved. Reading it through p in the same call as
        // std::move(p) would depend on the order in which the arguments are evaluated.
        const std::string id = *p->ProductId;
        s->ProductsStorage->Set(id, std::move(p));
    }
    return s;
}

// Same ownership and copy-before-move pattern as Storage, but with exactly one product.
Box<StorageBufferSaveModel> Buffer(Generator& g, const std::string& owner)
{
    auto b = Box<StorageBufferSaveModel>::Make();
    b->AttachedToObjectId = owner;
    auto p = Product(g);
    const std::string id = *p->ProductId;
    b->BufferedProducts->Set(id, std::move(p));
    return b;
}

Box<WorkUnitSaveModel> Work(Generator& g)
{
    auto w = Box<WorkUnitSaveModel>::Make();
    w->WorkDone = g.Float(0, 100);
    // The cast is unchecked, so the drawn range has to stay in step with the values of
    // ProgressionStatus.
    w->ProgressStatus = static_cast<ProgressionStatus>(g.Int(0, 2));
    w->LastWorkTickTime = g.Time();
    return w;
}

Box<TargetableComponentSaveModel> Targetable(Generator& g, const std::string& owner)
{
    auto t = Box<TargetableComponentSaveModel>::Make();
    t->RelatedObjectId = owner;
    t->EntrancePosX = g.Float(-500, 500);
    t->EntrancePosY = g.Float(-500, 500);
    return t;
}

// Fills the part shared by the building kinds; B must offer these fields under the same names.
// Callers add the components specific to a kind afterwards, using the id set here. The type string
// serves twice: "wholesaler" gives the scene name "wholesaler(Clone)" and the type id
// "wholesaler".
template <class B> Box<B> Building(Generator& g, std::int32_t regionId, const char* type)
{
    auto b = Box<B>::Make();
    b->RegionId = regionId;
    // Has to come before the upgrade and targetable components below, which store this id as their
    // link back to the building.
    b->Id = g.Id();
    b->SceneObjectName = std::string(type) + "(Clone)";
    b->Position = g.Vector();
    b->Rotation = g.Rotation();
    b->PurchasableComponent = Box<PurchasableComponentSaveModel>::Make();
    b->PurchasableComponent->PurchasableState = static_cast<PurchasableState>(g.Int(0, 3));
    b->PurchasableComponent->WorkUnit = Work(g);
    b->UpgradableComponent = Box<UpgradableComponentSaveModel>::Make();
    b->UpgradableComponent->Id = g.Id();
    b->UpgradableComponent->AttachedToObjectId = b->Id;
    b->UpgradableComponent->WorkUnit = Work(g);
    b->UpgradableComponent->UpgradeLevel = Box<LevelSaveModel>::Make();
    b->UpgradableComponent->UpgradeLevel->Level = g.Int(0, 20);
    b->TargetableComponent = Targetable(g, *b->Id);
    b->BuildingTypeId = type;
    b->CurrentState = BuildingState::Operating;
    return b;
}

// Makes a global effect lasting 3600, with a random property, value type and strength.
Box<EffectSaveModel> Effect(Generator& g)
{
    auto e = Box<EffectSaveModel>::Make();
    e->Id = g.Id();
    e->OwnerId = "";
    // Covers 2 to 51 inclusive through an unchecked cast; a change to the enum's values must be
    // matched here.
    e->ApplicableGameProperty = static_cast<ApplicableGameProperty>(g.Int(2, 51));
    e->EffectValueType = static_cast<EffectValueType>(g.Int(0, 1));
    e->EffectTargetType = EffectTargetType::Global;
    e->EffectValue = g.Float(0, 2);
    e->StartTime = g.Time();
    e->Duration = 3600;
    // About one effect in four gets an infinite end time, so code that stores these numbers has to
    // cope with infinity. The others end at start plus duration: a start of 1000 gives 4600.
    e->EndTime = g.Int(0, 3) == 0 ? std::numeric_limits<double>::infinity() : e->StartTime.Value + 3600;
    e->IsExpirable = true;
    return e;
}

// Declared ahead because Reward and Stash call each other.
Box<DropStashSaveModel> Stash(Generator& g, int depth);

// Maps kind to one of eight concrete reward types, with kind % 8 accepting larger non-negative
// values too. Kinds 0 and 6 contain a stash and pass depth + 1 to it, which is what lets the
// recursion end in Stash.
Union<RewardSaveBase> Reward(Generator& g, int kind, int depth)
{
    // Fills the fields common to the reward types through the base class reference. It must run
    // before r is moved into the union, and its two draws come before those specific to the type.
    // Kind 0 does not use it, since Stash sets its own id, amount and rarity.
    auto base = [&](RewardSaveBase& r) {
        r.SchemaVersion = 1;
        r.Id = g.Id();
        r.Amount = static_cast<float>(g.Int(1, 500));
        r.Rarity = Rarity::Rare;
    };
    switch (kind % 8) {
    case 0:
        return Union<RewardSaveBase>(Stash(g, depth + 1));
    case 1: {
        auto r = Box<CurrencyRewardSaveModel>::Make();
        base(*r);
        r->CurrencyType = CurrencyType::Medals;
        r->DepositReason = CurrencyDepositReason::ProductOrderClaimed;
        return Union<RewardSaveBase>(std::move(r));
    }
    case 2: {
        auto r = Box<EffectRewardSaveModel>::Make();
        base(*r);
        r->Effect = Effect(g);
        return Union<RewardSaveBase>(std::move(r));
    }
    case 3: {
        auto r = Box<ExperienceRewardSaveModel>::Make();
        base(*r);
        r->ReceiverId = g.Id();
        return Union<RewardSaveBase>(std::move(r));
    }
    case 4: {
        auto r = Box<PremiumCurrencyRewardSaveModel>::Make();
        base(*r);
        r->GrantReason = DiamondGrantReason::DailyBox;
        return Union<RewardSaveBase>(std::move(r));
    }
    case 5: {
        auto r = Box<PremiumItemRewardSaveModel>::Make();
        base(*r);
        r->Item = PremiumIds::Item::CarsSpeed;
        r->Duration = 86400;
        return Union<RewardSaveBase>(std::move(r));
    }
    case 6: {
        auto r = Box<DropStashPackageSaveModel>::Make();
        base(*r);
        // The list is optional and has to be created before push_back can reach it through the
        // arrow.
        r->DropStashes.emplace();
        r->DropStashes->push_back(Stash(g, depth + 1));
        return Union<RewardSaveBase>(std::move(r));
    }
    default: {
        auto r = Box<VehicleRewardSaveModel>::Make();
        base(*r);
        r->VehicleId = "van_t2";
        return Union<RewardSaveBase>(std::move(r));
    }
    }
}

// Below depth 2 a stash holds one reward of each kind from 1 to 7. Starting at depth 0, kind 6
// leads to a stash at depth 1, whose own kind 6 leads to one at depth 2, where filling stops. That
// makes three stashes and fourteen rewards per top-level call. Raising the limit adds another full
// level of seven.
Box<DropStashSaveModel> Stash(Generator& g, int depth)
{
    auto s = Box<DropStashSaveModel>::Make();
    s->SchemaVersion = 1;
    s->Id = g.Id();
    s->Amount = 1;
    s->Rarity = Rarity::Epic;
    // A coin flip picks which concrete type goes into the union, so here the variant does depend
    // on the seed.
    if (g.Int(0, 1) == 0) {
        auto data = Box<HardcodedDropStashDataSaveModel>::Make();
        data->StashType = DropStashType::GreaterProductOrderStash;
        s->StashDataSaveModel = Union<DropStashDataSaveModel>(std::move(data));
    } else {
        auto data = Box<PremiumDropStashDataSaveModel>::Make();
        data->Id = "premium_box_large";
        s->StashDataSaveModel = Union<DropStashDataSaveModel>(std::move(data));
    }
    // Created even at the depth limit, so the deepest stash has a list that is present but empty
    // rather than absent.
    s->Items.emplace();
    if (depth < 2)
        for (int kind = 1; kind < 8; ++kind)
            s->Items->push_back(Reward(g, kind, depth));
    // Mixes a string, an integer and a floating-point value in one list, so each element's type
    // has to be kept along with its value.
    s->OptionalDescriptionParams = std::vector<PlainValue>{std::string("Paris"), std::int64_t{3}, 2.5};
    return s;
}

// Returns a road movable for cars and an airborne one for planes. Both share the fields set by
// fill, while the region id is set on the road type alone, so regionId has no effect when car is
// false.
Union<MovableComponentSaveModel> Movable(Generator& g, bool car, std::int32_t regionId)
{
    auto fill = [&](MovableComponentSaveModel& m) {
        m.CurrentPosition = g.Vector();
        m.CurrentState = MovableState::Moving;
        m.AttachedVehicleTypeId = car ? "truck_t3" : "plane_t2";
        m.RouteSaveModel = Box<ProgressingRouteSaveModel>::Make();
        m.RouteSaveModel->Start = g.Vector();
        m.RouteSaveModel->End = g.Vector();
        m.RouteSaveModel->ProgressedDistanceKm = g.Float(0, 80);
    };
    if (car) {
        auto m = Box<RoadNetworkMovableSaveModel>::Make();
        fill(*m);
        m->RegionId = regionId;
        return Union<MovableComponentSaveModel>(std::move(m));
    }
    auto m = Box<ParabolicAirborneMovableSaveModel>::Make();
    fill(*m);
    return Union<MovableComponentSaveModel>(std::move(m));
}

// Creates count vehicles; every fourth one is a plain vehicle and the rest are transporters. With
// count 8, indexes 3 and 7 are plain and six are transporters; a count below 4 gives no plain
// vehicle.
Box<VehicleSystemSaveModel> Vehicles(Generator& g, int count, std::int32_t regionId, bool cars)
{
    auto system = Box<VehicleSystemSaveModel>::Make();
    for (int i = 0; i < count; ++i) {
        if (i % 4 == 3) {
            auto v = Box<VehicleSaveModel>::Make();
            v->Id = g.Id();
            v->SceneObjectName = "AmbientVehicle";
            v->Position = g.Vector();
            v->VehicleTypeId = "minivan_t1";
            v->VehicleType = cars ? VehicleType::Car : VehicleType::Plane;
            v->WorldPresenceState = WorldPresenceState::InTheGameWorld;
            v->MovableSaveModel = Movable(g, cars, regionId);
            v->LastMovementUpdateTickTime = g.Time();
            // Both vehicle types go into the same list through a union over their common
            // interface, so readers must tell them apart by concrete type.
            system->Vehicles->push_back(Union<IMapObjectSaveModel>(std::move(v)));
            continue;
        }
        auto t = Box<TransporterVehicleSaveModel>::Make();
        t->Id = g.Id();
        t->SceneObjectName = cars ? "Truck(Clone)" : "Plane(Clone)";
        t->Position = g.Vector();
        t->Rotation = g.Rotation();
        t->CurrentState = static_cast<TransporterState>(g.Int(0, 6));
        t->PurchasableComponent = Box<PurchasableComponentSaveModel>::Make();
        t->PurchasableComponent->PurchasableState = PurchasableState(2);
        t->StorageSaveModel = Storage(g, *t->Id, 1);
        // Cycles through 0, 0.5, 1, 1.5 and 2 by index, without using a draw.
        t->DriveOutDelay = 0.5f * static_cast<float>(i % 5);
        t->DriveOutAccumulator = g.Float(0, 1);
        // Even indexes get a mission id and odd ones keep the default. The id is freshly drawn,
        // not taken from the transport missions built later, so it cannot be used to look one up.
        if (i % 2 == 0) t->CurrentMissionId = g.Id();
        t->ReservedPickupAmount = g.Int(0, 200);
        t->VehicleTypeId = cars ? "truck_t3" : "plane_t2";
        t->VehicleType = cars ? VehicleType::Car : VehicleType::Plane;
        t->WorldPresenceState = WorldPresenceState::InTheGameWorld;
        t->MovableSaveModel = Movable(g, cars, regionId);
        t->LastMovementUpdateTickTime = g.Time();
        system->Vehicles->push_back(Union<IMapObjectSaveModel>(std::move(t)));
    }
    return system;
}

// Builds the contents of one region: buildings, resources, cities with their orders, road vehicles
// and fortune tellers. Each pass of the first loop adds one building to each of six lists, so
// BuildingsPerKind = 4 gives 24 buildings.
Box<RegionalSystemsSaveModel> Systems(Generator& g, const SyntheticSaveShape& shape, std::int32_t regionId)
{
    auto systems = Box<RegionalSystemsSaveModel>::Make();
    auto& buildings = systems->Buildings.Emplace();
    for (int i = 0; i < shape.BuildingsPerKind; ++i) {
        auto station = Building<FuelStationBuildingSaveModel>(g, regionId, "fuel_station");
        station->RadialSpeedBooster = Box<RadialSpeedBoosterSaveModel>::Make();
        station->RadialSpeedBooster->Id = g.Id();
        station->RadialSpeedBooster->AttachedToObjectId = station->Id;
        buildings.FuelStationBuildings->push_back(std::move(station));

        auto processor = Building<ProcessorBuildingSaveModel>(g, regionId, "sugar_factory");
        // This reference points into the processor's component, so it is filled in completely
        // before the processor is moved into the list.
        auto& component = processor->ProductProcessorComponent.Emplace();
        component.SchemaVersion = 1;
        component.Id = g.Id();
        component.AttachedToObjectId = processor->Id;
        component.QueueSaveModel = Box<ProductProcessorProductionQueueSaveModel>::Make();
        component.QueueSaveModel->QueuedJobCount = g.Int(0, 8);
        component.QueueSaveModel->AdditionalSlots = g.Int(0, 3);
        component.WorkUnit = Work(g);
        component.CurrentProcessorState = ProductProcessorState(1);
        processor->StorageComponent = Storage(g, *processor->Id, 3);
        buildings.ProcessorBuildings->push_back(std::move(processor));

        auto extractor = Building<ExtractorBuildingSaveModel>(g, regionId, "beetroot_farm");
        extractor->StorageComponent = Storage(g, *extractor->Id, 1);
        extractor->StorageBufferComponent = Buffer(g, *extractor->Id);
        auto& ex = extractor->ProductExtractorComponent.Emplace();
        ex.Id = g.Id();
        ex.AttachedToObjectId = extractor->Id;
        ex.TurnOnSwitch = true;
        ex.ProductionLeftOver = g.Float(0, 1);
        // Only extractors at even indexes receive a work unit, so both the present and the default
        // case occur once there are two or more.
        if (i % 2 == 0) ex.WorkUnit = Work(g);
        buildings.ExtractorBuildings->push_back(std::move(extractor));

        buildings.RegionAccessBuildings->push_back(
            Building<RegionAccessBuildingSaveModel>(g, regionId, "hq_secondary"));

        auto wholesaler = Building<WholesalerBuildingSaveModel>(g, regionId, "wholesaler");
        auto& seller = wholesaler->ProductSellerComponent.Emplace();
        seller.SaleSlots.emplace();
        // The loop index doubles as the slot state, giving each seller states 0, 1 and 2. Only the
        // slot in state 2 carries a sale, so the check below must change along with the state
        // numbering.
        for (int s = 0; s < 3; ++s) {
            auto slot = Box<ProductSaleSlotSaveModel>::Make();
            slot->SlotState = ProductSaleSlotState(s);
            if (s == 2) {
                slot->ProductSale = Box<ProductSaleSaveModel>::Make();
                slot->ProductSale->Product = Product(g);
                slot->ProductSale->SaleProgressedTime = g.Time();
                slot->ProductSale->LastUpdateTickTime = g.Time();
            }
            seller.SaleSlots->push_back(std::move(slot));
        }
        buildings.WholesalerBuildings->push_back(std::move(wholesaler));

        buildings.TradeCenterBuildings->push_back(Building<BuildingSaveModel>(g, regionId, "trade_center"));
    }

    auto& resources = systems->ResourceSystem.Emplace();
    for (int i = 0; i < 6; ++i) {
        auto patch = Box<ResourcePatchSaveModel>::Make();
        patch->ReservationId = "res_" + std::to_string(i);
        // Takes products in table order, beetroot to yeast, so every region has the same six
        // patches.
        patch->ExtractedProductId = Products[i];
        resources.Resources->push_back(std::move(patch));
    }

    auto& cities = systems->Cities.Emplace();
    auto& orders = systems->ProductOrders.Emplace();
    for (int c = 0; c < shape.Cities; ++c) {
        auto city = Box<CitySaveModel>::Make();
        city->RegionId = regionId;
        city->Id = g.Id();
        city->SceneObjectName = "City(Clone)";
        city->Position = g.Vector();
        city->Rotation = g.Rotation();
        city->Name = "City " + std::to_string(regionId) + "-" + std::to_string(c);
        // Starts at 3,000,000,000, above the signed 32-bit maximum of 2,147,483,647, so the value
        // needs a wider type.
        city->CityPropId = 3'000'000'000LL + g.Int(0, 1000000);
        city->StorageComponent = Storage(g, *city->Id, 2);
        city->TargetableComponent = Targetable(g, *city->Id);
        // Orders go into the region's own list and refer to the city by id. The city is therefore
        // moved into its list only after this loop has finished reading city->Id.
        for (int o = 0; o < shape.OrdersPerCity; ++o) {
            auto order = Box<ProductOrderSaveModel>::Make();
            order->RelatedMapObjectId = city->Id;
            order->OrderPower = g.Int(1, 300);
            // Cycles through 100, 200, 300 and 400; order 5, for example, gets 100 * (1 + 1) =
            // 200.
            order->ProductOrderCategory = static_cast<ProductOrderCategory>(100 * (1 + o % 4));
            auto& reward = order->RewardPackage.Emplace();
            reward.StandardCurrencyReward = Box<CurrencyRewardSaveModel>::Make();
            reward.StandardCurrencyReward->SchemaVersion = 1;
            reward.StandardCurrencyReward->Id = g.Id();
            reward.StandardCurrencyReward->Amount = static_cast<float>(g.Int(100, 90000));
            reward.StandardCurrencyReward->Rarity = Rarity::Common;
            reward.StashMigrationFlag = true;
            // Even-numbered orders carry a stash package. It starts at depth 1, so its stash has
            // seven rewards and the one nested inside has an empty list.
            if (o % 2 == 0) {
                reward.DropStashRewardPackage = Box<DropStashPackageSaveModel>::Make();
                reward.DropStashRewardPackage->SchemaVersion = 1;
                reward.DropStashRewardPackage->DropStashes.emplace();
                reward.DropStashRewardPackage->DropStashes->push_back(Stash(g, 1));
            }
            reward.ExperienceReward = Box<ExperienceRewardSaveModel>::Make();
            reward.ExperienceReward->SchemaVersion = 1;
            reward.ExperienceReward->Amount = static_cast<float>(g.Int(10, 900));
            for (int p = 0; p < 2; ++p) {
                // The needed products and the original needs are drawn separately, so the two
                // lists need not name the same products or amounts.
                order->NeededProducts->push_back(Product(g, false));
                order->OriginalNeeds->push_back(Product(g, false));
            }
            orders.ProductOrders->push_back(std::move(order));
        }
        cities.Cities->push_back(std::move(city));
    }
    orders.OrdersClaimed = g.Int(0, 5000);
    // Key 300 is set before key 100, so insertion order differs from numeric order. Swapping the
    // lines would also lose that property.
    orders.LastOrderSpawnTime->Set(ProductOrderCategory(300), 120.5);
    orders.LastOrderSpawnTime->Set(ProductOrderCategory(100), g.Time());

    systems->VehicleSystem = Vehicles(g, shape.VehiclesPerRegion, regionId, true);
    auto& tellers = systems->FortuneTellerSystem.Emplace();
    for (int i = 0; i < shape.FortuneTellersPerRegion; ++i) {
        auto teller = Box<FortuneTellerObjectSaveModel>::Make();
        teller->Position = g.Vector();
        teller->EulerRotation = Vector3SaveModel(0, 0, g.Float(0, 360));
        tellers.SpawnedFortuneTellers->push_back(std::move(teller));
    }
    tellers.NextSpawnInterval = 900;
    tellers.SpawnAccumulator = g.Time();
    systems->VehicleExtrasSystem = Box<VehicleExtrasSystemSaveModel>::Make();
    systems->VehicleExtrasSystem->LastExtraSpawnTime = g.Time();
    return systems;
}

} // namespace

// Creates the whole save from the seed and counts in shape. A count of zero just leaves its list
// empty. Regions must stay at or below 1426, because the loop reaches Regions + 2 and the padded
// region id has room for four digits.
SaveWrapper BuildSyntheticLateGameSave(const SyntheticSaveShape& shape)
{
    Generator g(shape.Seed);
    SaveWrapper save;
    // Points into save and is read again further down, where the model's server time is copied
    // from the metadata so that the two agree.
    auto& meta = save.MetaData.Emplace();
    meta.GameDataVersion = SaveMetaData::CurrentGameDataVersion;
    meta.Revision = 48213;
    meta.GameId = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b";
    meta.OwnerId = "5A1B2C3D4E5F6071";
    meta.AppVersionCode = "001342";
    meta.AppVersionName = "1.34.2";
    meta.LastPlayedServerUtc = DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0);

    auto model = Box<SaveModel>::Make();
    // Refers to the object owned by model. Some members, such as TutorialSystem and CameraState,
    // are written without being created here, so this relies on a new SaveModel already containing
    // them; others are first set up with Make or Emplace.
    SaveModel& m = *model;
    m.PlayerExperience = Box<ExperienceLevelSaveModel>::Make();
    m.PlayerExperience->CurrentExperience = 123456;
    m.PlayerExperience->Level = 9;

    m.TutorialSystem->SchemaVersion = 1;
    m.TutorialSystem->FinishedTutorials = std::vector<NullableString>{"IntroTutorial", "ProductOrdersTutorial"};

    // Player-wide vehicles are planes under region 0, half as many as each region's road vehicles.
    // Integer division rounds down, so 5 gives 2 and 1 gives none.
    m.VehicleSystem = Vehicles(g, shape.VehiclesPerRegion / 2, 0, false);

    for (int r = 1; r <= shape.Regions; ++r)
        m.ProgressSystem->UnlockSets->push_back(
            Box<UnlockCollection>(UnlockCollection(r, {ProgressUnlockType::T1Cars, ProgressUnlockType::FuelStations})));
    // Region 0 is added last, so the list is not sorted by region.
    m.ProgressSystem->UnlockSets->push_back(
        Box<UnlockCollection>(UnlockCollection(0, {ProgressUnlockType::GameStarted, ProgressUnlockType::T1Buildings})));

    // Starts at 0, so there is one more currency set than there are built regions.
    for (int r = 0; r <= shape.Regions; ++r) {
        OrderedMap<std::int32_t, double> balances;
        balances.Set(0, g.Time() * 1000);
        balances.Set(100, g.Time());
        m.CurrencySystem->CurrencySets->push_back(Box<CurrencyCollection>(CurrencyCollection(r, balances)));
    }

    m.Time = Box<TimeModel>::Make();
    m.Time->RealTime = 3'456'789.25;
    m.Time->PlayTime = 1'234'567.5;
    m.Time->LastUpdatedServerUTC = meta.LastPlayedServerUtc;

    auto& world = m.World.Emplace();
    world.MapViewState = MapViewState::Local;
    world.StrategicRegions.emplace();
    // Adds two regions beyond the built ones. With Regions = 3, region 1 is playable, 2 and 3 are
    // frozen, 4 is being opened and 5 is inactive. Region ids are r * 7, so they run 7, 14, 21 and
    // not consecutively.
    for (int r = 1; r <= shape.Regions + 2; ++r) {
        auto region = Box<StrategicRegionSaveModel>::Make(r * 7, std::optional<std::int32_t>(r - 1));
        // Pads the number to four digits, so r = 2 gives "0014". A five-digit number would make
        // the unsigned subtraction wrap round and the string constructor throw. The id is set
        // first because the storages and buffers below use it as owner.
        region->Id = std::string(4 - std::to_string(r * 7).size(), '0') + std::to_string(r * 7);
        region->MainRegionAccessBuildingId = g.Id();
        const bool built = r <= shape.Regions;
        region->RegionState = built ? (r == 1 ? RegionState::Playable : RegionState::Frozen)
                                    : (r == shape.Regions + 1 ? RegionState::InOpeningProcess : RegionState::Inactive);
        // Built regions and the one being opened get level data and storage; the inactive region
        // keeps its defaults for these.
        if (r <= shape.Regions + 1) {
            region->LevelData = Box<TieredExperienceLevelSaveModel>::Make();
            region->LevelData->LevelTier = r % 3;
            region->LevelData->CurrentExperience = g.Amount();
            region->LevelData->Level = g.Int(1, 30);
            region->RegionActivationOrderIndex = r - 1;
            region->RegionStorage = Storage(g, *region->Id, 4);
            region->ProductExtractor = Box<ProductExtractorComponentSaveModel>::Make();
            region->ProductExtractor->Id = g.Id();
            region->GlobalStorageBuffer = Buffer(g, *region->Id);
        }
        // Every built region gets a full snapshot, including region 1, although its state is
        // Playable and not Frozen. The region being opened gets a product needed to unlock it
        // instead.
        if (built) {
            auto snapshot = Box<RegionSaveModel>::Make(r * 7);
            snapshot->RegionalSystemsSaveModel = Systems(g, shape, r * 7);
            snapshot->LocalRegionStorageBuffer = Buffer(g, *region->Id);
            snapshot->LocalStorageBufferUnloader = Box<StorageBufferUnloaderSaveModel>::Make();
            snapshot->LocalStorageBufferUnloader->UnloadAccumulator = g.Float(0, 1);
            region->FrozenRegionSaveModel = Box<FrozenRegionSaveModel>::Make(g.Date(), std::move(snapshot));
        } else if (r == shape.Regions + 1) {
            region->ProductsNeededToUnlock.emplace();
            region->ProductsNeededToUnlock->push_back(Product(g, false));
        }
        world.StrategicRegions->Set(r * 7, std::move(region));
    }

    auto& camera = *m.CameraState;
    camera.GlobalCameraSnapshotSaveModel->ZoomFactor = 2;
    for (int r = 1; r <= shape.Regions; ++r) {
        auto snap = Box<CameraSnapshotSaveModel>::Make();
        snap->PositionX = g.Float(-100, 100);
        snap->PositionY = g.Float(-100, 100);
        snap->ZoomFactor = 1.5;
        // Uses the same r * 7 keys as the strategic regions; the two must change together or the
        // snapshots no longer match a region.
        camera.RegionCameraSnapshotsSaveModel->Set(r * 7, std::move(snap));
    }

    m.ResourceSystem = Box<ResourceSystemSaveModel>::Make();
    m.RegionUnlockProgressSaveModel = Box<RegionUnlockProgressSaveModel>::Make();
    m.RegionUnlockProgressSaveModel->LastUnlockedRegionIndex = shape.Regions;
    m.ProductOrderRerollSystemSaveModel = Box<ProductOrderRerollSystemSaveModel>::Make();
    m.ProductOrderRerollSystemSaveModel->LastRerollTime = g.Time();

    m.EffectSystemSaveModel->Effects.emplace();
    for (int i = 0; i < shape.Effects; ++i)
        m.EffectSystemSaveModel->Effects->push_back(Effect(g));

    m.DropStashSystemSaveModel = Box<DropStashSystemSaveModel>::Make();
    m.DropStashSystemSaveModel->DropStashes.emplace();
    for (int i = 0; i < 4; ++i)
        m.DropStashSystemSaveModel->DropStashes->push_back(Stash(g, 0));

    m.UtilityCurrencyDropProgressSystem = Box<UtilityCurrencyDropProgressSaveModel>::Make();
    m.UtilityCurrencyDropProgressSystem->UtilityCurrencyDropProgress = 0.75f;
    m.UtilityCurrencyDropRandomizerSystem = Box<UtilityCurrencyDropRandomizerSaveModel>::Make();
    m.UtilityCurrencyDropRandomizerSystem->UtilityCurrencyDropWeightsSeed = -123456;
    m.UtilityCurrencyDropRandomizerSystem->LastWeightsChangeTime = g.Time();

    auto& stats = m.Stats.Emplace();
    stats.Global->Currencies->LogReceive(CurrencyType::Money, 1e9);
    stats.Global->Currencies->LogSpend(CurrencyType::Money, 9e8);
    stats.Global->Premium->DiamondsReceived = 4200;
    stats.Global->Launches = 311;
    for (int r = 1; r <= shape.Regions; ++r) {
        auto regional = Box<RegionalStatsSaveModel>::Make();
        regional->Currencies->LogReceive(CurrencyType::Medals, g.Time());
        regional->Orders->ClaimedOrdersCountTotal = g.Int(0, 900);
        regional->Orders->ClaimedOrderByCategory->Set(ProductOrderCategory(200), 17);
        regional->Leveling->TotalXP = g.Time();
        regional->Minigame->FortuneTeller->CardFlips = 12;
        regional->Minigame->Resources->ResourcesCollected = 55.5f;
        // Too large for 32 bits, like many of the generated product amounts.
        regional->Minigame->Warehouse->ResourcesMoved = 9'000'000'000LL;
        for (const char* product : Products)
            (*regional->Products)[product].ProducedAmount = g.Amount();
        (*regional->Vehicles)["truck_t3"].Purchased = 4;
        stats.Regional->Set(r * 7, std::move(regional));
    }

    m.PremiumTimingsSaveModel = Box<PremiumTimingsSaveModel>::Make();
    m.PremiumTimingsSaveModel->PremiumVehicleBoostFeatures = Box<PremiumVehicleBoostFeaturesSaveModel>::Make();
    m.PremiumTimingsSaveModel->PremiumVehicleBoostFeatures->VehicleBoostButtonExpirationTimeUtc = g.Date();

    auto& purchases = m.PurchaseHistory.Emplace();
    purchases.Records.emplace();
    // Every third record, starting with the first, is marked "RM" and the rest "DI"; five
    // purchases give RM, DI, DI, RM, DI.
    for (int i = 0; i < shape.Purchases; ++i)
        purchases.Records->push_back(
            Box<PurchaseRecord>(PurchaseRecord("qmx.shop.pack." + std::to_string(i), g.Date(),
                                               static_cast<std::uint32_t>(g.Int(0, 70000)), i % 3 == 0 ? "RM" : "DI")));

    auto& offers = m.PremiumSpecialOfferHistory.Emplace();
    offers.SchemaVersion = 1;
    // The two reveals cover both forms of the optional arguments: this one leaves out the date and
    // the extras, the next supplies both.
    offers.StoreReveal(PremiumSpecialOfferHistorySaveModel::StarterOfferId, SpecialOfferGroup::PlayerPoke, g.Date(),
                       g.Date(), std::nullopt, nullptr, g.Date());
    offers.StoreReveal("qmx.shop.special.vehicles", SpecialOfferGroup::VehiclePacks, g.Date(), g.Date(), g.Date(),
                       Box<PremiumSpecialOfferReveal::HotExtras>::Make(50, "LowDiamonds"), g.Date());

    auto& transport = m.TransportManager.Emplace();
    transport.TransportMissions.emplace();
    for (int i = 0; i < shape.Missions; ++i) {
        auto mission = Box<TransportMissionSaveModel>::Make();
        // Matches the id of the first strategic region, 1 * 7. The place and vehicle ids below are
        // fresh draws and do not refer to generated buildings or vehicles.
        mission->RegionId = 7;
        mission->MissionId = g.Id();
        // An empty vector is assigned so that push_back has a list to work on. ProductsDelivered
        // below gets one too but stays empty, which differs from having no list.
        mission->ProductsToTransport = std::vector<Box<ProductSaveModel>>{};
        mission->ProductsToTransport->push_back(Product(g, false));
        mission->ReservedProductsAmount = g.Int(0, 300);
        mission->InTransportProductsAmount = 2.5f;
        mission->ProductsDelivered = std::vector<Box<ProductSaveModel>>{};
        mission->VehiclesOnMission = std::vector<NullableString>{g.Id(), g.Id()};
        mission->PickPlaceId = g.Id();
        mission->DropPlaceId = g.Id();
        mission->OwnerId = mission->PickPlaceId;
        mission->MissionStatus = MissionStatus::Ongoing;
        mission->TapBoostCount = g.Int(0, 40);
        transport.TransportMissions->push_back(std::move(mission));
    }

    auto& daily = m.DailyBoxes.Emplace();
    daily.LastTickTime = g.Time();
    daily.TimeToNextReset = 4000;
    daily.BoxClaims.emplace();
    daily.BoxClaims->Set("FreeBox", true);
    daily.BoxClaims->Set("AdBox", false);
    daily.BoxClaims->Set("PremiumBox", false);

    auto& waiting = m.RegionalRewardWaitingRoomSaveModel.Emplace();
    waiting.Rewards.emplace();
    // Runs through each branch of Reward once, so all eight concrete types are present whatever
    // the shape. At depth 1, the stashes made for kinds 0 and 6 sit at the limit and have no
    // items.
    for (int kind = 0; kind < 8; ++kind)
        waiting.Rewards->push_back(Reward(g, kind, 1));
    waiting.VisitedItems.emplace();
    waiting.VisitedItems->Set(g.Id(), true);

    m.NotificationSystem->StoredNotifications.emplace();
    for (int i = 0; i < shape.Notifications; ++i) {
        auto n = Box<StoredNotification>::Make();
        n->UniqueId = "delivery_" + std::to_string(i);
        n->PerUniquePriority = 70000;
        n->TemplateId = "delivery_completed";
        // Spreads notifications over groups 0, 1 and 2, while the priority below rises with the
        // index, so no two in a group share one.
        n->ExclusionGroup = i % 3;
        n->GroupPriority = i;
        n->ScheduleTimeLocal = g.Date();
        n->DisplayTimeLocal = g.Date();
        m.NotificationSystem->StoredNotifications->push_back(std::move(n));
    }

    auto& guidance = m.PlayerGuidanceSystemSaveModel.Emplace();
    guidance.ActiveTasks.emplace();
    for (int i = 0; i < 3; ++i) {
        auto task = Box<GuideTaskSaveModel>::Make();
        // Gives task ids 60, 61 and 62 by unchecked cast, so renumbering TaskId would change which
        // tasks are active.
        task->TaskId = static_cast<TaskId>(60 + i);
        task->StepsComplete = i;
        guidance.ActiveTasks->push_back(std::move(task));
    }
    guidance.CompletedTasks = std::vector<TaskId>{TaskId::ProduceSalt, TaskId::RepeatableProduceEdibleCapsules};

    m.TestField = "late-game";
    // Ownership leaves model here, so everything written through m has to be done before this
    // line.
    save.GameData = Union<ISaveModel>(std::move(model));
    return save;
}

} // namespace QMX::Persistence
