// A building's props: the parts shown by level, the ground plate's look and size and its fault without a
// collider, the mesh variants, and the designers' props file checked against the definitions.

#include "mapobjects/buildings/BuildingProps.hpp"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/Fireworks.hpp"

namespace {

using namespace QMX::MapObjects;

// A scene for one test. The manager is declared before the reference that it initializes, and the
// scene is unloaded in the destructor while the manager still exists.
struct Stage
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    ~Stage() { scenes.UnloadAll(); }
};

TEST(DynamicModelActivator, EntriesComeWithTheirLevels)
{
    Stage stage;
    engine::SceneObject& model = stage.scene.CreateObject("Model");
    auto& activator = model.AddComponent<DynamicModelActivator>();
    // With two levels per unlock, entry i shows from level 2 * i: Base from 0, Shed from 2, Silo
    // from 4. An odd level adds nothing.
    activator.levelsPerUnlock = 2;
    std::vector<engine::SceneObject*> entries;
    for (const char* name : {"Base", "Shed", "Silo"}) {
        entries.push_back(&model.AddChild(name));
        activator.activationOrder.emplace_back(entries.back());
    }
    struct Case
    {
        int level;
        std::vector<bool> active;
    } const cases[] = {{0, {true, false, false}}, {1, {true, false, false}}, {2, {true, true, false}},
                       {3, {true, true, false}}, {4, {true, true, true}}, {1, {true, false, false}}};
    // The same activator runs through the cases in order, so the last one, from level 4 back to 1,
    // shows that entries are hidden again and not just added.
    for (const Case& c : cases) {
        activator.ApplyLevel(c.level);
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->ActiveSelf(), c.active[i]) << "level " << c.level << " entry " << i;
    }
}

TEST(DynamicModelActivator, WithoutALevelSourceItWarnsExceptUnderThePreview)
{
    for (const char* parent : {"Building", DynamicModelActivator::PreviewParentName}) {
        // Opened anew in each round, so a warning from the first parent cannot be mistaken for one
        // from the second.
        engine::ScopedMemorySink log(engine::LogLevel::Warning);
        Stage stage;
        engine::SceneObject& model = stage.scene.CreateObject(parent).AddChild("Model");
        engine::SceneObject& shed = model.AddChild("Shed");
        // Switched off beforehand, so that an activator applying some level without a source would
        // be noticed.
        shed.SetActive(false);
        auto& activator = model.AddComponent<DynamicModelActivator>();
        activator.activationOrder.emplace_back(&shed);
        stage.scenes.Update();
        EXPECT_EQ(log->Contains("Cannot find level data source"), std::string(parent) == "Building") << parent;
        EXPECT_FALSE(shed.ActiveSelf()) << "entries keep their template state";
        EXPECT_EQ(activator.LevelSource(), nullptr);
    }
}

TEST(BuildingGround, ThePlateTakesItsGroundsLookAndTheBasesSize)
{
    // The look expected for a ground type. The value cast from 42 stands for a type without a look
    // of its own: it gets the same grey as concrete, but a margin of 0.3.
    struct Case
    {
        GroundType type;
        engine::Color colour;
        float margin;
    } const cases[] = {{GroundType::Concrete, {0.5f, 0.5f, 0.5f, 1}, 0.2f},
                       {GroundType::Asphalt, {0.24f, 0.168f, 0.18f, 1}, 0.1f},
                       {GroundType::SaltSoil, {0.745f, 0.612f, 0.365f, 1}, 0.4f},
                       {static_cast<GroundType>(42), {0.5f, 0.5f, 0.5f, 1}, 0.3f}};
    for (const Case& c : cases) {
        Stage stage;
        engine::SceneObject& model = stage.scene.CreateObject("GameModel");
        engine::SceneObject& base = model.AddChild(BuildingGround::BaseName);
        // The plate's expected scale comes from this size: 10 / 10 = 1 along x and 8 / 10 = 0.8
        // along z, with a fixed 0.1 along y.
        base.Transform().SetLocalScale({10, 8, 1});
        base.AddComponent<engine::BoxCollider2D>();
        engine::SceneObject& lot = model.AddChild("BuildingGround");
        engine::SceneObject& plate = lot.AddChild("Plate");
        plate.AddComponent<engine::MeshFilter>();
        // Kept to compare addresses later. The ground must write its colour and margin to a copy,
        // or other users of the shared material would change too.
        auto& shared = *(plate.AddComponent<engine::MeshRenderer>().SharedMaterial = std::make_shared<engine::Material>());
        auto& ground = lot.AddComponent<BuildingGround>();
        ground.groundType = c.type;
        // The ground sets up its plate during this update, so the type and the base's collider
        // must be in place before it.
        stage.scenes.Update();
        ASSERT_NE(ground.GroundRenderer(), nullptr);
        const engine::Material& own = *ground.GroundRenderer()->SharedMaterial;
        EXPECT_NE(&own, &shared) << "its own copy";
        EXPECT_EQ(own.MainColor, c.colour) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(own.GetFloat("Margin"), c.margin);
        EXPECT_EQ(plate.Transform().LocalScale(), (engine::Vec3{1, 0.1f, 0.8f}));
        EXPECT_NE(plate.GetComponent<engine::MeshFilter>()->Mesh, nullptr) << "the plate draws its margin";
    }
    // The second half has no base beside the ground and hence no collider to measure. The error is
    // logged and the plate keeps its scale, for which (3, 3, 3) is a value the sizing above would
    // not give.
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    Stage stage;
    engine::SceneObject& lot = stage.scene.CreateObject("GameModel").AddChild("BuildingGround");
    engine::SceneObject& plate = lot.AddChild("Plate");
    plate.AddComponent<engine::MeshRenderer>();
    plate.Transform().SetLocalScale({3, 3, 3});
    lot.AddComponent<BuildingGround>();
    stage.scenes.Update();
    EXPECT_TRUE(log->Contains("No collider!"));
    EXPECT_EQ(plate.Transform().LocalScale(), (engine::Vec3{3, 3, 3})) << "the scale stays";
}

TEST(MeshRandomizer, PicksOneOfItsMeshes)
{
    std::vector<std::shared_ptr<engine::Mesh>> meshes{std::make_shared<engine::Mesh>(),
                                                      std::make_shared<engine::Mesh>()};
    std::set<const engine::Mesh*> picked;
    // A new part is built in each round, because the choice is made when the component starts. If
    // both meshes are equally likely, 40 rounds miss one of them with a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        Stage stage;
        engine::SceneObject& part = stage.scene.CreateObject("Part");
        auto& filter = part.AddComponent<engine::MeshFilter>();
        part.AddComponent<MeshRandomizer>().meshes = meshes;
        stage.scenes.Update();
        picked.insert(filter.Mesh.get());
    }
    EXPECT_EQ(picked, (std::set<const engine::Mesh*>{meshes[0].get(), meshes[1].get()}));
}

TEST(MapPropsAssets, TheDesignersFilesLoadAndTheirErrorsNameTheField)
{
    // Reads the assets from the source tree, so a mistake in the designers' files fails this test.
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    const ProductionDefinitions definitions(store, l10n);
    // The library learns through these two callbacks which ids exist, so it can reject an entry
    // for an unknown building or vehicle.
    auto isBuilding = [&](const std::string& id) { return definitions.Buildings().Find(id) != nullptr; };
    auto isVehicle = [&](const std::string& id) { return definitions.Vehicles().Find(id) != nullptr; };
    const MapPropsLibrary props =
        MapPropsLibrary::FromJson(store.ReadText(MapPropsLibrary::Path), MapPropsLibrary::Path, isBuilding, isVehicle);
    EXPECT_EQ(props.GroundOf("BeetrootExtractor"), GroundType::Soil);
    EXPECT_EQ(props.GroundOf("FlourProcessingBuilding"), GroundType::Concrete) << "the default";
    EXPECT_TRUE(props.Vehicles.Trailers.contains("T3Car"));
    EXPECT_FALSE(props.Vehicles.Trailers.contains("T0Car")) << "a van pulls nothing";
    const FireworksSets fireworks = FireworksSets::FromJson(store.ReadText("Definitions/Decor/Fireworks.json"), "f");
    EXPECT_EQ(fireworks.maxIntensity, 20);
    EXPECT_FALSE(fireworks.epicFireworks.empty());

    // Each text has one fault, and the second string is the part of the error message that leads a
    // designer to it: the path of the field or, when the text is not JSON at all, the file name.
    struct Case
    {
        const char* text;
        const char* names;
    } const cases[] = {
        {R"({"buildingGrounds":{"default":"Lava","byBuilding":{}}})", "buildingGrounds.default"},
        {R"({"buildingGrounds":{"default":"Soil","byBuilding":{"Castle":"Soil"}}})", "byBuilding.Castle"},
        {R"({"buildingGrounds":{"default":"Soil","byBuilding":{}},"levelModels":{"Tower":{}}})", "levelModels.Tower"},
        {"not json", "props.json"},
    };
    // A text that loads without an exception reaches ADD_FAILURE; an exception of another type is
    // not caught here and fails the test as well.
    for (const Case& c : cases) {
        try {
            MapPropsLibrary::FromJson(c.text, "props.json", isBuilding, isVehicle);
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

} // namespace
