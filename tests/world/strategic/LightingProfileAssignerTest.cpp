// The map's lighting per region and view: one set-up of the profiles lit at a time, the global one over the
// strategic map, each region's own (the first assignment naming it, else the fallback) over a region, and a
// developer's priority light over every view while it is set.

#include "world/strategic/LightingProfileAssigner.hpp"

#include <gtest/gtest.h>

#include "core/resources/LightingProfiles.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/render/Light.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/camera/WorldFakes.hpp"

namespace {

using namespace QMX::World;

/// An atlas of the fake world's regions.
class RegionsAtlas final : public IAtlas
{
public:
    // Takes the regions the world has now. One added later is not seen, which the fallback test
    // relies on. The pointers lead into the world's own regions, so the world must outlive this
    // atlas.
    explicit RegionsAtlas(Testing::FakeWorld& world)
    {
        for (auto& [id, region] : world.Regions)
            regions_.push_back(&region->InfoData);
    }
    const std::vector<const IRegionInformation*>& Regions() const override { return regions_; }
    const IRegionInformation* Region(int32_t id) const override
    {
        // A linear search; an unknown id gives null.
        for (const IRegionInformation* r : regions_)
            if (r->RegionId() == id) return r;
        return nullptr;
    }
    const AtlasRegion& GetRegionData(int32_t) override { throw std::out_of_range("no data here"); }
    QMX::Core::GeometryView WorldBorder() const override { return {}; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const IRegionInformation* FindRegionByPosition(double, double) const override { return nullptr; }

private:
    std::vector<const IRegionInformation*> regions_;
};

// Only the name and the ambient colour differ between profiles, so the ambient colour alone tells
// which set-up lights a layer.
QMX::Core::LightingProfile Profile(const char* name, engine::Color ambient)
{
    return {name, {0, 0, 1}, engine::Color::White(), 0, ambient};
}

// Holds the profiles and a fake world of four regions, but builds no assigner, so a test can
// change the profiles or regions before it calls Make. The name hides the engine's Lighting here,
// hence the engine:: prefix in the tests.
struct Lighting : ::testing::Test
{
    engine::SceneManager scenes;
    engine::SignalBus bus;
    Testing::FakeWorld world{bus};
    QMX::Core::LightingProfiles profiles;

    Lighting()
    {
        bus.Declare<QMX::Core::MapViewChanged>(true);
        // Region 4 is in neither list of lights below and so needs the fallback; 999 is listed
        // there but never added here.
        for (int32_t id : {1, 2, 3, 4})
            world.AddRegion(id, {}, {}).InfoData.Text = "Region " + std::to_string(id);
        profiles.Profiles = {Profile("Global", {0.5f, 0.5f, 0.5f, 1}), Profile("Fallback", {0.6f, 0.6f, 0.6f, 1}),
                             Profile("Warm", {0.8f, 0.6f, 0.4f, 1}), Profile("Cool", {0.4f, 0.5f, 0.8f, 1}),
                             Profile("Dev", {1, 0, 1, 1})};
        // Region 2 is in both lists: the first one lights it.
        profiles.Lights = {{"Warm", {1, 2}}, {"Cool", {2, 3, 999}}};
        profiles.GlobalLight = "Global";
        profiles.FallbackRegionLight = "Fallback";
    }
    // The assigner holds on to the world and the bus, which would be destroyed before the scenes,
    // so its scene is unloaded first.
    ~Lighting() override { scenes.UnloadAll(); }

    LightingProfileAssigner& Make()
    {
        // The fixture keeps each atlas, as Build is given only a reference. Being held by pointer,
        // an atlas keeps its address when the vector grows.
        atlases.push_back(std::make_unique<RegionsAtlas>(world));
        RegionsAtlas* atlas = atlases.back().get();
        engine::SceneObject& root = scenes.CreateScene("Main").CreateObject("World");
        LightingProfileAssigner& made = LightingProfileAssigner::Build(root, profiles, world, *atlas, bus);
        // One update is run before the assigner is handed out, so tests see it after its first
        // frame.
        scenes.Update();
        return made;
    }
    std::vector<std::unique_ptr<RegionsAtlas>> atlases;

    /// The one active set-up, and that it is what the map's layers are lit by.
    std::string Lit(const LightingProfileAssigner& assigner) const
    {
        int active = 0;
        std::string name;
        // Looks at every child instead of stopping at the first active one, so a set-up left on
        // after a switch shows up in the count.
        for (const engine::SceneObject& child : assigner.Object().Children())
            if (child.ActiveSelf()) {
                ++active;
                name = child.Name();
            }
        EXPECT_EQ(active, 1) << "exactly one set-up is active";
        // A missing active light is compared as an empty name, so it fails here as a mismatch
        // instead of a null access.
        EXPECT_EQ(assigner.ActiveLight() ? assigner.ActiveLight()->Name() : "", name);
        return name;
    }
};

TEST_F(Lighting, TheViewAndTheCurrentRegionChooseTheSetUpAndTheMapIsLitByIt)
{
    LightingProfileAssigner& assigner = Make();
    EXPECT_EQ(Lit(assigner), "Global") << "the world starts on the strategic map";
    EXPECT_EQ(engine::Lighting::For(0).Ambient, (engine::Color{0.5f, 0.5f, 0.5f, 1}));

    struct Case
    {
        int32_t region;
        const char* light;
    } const cases[] = {{1, "Warm"}, {2, "Warm"}, {3, "Cool"}, {4, "Fallback"}};
    // Each case goes back to the strategic map, so both directions are checked every time. Region
    // 2 expects Warm although Cool names it too.
    for (const Case& c : cases) {
        world.Enter(c.region);
        EXPECT_EQ(Lit(assigner), c.light) << "region " << c.region;
        world.TransitionToView(MapViewState::Global);
        EXPECT_EQ(Lit(assigner), "Global");
    }
    // Straight from one region to another, without the strategic map between.
    world.Enter(1);
    world.Enter(3);
    EXPECT_EQ(Lit(assigner), "Cool");
    EXPECT_EQ(engine::Lighting::For(0).Ambient, (engine::Color{0.4f, 0.5f, 0.8f, 1}));
    // Layer 26 must keep the engine's default ambient while layer 0 has Cool's, so the assigner
    // may not light every layer.
    EXPECT_EQ(engine::Lighting::For(26).Ambient, engine::Lighting{}.Ambient) << "a minigame's stage is not the map";
}

TEST_F(Lighting, APriorityLightIsKeptInEveryView)
{
    // Must be set before Make, which passes the profiles to Build.
    profiles.PriorityDevLight = "Dev";
    LightingProfileAssigner& assigner = Make();
    EXPECT_EQ(Lit(assigner), "Dev");
    world.Enter(1);
    EXPECT_EQ(Lit(assigner), "Dev");
    world.TransitionToView(MapViewState::Global);
    EXPECT_EQ(Lit(assigner), "Dev");
}

TEST_F(Lighting, ARegionTheAtlasDidNotHaveWhenTheTableWasMadeTakesTheFallback)
{
    LightingProfileAssigner& assigner = Make();
    EXPECT_EQ(assigner.LightFor(2)->Name(), "Warm");
    // Cool does list 999, but a listed id gets no entry unless the atlas has that region.
    EXPECT_EQ(assigner.LightFor(999), nullptr) << "not in the atlas";
    // Added after Make, so the atlas does not list region 5. Entering it must still light
    // something, and leave no earlier set-up on.
    world.AddRegion(5, {}, {});
    world.Enter(5);
    EXPECT_EQ(Lit(assigner), "Fallback");
}

TEST_F(Lighting, DestroyedItNoLongerFollowsTheViewAndItsLightsGo)
{
    LightingProfileAssigner& assigner = Make();
    assigner.Object().Destroy();
    // Destruction is completed at the end of the frame, so this has to run before the region is
    // entered.
    scenes.EndOfFrame();
    world.Enter(1); // no handler left to reach a destroyed assigner
    // Had the assigner still followed the view, entering region 1 would have put Warm's ambient on
    // layer 0. The default also shows that the Global set-up lit at the start was taken away.
    EXPECT_EQ(engine::Lighting::For(0).Ambient, engine::Lighting{}.Ambient);
}

} // namespace
