// One map object composed new and from its records, through the save's encoding.

#include <gtest/gtest.h>

#include "core/shared/IdGenerator.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace motest {

// The base model holds the object's own part, and each component keeps its record in a box of its
// own. Compose reads these boxes without checking them, so a model passed to it has to have all
// four filled.
struct TestObjectSaveModel : QMX::Persistence::MapObjectSaveModel
{
    QMX::Persistence::Box<QMX::Persistence::StorageComponentSaveModel> StorageComponent;
    QMX::Persistence::Box<QMX::Persistence::StorageBufferSaveModel> Buffer;
    QMX::Persistence::Box<QMX::Persistence::StorageBufferUnloaderSaveModel> Unloader;
    QMX::Persistence::Box<QMX::Persistence::TargetableComponentSaveModel> TargetableComponent;
};

} // namespace motest

// Gives the names under which the members are encoded, and they need not match: SceneObjectName is
// stored as Name and Position as Pos. Renaming a member is harmless, whereas renaming a key
// changes the saved bytes. The specialisation has to come before the first use of the serializer
// with this type, as C++ requires.
template <>
inline constexpr auto QMX::Persistence::RecordKeys<motest::TestObjectSaveModel> = Keys(
    Key("Id", &motest::TestObjectSaveModel::Id), Key("Name", &motest::TestObjectSaveModel::SceneObjectName),
    Key("Pos", &motest::TestObjectSaveModel::Position), Key("Rotation", &motest::TestObjectSaveModel::Rotation),
    Key("Storage", &motest::TestObjectSaveModel::StorageComponent),
    Key("StorageBuffer", &motest::TestObjectSaveModel::Buffer), Key("Unloader", &motest::TestObjectSaveModel::Unloader),
    Key("Targetable", &motest::TestObjectSaveModel::TargetableComponent));

namespace {

using namespace QMX::MapObjects;
namespace P = QMX::Persistence;

// The asset name is the prefix of the object's name, giving TestBuilding_ plus the id. Two of the
// getters return references to members, so the definition has to outlive whoever holds on to them.
struct TestDefinition final : IMapObjectDefinition
{
    std::string Id = "TestBuilding";
    GameModelDefinition Model{"🏭"};
    const std::string& AssetName() const override { return Id; }
    std::string TranslatedName() const override { return "Test building"; }
    const GameModelDefinition& GameModel() const override { return Model; }
};

struct TestBuilding final : MapObject
{
    using MapObject::MapObject;
    std::string Icon() const override { return "🏭"; }
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return true; }
    std::string AnalyticalType() const override { return "test_building"; }

    // Collects the object's part first and then a snapshot from each component. The components are
    // used without a null check, so this works only on an object with all four, as Compose makes
    // it.
    motest::TestObjectSaveModel Save() const
    {
        motest::TestObjectSaveModel save;
        save.CopyMapObjectPart(SaveSceneObject());
        save.StorageComponent = P::Box<P::StorageComponentSaveModel>(GetComponent<Storage>()->GetSaveSnapshot());
        save.Buffer = P::Box<P::StorageBufferSaveModel>(GetComponent<StorageBuffer>()->GetSaveSnapshot());
        save.Unloader =
            P::Box<P::StorageBufferUnloaderSaveModel>(GetComponent<StorageBufferUnloader>()->GetSaveSnapshot());
        save.TargetableComponent =
            P::Box<P::TargetableComponentSaveModel>(GetComponent<RegionalTargetable>()->GetSaveSnapshot());
        return save;
    }
};

/// The factory's fixed order: map object, storage, buffer, unloader, targetable, each initialised at once.
struct Composer
{
    // The registries and the definition outlive the scene, as the game's services do.
    QMX::Core::MapObjectSystem<MapObject> registry;
    TestDefinition definition;
    engine::SignalBus bus;
    // The effect system's signal, which the buffers hear (`world` fakes the system), and the one they fire.
    bool signalsDeclared = (bus.Declare<QMX::Economy::OnEffectChangedSignal>(true),
                            bus.Declare<StorageBufferDepositSignal>(true), true);
    // Members are initialised in the order they are declared, so the bus exists and both signals
    // are declared before there is a scene that could use them.
    motest::World world;
    engine::SceneObject* parent = &world.Object("Buildings");

    // Null makes a new object; a record makes a loaded one. Both paths add the same components in
    // the same order and differ only in the Initialize overload, which is what lets the test
    // expect equal objects.
    TestBuilding& Compose(const motest::TestObjectSaveModel* saved)
    {
        // A new object gets a fresh 16-character id, a loaded one keeps its own. The components of
        // a new object all receive this same id, and those of a loaded one take it from their
        // records.
        const std::string id = saved ? *saved->Id : QMX::Core::IdGenerator::GenerateNewUniqueId(16);
        engine::SceneObject& object = parent->AddChild(definition.AssetName() + "_" + id);
        auto& building = object.AddComponent<TestBuilding>(registry, world.ids);
        if (saved)
            building.Initialize(*saved, definition);
        else
            building.Initialize(id, definition);
        auto& storage = object.AddComponent<Storage>(world.products, world.factory, world.ids);
        if (saved)
            storage.Initialize(*saved->StorageComponent);
        else
            storage.Initialize(id);
        // Comes after the storage because both overloads need it. The 50 is passed in when loading
        // too, so the caller has to supply the same figure both times.
        auto& buffer = object.AddComponent<StorageBuffer>(
            StorageBufferServices{&world.factory, &bus, &world.effects, &world.clock});
        if (saved)
            buffer.Initialize(storage, 50, *saved->Buffer);
        else
            buffer.Initialize(id, 50, storage);
        // Tied to the buffer on both paths, so the buffer must be initialised first.
        auto& unloader = object.AddComponent<StorageBufferUnloader>(world.clock, &world.effects, &bus);
        if (saved)
            unloader.Initialize(*saved->Unloader, buffer);
        else
            unloader.Initialize(id, buffer);
        auto& targetable = object.AddComponent<RegionalTargetable>(world.factory, nullptr, &bus);
        if (saved)
            targetable.Initialize(*saved->TargetableComponent);
        else
            targetable.Initialize(id);
        // Links between components are set by hand after either path, since an Initialize call
        // here is given only an id or a record.
        targetable.SetAttachedStorage(&storage);
        targetable.SetDepositDecider(&buffer);
        return building;
    }
};

// Each part gets a state that differs from a fresh one, so a field lost on the way would be
// noticed. The object then goes through bytes into a second composer and is saved again. Separate
// composers keep the two objects with one id out of each other's registries.
TEST(MapObjectComposition, NewAndLoadedObjectsEndIdenticalAndTheSaveKeepsItsBytes)
{
    Composer first;
    TestBuilding& built = first.Compose(nullptr);
    // Both fractions are exact in binary, so the exact comparison after loading is fair.
    built.Object().Transform().SetPosition({12.5f, -3.25f, 0});
    built.Object().Transform().SetLocalEulerAngles({0, 0, 30});
    built.GetComponent<RegionalTargetable>()->SetEntrancePosition({13, -3, 0});
    built.GetComponent<Storage>()->Deposit("A", 7);
    // Puts a reservation beside the stock, so the storage record carries both.
    built.GetComponent<Storage>()->LockProductReservation("A", 2);
    built.GetComponent<StorageBuffer>()->Deposit("B", 9);
    // Leaves the unloader partway, with 12.5 still on its accumulator, which must survive the
    // save.
    built.GetComponent<StorageBufferUnloader>()->Advance(12.5f);
    EXPECT_EQ(built.Object().Name(), "TestBuilding_" + built.Id());
    EXPECT_EQ(built.Id().size(), 16u);
    EXPECT_EQ(first.registry.GetMapObjectById(built.Id()), &built);
    EXPECT_EQ(&first.world.ids.GetIdentifiableById(built.Id()), &built);

    auto saved = built.Save();
    const auto bytes = P::SaveSerializer::Serialize(saved);
    auto decoded = P::SaveSerializer::Deserialize<motest::TestObjectSaveModel>(bytes);

    Composer second;
    TestBuilding& loaded = second.Compose(&decoded);
    EXPECT_EQ(loaded.Id(), built.Id());
    EXPECT_EQ(loaded.Object().Name(), built.Object().Name());
    EXPECT_EQ(loaded.Position(), built.Position());
    // The object was turned about z only, so x and y of the quaternion are zero and these two
    // parts describe the whole turn.
    EXPECT_EQ(loaded.Object().Transform().LocalRotation().z, built.Object().Transform().LocalRotation().z);
    EXPECT_EQ(loaded.Object().Transform().LocalRotation().w, built.Object().Transform().LocalRotation().w);
    EXPECT_EQ(loaded.GetComponent<Storage>()->AttachedObjectId(), built.Id());
    EXPECT_EQ(loaded.GetComponent<Storage>()->Id(), built.GetComponent<Storage>()->Id());
    EXPECT_EQ(loaded.GetComponent<StorageBuffer>()->AttachedToObjectId(), built.Id());
    EXPECT_EQ(loaded.GetComponent<StorageBufferUnloader>()->AttachedObjectId(), built.Id());
    EXPECT_EQ(loaded.GetComponent<RegionalTargetable>()->RelatedObjectId(), built.Id());
    EXPECT_EQ(loaded.GetComponent<StorageBufferUnloader>()->UnloadAccumulator(), 12.5f);
    // A component added on only one of the two paths would show up here.
    EXPECT_EQ(loaded.Object().ComponentCount(), built.Object().ComponentCount());
    EXPECT_EQ(second.registry.GetMapObjectById(built.Id()), &loaded);

    auto resaved = loaded.Save();
    // The broadest check: whatever the records hold must come out the same, including fields not
    // compared above.
    EXPECT_EQ(P::SaveSerializer::Serialize(resaved), bytes);

    // Destroying the object must take it out of both registries, so its id no longer leads to a
    // dead object. The Try lookup is used because a missing id is the expected answer and comes
    // back as null.
    loaded.Object().DestroyImmediate();
    EXPECT_EQ(second.registry.GetMapObjectById(built.Id()), nullptr);
    EXPECT_EQ(second.world.ids.TryGetIdentifiableById(built.Id()), nullptr);
}

// The geometry is filled in by scene updates and not by setting the position, so it is empty at
// first and lags behind a move until the next frame. Only x and y are kept: {4, 5, -1} becomes {4,
// 5}.
TEST(MapObjectComposition, GeometryFollowsTheFirstFrameAndLaterMoves)
{
    Composer c;
    TestBuilding& built = c.Compose(nullptr);
    EXPECT_FALSE(built.Geometry().has_value());
    built.Object().Transform().SetPosition({4, 5, -1});
    c.world.scenes.Update();
    ASSERT_TRUE(built.Geometry().has_value());
    EXPECT_EQ(*built.Geometry(), (engine::Vec2{4, 5}));
    // An update without a move must leave the value as it is.
    c.world.scenes.Update();
    EXPECT_EQ(*built.Geometry(), (engine::Vec2{4, 5}));
    built.Object().Transform().SetPosition({6, 5, -1});
    c.world.scenes.Update();
    EXPECT_EQ(*built.Geometry(), (engine::Vec2{6, 5}));
    // The text form uses a fixed prefix and not the asset name that the scene object carries.
    EXPECT_EQ(built.ToString(), "MapObject_" + built.Id());
    EXPECT_EQ(built.Name(), "Test building");
    // The targetable was never given this type; it matches the one the building on the same object
    // reports.
    EXPECT_EQ(built.GetComponent<RegionalTargetable>()->AnalyticalType(), "test_building");
}

} // namespace
