/*
 * Checks the components that copy a shared colour reference onto graphics, particle systems,
 * renderers, outlines and shadows. An assigner subscribes to the reference's Changed signal, and
 * calling Set pushes the new colour to the followers, while writing a component of the colour
 * directly tells nobody. Subscriber counts show that following, switching, releasing and
 * destroying leave no stale subscriptions. The reference has to outlive its subscribers or be
 * released by them first.
 */
#include "core/resources/ReferenceAssigners.hpp"

#include <gtest/gtest.h>

#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/effects/SoftShadow.hpp"

namespace {

using namespace QMX::Core;

// Gives each test a scene and one shared colour. The members are destroyed in reverse order, so
// the colour would go before the scene manager.
struct Assigners : ::testing::Test
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Ui");
    ColorReference shared{{0.1f, 0.2f, 0.3f, 1}};

    // Builds an object with a RectTransform first and the wanted graphic second. The returned
    // reference is good only as long as the object lives in the scene.
    template <class G> G& Graphic(const char* name)
    {
        engine::SceneObject& o = scene.CreateObject(name);
        o.AddComponent<engine::RectTransform>();
        return o.AddComponent<G>();
    }
    // Unloads the scenes while the shared colour still exists, so assigners that unsubscribe on
    // destruction don't reach for a dead reference.
    ~Assigners() override { scenes.UnloadAll(); }
};

TEST_F(Assigners, OneSetRecoloursEveryHolderAtOnceAComponentWriteNone)
{
    auto& plate = Graphic<engine::Image>("Plate");
    auto& label = Graphic<engine::Text>("Label");
    GraphicColorAssigner::Follow(plate, shared);
    GraphicColorAssigner::Follow(label, shared);
    EXPECT_FLOAT_EQ(plate.GetColor().b, 0.3f); // at once, before the assigners start
    scenes.Update();

    // A plain field write raises no signal, so both graphics still show the old red of 0.1 until
    // Set is called.
    shared.color.r = 0.9f;
    EXPECT_FLOAT_EQ(plate.GetColor().r, 0.1f);
    EXPECT_FLOAT_EQ(label.GetColor().r, 0.1f);
    shared.Set({0, 1, 0, 1});
    EXPECT_EQ(plate.GetColor(), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(label.GetColor(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(Assigners, FollowingAgainOrAnotherReferenceNeverDoublesAndDestroyLetsGo)
{
    auto& plate = Graphic<engine::Image>("Plate");
    ColorReference other{{1, 0, 0, 1}};
    GraphicColorAssigner::Follow(plate, shared);
    scenes.Update();
    GraphicColorAssigner::Follow(plate, shared); // reused, not a second assigner
    EXPECT_EQ(shared.Changed.SubscriberCount(), 1u);

    // Switching must drop the old subscription and add the new one. If the old one stayed, the
    // blue set on the first reference would overwrite the red of the second.
    GraphicColorAssigner::Follow(plate, other);
    EXPECT_EQ(shared.Changed.SubscriberCount(), 0u);
    EXPECT_EQ(other.Changed.SubscriberCount(), 1u);
    shared.Set({0, 0, 1, 1}); // no longer followed
    EXPECT_EQ(plate.GetColor(), (engine::Color{1, 0, 0, 1}));

    GraphicColorAssigner::Release(plate); // the widget colours it itself from now on
    EXPECT_EQ(other.Changed.SubscriberCount(), 0u);
    plate.SetColor({1, 1, 1, 1});
    // After the release, the black set here must not replace the white that was written directly.
    other.Set({0, 0, 0, 1});
    EXPECT_EQ(plate.GetColor(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(Assigners, AnAssignerAddedByHandAppliesWhenItStartsAndStopsWhenDestroyed)
{
    auto& plate = Graphic<engine::Image>("Plate");
    auto& assigner = plate.Object().AddComponent<GraphicColorAssigner>();
    assigner.SetReference(&shared);
    shared.Set({0.1f, 0.2f, 0.3f, 1}); // followed already before it starts
    EXPECT_FLOAT_EQ(plate.GetColor().b, 0.3f);
    scenes.Update();
    EXPECT_FLOAT_EQ(plate.GetColor().b, 0.3f);
    plate.Object().Destroy();
    // The subscriber count is read only after the end of the frame, when the destruction requested
    // above has to be complete.
    scenes.EndOfFrame();
    EXPECT_EQ(shared.Changed.SubscriberCount(), 0u);
    // With no subscriber left, this Set must not reach the destroyed image.
    shared.Set({1, 1, 1, 1});
}

TEST_F(Assigners, ParticleStartColourAndTheSharedMaterialOfEveryRenderer)
{
    engine::SceneObject& sparks = scene.CreateObject("Sparks");
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    sparks.AddComponent<ParticleSystemColorAssigner>().SetReference(&shared);

    auto material = std::make_shared<engine::Material>();
    engine::SceneObject& a = scene.CreateObject("A");
    engine::SceneObject& b = scene.CreateObject("B");
    a.AddComponent<engine::MeshFilter>();
    b.AddComponent<engine::MeshFilter>();
    // Both renderers hold the same material, but only A gets an assigner. B can therefore change
    // colour only through the shared material, which is what the last check relies on.
    a.AddComponent<engine::MeshRenderer>().SharedMaterial = material;
    b.AddComponent<engine::MeshRenderer>().SharedMaterial = material;
    a.AddComponent<RendererColorAssigner>().SetReference(&shared);
    // Nothing to colour: skipped, not a crash.
    scene.CreateObject("Empty").AddComponent<RendererColorAssigner>().SetReference(&shared);
    scenes.Update();
    EXPECT_FLOAT_EQ(particles.StartColor.b, 0.3f);
    EXPECT_FLOAT_EQ(material->MainColor.b, 0.3f);

    shared.Set({0.5f, 0.5f, 0, 1});
    EXPECT_EQ(particles.StartColor, (engine::Color{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(b.GetComponent<engine::MeshRenderer>()->EffectiveColor(), (engine::Color{0.5f, 0.5f, 0, 1}));
}

TEST_F(Assigners, TheOutlineOfARoundedImageAndTheColourOfASoftShadowFollowEverySet)
{
    auto& button = Graphic<engine::RoundedImage>("Button");
    button.SetColor({0.2f, 0.2f, 0.2f, 1});
    auto& shadow = button.Object().AddComponent<engine::SoftShadow>();
    // Two assigners on one object follow different references: the outline takes one colour and
    // the shadow another, with neither touching the button's own colour.
    button.Object().AddComponent<RoundedImageOutlineColorAssigner>().SetReference(&shared);
    ColorReference dim{{0, 0, 0, 0.5f}};
    button.Object().AddComponent<SoftShadowColorAssigner>().SetReference(&dim);
    // Nothing to colour: skipped, not a crash.
    scene.CreateObject("Bare").AddComponent<RoundedImageOutlineColorAssigner>().SetReference(&shared);
    scene.CreateObject("Bare").AddComponent<SoftShadowColorAssigner>().SetReference(&dim);
    scenes.Update();
    EXPECT_EQ(button.OutlineColor(), shared.Color());
    EXPECT_EQ(shadow.EffectColor(), dim.Color());
    EXPECT_EQ(button.GetColor(), (engine::Color{0.2f, 0.2f, 0.2f, 1})) << "the face keeps its own colour";

    shared.color.g = 1; // no edit
    dim.color.a = 1;
    // The outline keeps the green of 0.2 and the shadow the alpha of 0.5 they got at the start,
    // although both references now hold 1 there.
    EXPECT_FLOAT_EQ(button.OutlineColor().g, 0.2f);
    EXPECT_FLOAT_EQ(shadow.EffectColor().a, 0.5f);
    shared.Set({1, 0, 0, 1});
    dim.Set({0, 0, 0.3f, 0.6f});
    EXPECT_EQ(button.OutlineColor(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(shadow.EffectColor(), (engine::Color{0, 0, 0.3f, 0.6f}));
}

} // namespace
