/*
 * Exercises small single-purpose UI components on objects built under the test canvas. The tests
 * share a pattern: add the component, bind it to its source, such as a shared colour, a button, a
 * tutorial state or another rect, then change that source and look at the object. Some components
 * answer a notification at once and others react during a frame, which is why some tests step and
 * others do not.
 */
#include "ui/widgets/SmallComponents.hpp"

#include <gtest/gtest.h>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/ImageSpriteAssigner.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

struct SmallTest : test::UiTest
{
    UiBuilder root{*canvasObject};
};

TEST_F(SmallTest, DarkeningRemembersTheColourAsItIsAndScalesAlphaToo)
{
    UiBuilder b = root.Child("Level").Image({1, 0.5f, 0.2f, 1});
    auto& darkener = b.Add<ColorDarkener>();
    darkener.Target = b.Get<engine::Image>();
    darkener.LightOrDarken(0.3f);
    const engine::Color once = b.Get<engine::Image>()->GetColor();
    EXPECT_NEAR(once.r, 0.3f, 1e-5f);
    EXPECT_NEAR(once.a, 0.3f, 1e-5f);
    // The 0.5 is applied to the current 0.3, giving 0.15, and 0.3 is what Restore returns to. It
    // goes back one call, not to the original 1.
    darkener.LightOrDarken(0.5f); // remembers the darkened colour
    darkener.Restore();
    EXPECT_NEAR(b.Get<engine::Image>()->GetColor().r, 0.3f, 1e-5f);
}

TEST_F(SmallTest, ADarkenerTakesTheGraphicFromItsSharedColour)
{
    QMX::Core::ColorReference shared({1, 0.5f, 0.2f, 1});
    UiBuilder b = root.Child("Level").Image({1, 1, 1, 1});
    QMX::Core::GraphicColorAssigner::Follow(*b.Get<engine::Image>(), shared);
    auto& darkener = b.Add<ColorDarkener>();
    darkener.Target = b.Get<engine::Image>();
    // Being given the target is enough to remove the assigner; no darkening has happened yet.
    EXPECT_EQ(b.Get<QMX::Core::GraphicColorAssigner>(), nullptr);
    darkener.LightOrDarken(0.3f);
    shared.Set({0, 1, 0, 1}); // would undo the darkening if the assigner were still there
    EXPECT_NEAR(b.Get<engine::Image>()->GetColor().r, 0.3f, 1e-5f);
}

TEST_F(SmallTest, AnEmojiLabelFollowsItsSharedSprite)
{
    QMX::Core::SpriteReference shared("🔒");
    UiBuilder b = root.Child("Lock").Label("", 20);
    ImageSpriteAssigner::Follow(*b.Get<engine::Text>(), shared);
    EXPECT_EQ(b.Get<engine::Text>()->GetText(), "🔒");
    shared.emoji = "x"; // a field write raises nothing
    EXPECT_EQ(b.Get<engine::Text>()->GetText(), "🔒");
    // Set changes the sprite and notifies the label, so a shared sprite has to be changed through
    // it for followers to see it.
    shared.Set("🔓");
    EXPECT_EQ(b.Get<engine::Text>()->GetText(), "🔓");
}

TEST_F(SmallTest, ClickAndTutorialRemovalsAndTheTemplateSpawner)
{
    UiBuilder button = root.AddButton("Close", "x", {});
    auto& killer = button.Add<DestroySceneObjectOnClick>();
    killer.Bind(*button.Get<engine::Button>());
    // Turns false when its object is destroyed. It is taken before the tap, while the builder
    // still refers to a living object.
    engine::Ref<engine::SceneObject> ref(button.Object());
    Tap(button.Object());
    EXPECT_FALSE(ref);

    struct Running final : QMX::Core::ITutorialState
    {
        std::optional<std::string> id;
        std::optional<std::string> CurrentTutorial() const override { return id; }
    } tutorial;
    UiBuilder hint = root.Child("Hint");
    hint.Add<DestroySelfIfTutorialActive>().SetTutorial(&tutorial);
    engine::Ref<engine::SceneObject> hintRef(hint.Object());
    Step();
    EXPECT_TRUE(hintRef);
    // The state is looked at again in later frames, so a tutorial that starts after the hint
    // appeared still removes it.
    tutorial.id = "ProcessorConstructionTutorial";
    Step(2);
    EXPECT_FALSE(hintRef);

    engine::SceneObject& popups = canvasObject->AddChild("Popups");
    // One object serves as all five hosts, so the count holds whichever host the spawner picks.
    // Two taps give two windows: one that is already open does not block the next.
    QMX::Core::ViewHosts hosts{popups, popups, popups, popups, popups};
    UiBuilder open = root.AddButton("Open", "open", {}).Position({600, 0});
    auto& spawner = open.Add<ButtonUITemplateSpawner>();
    spawner.Template = [](engine::SceneObject& parent) { parent.AddChild("Window"); };
    spawner.Bind(*open.Get<engine::Button>(), hosts);
    Tap(open.Object());
    Tap(open.Object());
    EXPECT_EQ(popups.ChildCount(), 2u);
}

TEST_F(SmallTest, MimicFollowsTheOtherSize)
{
    UiBuilder a = root.Child("A").Size({300, 120});
    UiBuilder b = root.Child("B");
    b.Add<MimicRectTransformSize>().RectTransformToMimic = &a.Rect();
    Step();
    EXPECT_EQ(b.Rect().SizeDelta(), (engine::Vec2{300, 120}));
}

TEST_F(SmallTest, PlayerIdShowsNotApplicableBeforeLoginAndFollowsTheLanguage)
{
    engine::Localization texts;
    // Ties the key of a translation entry to its name, so that a lookup by entry reaches the texts
    // added by name below.
    for (const TranslationEntry* e : {&Translations::PlayerIdLabel, &Translations::NotApplicableLabel})
        texts.SetKeyId("QMXLang", std::string(e->EntryName()), e->EntryKey());
    texts.AddEntry("en", "QMXLang", "PlayerIdLabel", "Player ID: {0}");
    texts.AddEntry("de", "QMXLang", "PlayerIdLabel", "Spieler-ID: {0}");
    texts.AddEntry("en", "QMXLang", "NotApplicableLabel", "n/a");
    Translator::SetStringDatabase(&texts);
    UiBuilder l = root.Child("Id").Label("");
    std::optional<std::string> id;
    auto& label = l.Add<PlayerIdLabelUI>();
    label.Bind(
        *l.Get<engine::Text>(), [&] { return id; }, texts);
    EXPECT_EQ(l.Get<engine::Text>()->GetText(), "Player ID: n/a");
    // Assigning the id notifies nobody; the label reads it again when the locale changes. With an
    // id present the fallback is not needed, so it gets no German text.
    id = "A1B2";
    texts.SetCurrentLocale("de");
    EXPECT_EQ(l.Get<engine::Text>()->GetText(), "Spieler-ID: A1B2");
    // The translator was given a pointer to a local, so it is cleared before texts goes out of
    // scope. EXPECT checks do not leave the function, so this line is reached after a failed one
    // too.
    Translator::SetStringDatabase(nullptr);
}

TEST_F(SmallTest, CardsShrinkWithTheirDistanceFromTheStripCentre)
{
    UiBuilder strip = root.Child("Strip").Size({400, 300});
    UiBuilder content = strip.Child("Content");
    auto& scroll = strip.Add<engine::ScrollRect>();
    scroll.SetContent(&content.Rect());
    strip.Add<engine::ScrollSnap>();
    UiBuilder card = content.Child("Card").Size({200, 300});
    Step();
    auto& scaler = card.Add<ScrollSnapDistanceScaler>();
    scaler.Initialize();
    // The scales fit 1 - distance / 480 with a floor of 0.5: 120 gives 0.75, 240 gives 0.5, and
    // 1000 would be negative without the floor.
    const std::pair<float, float> cases[] = {{0, 1}, {120, 0.75f}, {240, 0.5f}, {1000, 0.5f}};
    for (auto [distance, scale] : cases)
        EXPECT_NEAR(scaler.CalculateScale(distance), scale, 1e-5f) << distance;
}

} // namespace
