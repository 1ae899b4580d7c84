/*
 * Drives the tooltip system with injected presses and checks when a tooltip appears, where it
 * stands and what it says. In the fixture an element carries a handle with a payload, and a press
 * travels from the queued input through the event system to that handle, which has the system show
 * the payload after a delay. Other tests call Show() directly, where only placement or content
 * matters. Time moves only through the stepping helpers, in frames of 1/60 s, so the delays can be
 * counted in frames.
 */
#include "ui/tooltips/TooltipSystem.hpp"

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;
using engine::UiBuilder;
using engine::Vec2;

namespace {

struct TooltipTest : test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    // Plain pointers that own nothing; the constructor fills them in before a test body runs.
    TooltipSystem* system = nullptr;
    TooltipHandle* handle = nullptr;
    engine::SceneObject* element = nullptr;

    TooltipTest()
    {
        texts.LoadFromAssets(assets);
        Translator::SetStringDatabase(&texts);
        engine::SceneObject& layer = MakeCanvas("Tooltips", 30000);
        system = &TooltipSystem::Create(layer, input);
        // Bound before the handle is added, so the container can already supply the system to that
        // component.
        container.BindInstance<TooltipSystem>(*system);
        UiBuilder e = UiBuilder(*canvasObject).Child("Element");
        e.Position({0, 0}).Size({300, 300}).Image({0.4f, 0.4f, 0.4f, 1});
        handle = &e.Add<TooltipHandle>();
        handle->SetPayload(std::make_shared<CustomTooltipPayload>("", "Iron", "A metal"));
        element = &e.Object();
        Step();
    }
    // Runs before the texts member is destroyed, so the translator is not left pointing at a dead
    // table. The base destructor unloads the scenes only after that, which means objects torn down
    // there find no string database bound.
    ~TooltipTest() override { Translator::SetStringDatabase(nullptr); }
};

TEST_F(TooltipTest, HoldingShowsAfter100msAndReleasingFadesItOut)
{
    PointerDown(*element);
    Step(4); // 83 ms in: not yet
    EXPECT_FALSE(system->Spawned());
    // PointerDown() ran one frame and Step(4) four, 5 x 16.7 = 83 ms; three more make 8 frames or
    // 133 ms, past the 100 ms delay.
    Step(3);
    ASSERT_TRUE(system->Spawned());
    EXPECT_TRUE(system->IsShowing());
    Seconds(0.4);
    EXPECT_FLOAT_EQ(system->Opacity(), 1);
    auto* view = system->Spawned()->GetComponent<GenericTooltipUI>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Headline().GetText(), "Iron");
    EXPECT_EQ(view->MainText().GetText(), "A metal");
    // The payload was built with an empty icon string, so the icon's container is switched off
    // instead of leaving a gap.
    EXPECT_FALSE(view->IconContainer().ActiveSelf());
    PointerUp(*element);
    // Showing ends with the release itself, but the spawned object is still needed for the fade;
    // its removal is therefore checked only after another 0.4 s.
    EXPECT_FALSE(system->IsShowing());
    Seconds(0.4);
    EXPECT_FLOAT_EQ(system->Opacity(), 0);
    EXPECT_FALSE(system->Spawned());
}

TEST_F(TooltipTest, ATapShorterThanTheDelayStillShowsThenGoesAtOnce)
{
    Tap(*element); // down and up in 3 frames, under 100 ms
    Step(4);
    Step(3);
    // The tap took 3 frames and 7 more have run, so this is 10 frames or about 167 ms after the
    // tap began. The fade may not be quite finished, hence a limit of 0.1 and not an exact zero.
    EXPECT_FALSE(system->IsShowing());
    EXPECT_LT(system->Opacity(), 0.1f);
    // At 12 frames, 200 ms from the start of the tap, the object itself must be gone.
    Step(2);
    EXPECT_FALSE(system->Spawned());
}

TEST_F(TooltipTest, AHandleLeavesTheTapToTheButtonItSitsOnOrUnder)
{
    // The handle on the button itself, and on a picture inside a button (a card's icon).
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside" : "on");
        UiBuilder b = UiBuilder(*canvasObject).Child("Button");
        b.Position({800, 0}).Size({300, 300}).Image({0.2f, 0.2f, 0.2f, 1});
        auto& button = b.Add<engine::Button>();
        // Either the button's own object or a child inset by 40 on each side takes the handle. In
        // both cases one press has to serve the handle and the button.
        UiBuilder held = inside ? b.Child("Picture").Stretch({40, 40, 40, 40}).Image({1, 1, 1, 1}) : b;
        held.Add<TooltipHandle>().SetPayload(std::make_shared<CustomTooltipPayload>("", "Van", "Carries 40"));
        int clicks = 0;
        const engine::Subscription onClick = button.OnClick.Subscribe([&] { ++clicks; });
        Step();

        Tap(held.Object());
        EXPECT_EQ(clicks, 1) << "a quick tap clicks";
        // Gives a tooltip left from the tap time to vanish, so the one found during the hold below
        // can only come from that hold.
        Seconds(0.5);

        PointerDown(held.Object());
        EXPECT_EQ(button.CurrentSelectionState(), engine::SelectionState::Pressed) << "the button shows the press";
        // With the frame inside PointerDown() this makes 9 frames, 150 ms, which is beyond the
        // delay.
        Step(8);
        ASSERT_TRUE(system->Spawned()) << "a hold shows the tooltip";
        EXPECT_EQ(system->Spawned()->GetComponent<GenericTooltipUI>()->Headline().GetText(), "Van");
        PointerUp(held.Object());
        EXPECT_NE(button.CurrentSelectionState(), engine::SelectionState::Pressed);
        EXPECT_FALSE(system->IsShowing());
        Seconds(0.5);
        // Both passes build their button at the same position, so the first must be gone before
        // the second is made, or the two would overlap and compete for the press.
        b.Object().DestroyImmediate();
        Step();
    }
}

TEST_F(TooltipTest, WithoutAScrollViewDragsDoNotHideIt)
{
    PointerDown(*element);
    Step(8);
    ASSERT_TRUE(system->IsShowing());
    const Vec2 from = Centre(*element->GetComponent<engine::RectTransform>());
    // Ten moves of 40 carry the pointer 400 pixels to the right of the element's centre with the
    // button still held. The tooltip has to outlast this, as no scroll view is there to take over
    // the drag.
    for (int i = 1; i <= 10; ++i) {
        Pointer(engine::InputEvent::Kind::MouseMove, {from.x + 40.0f * i, from.y});
        Step();
    }
    EXPECT_TRUE(system->IsShowing());
}

TEST_F(TooltipTest, ItExtendsAwayFromTheFingerByQuadrant)
{
    // A point up to 30 % of the width counts as left and up to 60 % of the height as lower. Left
    // gives anchor and pivot x = 0, so the tooltip grows to the right; at 0.31 x turns to 1 and it
    // grows to the left. The vertical axis works the same way.
    struct Case
    {
        float x, y; // fractions of the screen
        Vec2 anchor;
    } const cases[] = {
        {0.30f, 0.60f, {0, 0}}, {0.31f, 0.60f, {1, 0}}, {0.30f, 0.61f, {0, 1}},
        {0.9f, 0.9f, {1, 1}},   {0.1f, 0.1f, {0, 0}},
    };
    const auto payload = std::make_shared<CustomTooltipPayload>("", "H", "T");
    for (const auto& c : cases) {
        const Vec2 at{2560 * c.x, 1440 * c.y};
        system->Show(payload, at);
        // Only the late update runs here, not a whole Step(), so neither the clock nor a fade
        // moves between the cases.
        scenes.LateUpdate();
        engine::RectTransform* rect = system->Spawned();
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->AnchorMin(), c.anchor) << c.x << "," << c.y;
        EXPECT_EQ(rect->Pivot(), c.anchor) << c.x << "," << c.y;
        // 2.5 % of the width on each axis, into the side it extends to.
        const float mx = c.anchor.x == 1 ? -64.0f : 64.0f;
        // The vertical offset comes from the width too: 0.025 x 2560 = 64, where the height would
        // give 36.
        const float my = c.anchor.y == 1 ? -64.0f : 64.0f;
        // For the case 0.31, 0.60 the press is at (793.6, 864) and the anchor {1, 0}, so the
        // expected position is (729.6, 928).
        EXPECT_NEAR(rect->Transform().Position().x, at.x + mx, 0.01f);
        EXPECT_NEAR(rect->Transform().Position().y, at.y + my, 0.01f);
    }
}

TEST_F(TooltipTest, APressExactlyAtThirtyAndSixtyPercentCountsAsLeftAndLower)
{
    // Anchors at both corners with no size delta stretch the element over its whole parent, so a
    // press at any of the points below lands on the handle.
    element->GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    element->GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    struct Case
    {
        Vec2 at; // pixels of the 2560 x 1440 screen
        // The limits fall on whole pixels, 0.30 x 2560 = 768 and 0.60 x 1440 = 864. One pixel more
        // on an axis flips that axis alone, which shows that the limit itself belongs to the left
        // and lower side.
        Vec2 anchor;
    } const cases[] = {
        {{768, 864}, {0, 0}}, // 30 % and 60 %
        {{769, 864}, {1, 0}},
        {{768, 865}, {0, 1}},
        {{769, 865}, {1, 1}},
    };
    for (const auto& c : cases) {
        Pointer(engine::InputEvent::Kind::MouseMove, c.at);
        Pointer(engine::InputEvent::Kind::MouseDown, c.at);
        Step(8);
        engine::RectTransform* rect = system->Spawned();
        ASSERT_TRUE(rect) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rect->AnchorMin(), c.anchor) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rect->Pivot(), c.anchor) << c.at.x << "," << c.at.y;
        Pointer(engine::InputEvent::Kind::MouseUp, c.at);
        // Half a second lets the tooltip fade and go, so the next case cannot pick up the previous
        // one.
        Seconds(0.5);
        EXPECT_FALSE(system->Spawned());
    }
}

TEST_F(TooltipTest, TwoFingersShowNothing)
{
    input.SetTouchSupported(true);
    const Vec2 at = Centre(*element->GetComponent<engine::RectTransform>());
    engine::InputEvent a;
    a.Type = engine::InputEvent::Kind::FingerDown;
    a.Position = at;
    a.FingerId = 1;
    // Copied from the first finger so that it is also a FingerDown; only the id and the position
    // differ. Both are queued before the same frame.
    engine::InputEvent b = a;
    b.FingerId = 2;
    b.Position = {2000, 200};
    input.Queue(a, 0);
    input.Queue(b, 0);
    // Ten frames are 167 ms, long enough for one finger to bring up the tooltip, so its absence is
    // not a matter of waiting too little.
    Step(10);
    EXPECT_FALSE(system->Spawned());
}

TEST(TooltipPayloads, DecoratorsAppendTheirLineAndProductPayloadsRefuseTheBaseOperations)
{
    engine::Localization texts;
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    texts.LoadFromAssets(assets);
    Translator::SetStringDatabase(&texts);
    // The text is empty so that a decorator's result consists of nothing but the line it appends.
    const auto empty = std::make_shared<CustomTooltipPayload>("🚚", "Truck", "");
    // rfind with position 0 can match only at the start, so this is a prefix check; the wording
    // after the colour tag is left open.
    EXPECT_EQ(HotSpecialOfferBonusTooltipDecorator(empty).Text().rfind("\n\n<color=#FF654A>", 0), 0u);
    EXPECT_EQ(UpgradeInfoTooltipDecorator(empty).Text(),
              "<br><br><color=#00DBFF><size=80%>Upgrade it to make it better.</size></color>");
    EXPECT_EQ(HotSpecialOfferBonusCurrencyTooltipDecorator(empty, 50, "<sprite name=\"premium\">").Text(),
              "\n\n<color=#FF654A>Hot bonus: <sprite name=\"premium\"> 50</color>");
    EXPECT_EQ(UpgradeInfoTooltipDecorator(empty).Header(), "Truck");
    // Built on null data: the refusal must come before the product is looked at.
    ProductTooltipPayload product(nullptr, std::nullopt);
    EXPECT_THROW((void)product.Header(), std::logic_error);
    // No fixture unbinds the translator here, and texts dies with this function. The checks above
    // are EXPECT and not ASSERT, so a failed one still lets control reach this line.
    Translator::SetStringDatabase(nullptr);
}

struct Product final : IProductTooltipData
{
    // Plain fields that the test changes between two Show() calls. The zeros and the empty
    // producer describe a product with nothing on the way, reserved or known about its origin.
    int64_t amount = 1200, delivered = 0, reserved = 0;
    std::optional<Producer> producer;
    bool imported = false;
    std::string ProductIcon() const override { return "🪵"; }
    std::string ProductName() const override { return "Log"; }
    int64_t Amount() const override { return amount; }
    int64_t DeliveredAmount() const override { return delivered; }
    int64_t ReservedAmount() const override { return reserved; }
    std::optional<Producer> GetProducer() const override { return producer; }
    bool IsImported() const override { return imported; }
};

TEST_F(TooltipTest, ProductViewShowsOnlyTheLinesThatApply)
{
    auto product = std::make_shared<Product>();
    // Show() spawns the view at once, so it can be read without running a frame. The settings with
    // true put the amount in the label, "Log (1200)"; the later call without settings expects just
    // "Log".
    system->Show(std::make_shared<ProductTooltipPayload>(product, ProductIconTooltipSettings{true}), {1000, 500});
    auto* view = system->Spawned()->GetComponent<ProductIconTooltipUI>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Basic().Label()->GetText(), "Log (1200)");
    EXPECT_FALSE(view->Deliveries().Object().ActiveSelf());
    EXPECT_FALSE(view->Reservations().Object().ActiveSelf());
    EXPECT_FALSE(view->Import().Object().ActiveSelf());
    // Unlike the other lines, the producer line does not vanish when its data is missing but falls
    // back to a fixed text.
    EXPECT_EQ(view->Producer().Label()->GetText(), "Unknown building");

    product->delivered = 40;
    product->reserved = 15000;
    product->imported = true;
    product->producer = IProductTooltipData::Producer{"🪓", "Lumber Camp", "Bavaria", true};
    system->Show(std::make_shared<ProductTooltipPayload>(product, std::nullopt), {1000, 500});
    // Fetched again after the second Show(), because the pointer from the first call may belong to
    // a view that has been replaced.
    view = system->Spawned()->GetComponent<ProductIconTooltipUI>();
    EXPECT_EQ(view->Basic().Label()->GetText(), "Log");
    EXPECT_EQ(view->Deliveries().Label()->GetText(), "40 on the way");
    // Large counts are shortened, 15000 to 15k, while the 40 above is printed in full.
    EXPECT_EQ(view->Reservations().Label()->GetText(), "15k reserved");
    EXPECT_EQ(view->Producer().Label()->GetText(), "Lumber Camp\n(Bavaria)");
    EXPECT_NEAR(view->Producer().IconImage()->GetColor().a, 0.2f, 1e-4f);
    EXPECT_TRUE(view->Import().Object().ActiveSelf());
}

} // namespace
