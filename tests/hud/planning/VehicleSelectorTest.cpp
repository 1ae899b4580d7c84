// The vehicle picker's strip of cards, driven by injected mouse taps through the event system: the order of the
// cards, the card it starts on, picks and the card counts, the tutorial's wait after the centred card changed,
// the pool the cards come back to, and the strip drawn in perspective through its display.

#include "hud/planning/VehicleSelector.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/contracts/Tutorial.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/widgets/CardPicker.hpp"

namespace QMX::Hud {
namespace {

using Transport::Testing::Transporter;

std::shared_ptr<MapObjects::TransporterDefinition> Kind(const std::string& id, int tier, float capacity, float speed,
                                                        bool diamonds = false)
{
    auto kind = Transporter(id, Core::VehicleType::Car, speed, capacity, MapObjects::VehicleSubtype::Van);
    kind->VehicleTierValue = tier;
    if (diamonds) kind->Purchase->CostCurrency = Core::CurrencyType::Premium;
    return kind;
}

class VehicleSelectorTest : public Testing::PlanningUiFixture
{
protected:
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> kinds;
    std::unique_ptr<CarChoice> choice;
    VehicleSelectorUI* selector = nullptr;

    void SetUp() override
    {
        // Listed out of order: the strip sorts them by tier, normal money before diamonds.
        kinds.SetDefinitions(
            {{"T2Truck", Kind("T2Truck", 2, 40, 1)},
             {"T1Gem", Kind("T1Gem", 1, 25, 2, true)},
             {"T1Van", Kind("T1Van", 1, 25, 1)},
             {"T0Car", Kind("T0Car", 0, 10, 1)},
             {"T0Plane", Transporter("T0Plane", Core::VehicleType::Plane, 60, 10, MapObjects::VehicleSubtype::Plane)}});
        externalDefinitions = &kinds;
        SetUpRegion();
        engine::Screen::SetSize(2560, 1440);
        input.SetScreenSize(2560, 1440);
        planning.System = regional;
        planning.PlaneSystem = global;
        choice = std::make_unique<CarChoice>(&planning);
        BindCardServices();
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "HUD");
        engine::UiBuilder panel = canvas.Child("Panel");
        panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Size({1400, VehicleSelectorUI::StripHeight});
        CarChoice* cars = choice.get();
        selector = &panel.Add<VehicleSelectorUI>(*cars, [cars](const std::string& id) { return cars->Pick(id); });
        selector->Build(panel, 0);
    }

    /// A new selection: the choice is laid out anew and the strip follows.
    void Open()
    {
        choice->Clear();
        Step(4);
    }
    VehicleSelectorCardUI& Card(const std::string& id)
    {
        VehicleSelectorCardUI* card = selector->CardOf(id);
        EXPECT_NE(card, nullptr) << id;
        return *card;
    }
    bool Centred(const std::string& id)
    {
        return Card(id).Object().GetComponent<UI::ScrollSnapPickableCardUI>()->IsCentered();
    }
    void Tap(const std::string& id)
    {
        const engine::Rect r = UI::SeenRect(*Card(id).Object().GetComponent<engine::RectTransform>());
        inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
        Step(3);
    }
    std::string Count(const std::string& id)
    {
        return Card(id)
            .Object()
            .FindChild("AvailableLabelContainer/AvailableLabel")
            ->GetComponent<engine::Text>()
            ->GetText();
    }
    int Triggers(Core::TutorialTrigger trigger) const
    {
        return static_cast<int>(std::count(tutorial.begin(), tutorial.end(), static_cast<int>(trigger)));
    }
};

TEST_F(VehicleSelectorTest, CardsGoInTierOrderAndTheRoomiestReadyKindStarts)
{
    // Each case grants one more kind on top of the ones before.
    struct Case
    {
        const char* granted;
        std::string starts;
    } const cases[] = {
        {nullptr, "T0Car"},                         // nothing ready: the first card of the order
        {"T0Car", "T0Car"},     {"T1Van", "T1Van"}, // the greater capacity
        {"T1Gem", "T1Gem"},                         // equal capacity: the faster
        {"T2Truck", "T2Truck"},
    };
    for (const Case& c : cases) {
        if (c.granted) Grant(c.granted);
        Open();
        std::vector<std::string> order;
        for (const auto* card : selector->Cards())
            order.push_back(card->WatchedVehicle()->VehicleTypeId());
        EXPECT_EQ(order, (std::vector<std::string>{"T0Car", "T1Van", "T1Gem", "T2Truck"})) << "planes get no card";
        // Each card goes in front of the strip: the first panel shows the last of the order.
        EXPECT_EQ(selector->Picker()->Content()->Object().Child(0).Name(), "CarT2Truck");
        EXPECT_TRUE(Centred(c.starts)) << c.starts;
    }
}

TEST_F(VehicleSelectorTest, TheCentredCardPicksAnotherComesToTheMiddle)
{
    Grant("T0Car");
    Grant("T0Car");
    Grant("T1Van");
    Open();
    ASSERT_TRUE(Centred("T1Van"));
    EXPECT_EQ(Count("T1Van"), "1 / 1");

    struct Move
    {
        const char* tapped;
        std::vector<std::string> chosen;
        const char* t0Count;
    } const steps[] = {
        {"T1Van", {"T1Van"}, "2 / 2"},
        {"T1Van", {"T1Van"}, "2 / 2"},          // none of the kind left: nothing happens
        {"T0Car", {"T1Van"}, "2 / 2"},          // not centred: it comes to the middle
        {"T0Car", {"T1Van", "T0Car"}, "1 / 2"}, // centred now: picked
        {"T0Car", {"T1Van", "T0Car", "T0Car"}, "0 / 2"},
    };
    for (const Move& s : steps) {
        Tap(s.tapped);
        Step(60);
        EXPECT_EQ(choice->Chosen(), s.chosen) << s.tapped;
        EXPECT_EQ(Count("T0Car"), s.t0Count) << s.tapped;
    }
    // A slot given back shows on its card again.
    EXPECT_TRUE(choice->Free("T0Car"));
    Step();
    EXPECT_EQ(choice->Chosen(), (std::vector<std::string>{"T1Van", "T0Car"}));
    EXPECT_EQ(Card("T0Car").TakenAmount(), 1);
    EXPECT_EQ(Count("T0Car"), "1 / 2");
    EXPECT_EQ(Count("T1Van"), "0 / 1");
}

TEST_F(VehicleSelectorTest, TheTutorialHearsOfAChangedCardAWhileAfterExceptForTheFirstCar)
{
    Grant("T0Car");
    Grant("T1Van");
    Open();
    Step(60); // what the first layout reported has come due
    ASSERT_TRUE(Centred("T1Van"));
    const int before = Triggers(Core::TutorialTrigger::VehicleSelectionChanged);

    // From the van to the car: only the van's change counts, 0.85 s later, with one wait per change.
    selector->Picker()->GoToPanel(static_cast<int>(Card("T0Car").Object().SiblingIndex()));
    for (int frame = 0; frame < 60 && !Centred("T0Car"); ++frame)
        Step();
    ASSERT_TRUE(Centred("T0Car"));
    EXPECT_EQ(selector->PendingSelectionChanges(), 1U);
    Step(49); // 0.82 s on
    EXPECT_EQ(Triggers(Core::TutorialTrigger::VehicleSelectionChanged), before);
    Step(4); // 0.88 s on
    EXPECT_EQ(Triggers(Core::TutorialTrigger::VehicleSelectionChanged), before + 1);
    EXPECT_EQ(selector->PendingSelectionChanges(), 0U);
}

TEST_F(VehicleSelectorTest, CardsComeBackToThePoolAndServeTheNextSelection)
{
    Grant("T0Car");
    Open();
    std::vector<const VehicleSelectorCardUI*> first(selector->Cards().begin(), selector->Cards().end());
    ASSERT_EQ(first.size(), 4U);
    EXPECT_EQ(selector->IdleCards(), 0U);
    Open();
    std::vector<const VehicleSelectorCardUI*> second(selector->Cards().begin(), selector->Cards().end());
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second) << "the same cards, reused";
    EXPECT_EQ(Count("T0Car"), "1 / 1");
    selector->Dispose();
    EXPECT_EQ(selector->IdleCards(), 4U);
    EXPECT_TRUE(selector->Cards().empty());
    EXPECT_FALSE(selector->Picker()->Content()->Object().ActiveSelf());
}

TEST_F(VehicleSelectorTest, TheStripIsDrawnTiltedBackThroughItsDisplay)
{
    Grant("T0Car");
    Open();
    Step(60);
    ASSERT_TRUE(Centred("T0Car"));
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    engine::RenderSystem world;
    device->Clear(engine::Color::Black());
    world.Render(*device);
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    auto lit = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(1439 - y) * 2560 + static_cast<std::size_t>(x)) * 3;
        return rgb[at] + rgb[at + 1] + rgb[at + 2] > 60;
    };
    // The width of the card's picture along a row, out from its middle.
    const engine::Rect card = UI::SeenRect(*Card("T0Car").Object().GetComponent<engine::RectTransform>());
    const int middle = static_cast<int>(card.X + card.Width / 2);
    auto widthAt = [&](float share) {
        const int y = static_cast<int>(card.Y + card.Height * share);
        int left = middle, right = middle;
        while (left > 0 && lit(left - 1, y))
            --left;
        while (right < 2559 && lit(right + 1, y))
            ++right;
        return lit(middle, y) ? right - left + 1 : 0;
    };
    const int nearEdge = widthAt(0.1f), farEdge = widthAt(0.9f);
    EXPECT_GT(nearEdge, card.Width * 0.8f) << "the card shows on the display";
    EXPECT_GT(farEdge, 0);
    EXPECT_LT(farEdge, nearEdge * 0.97f) << "narrower towards the far edge";
    // Nothing of the strip is drawn straight onto the screen beside the display.
    const engine::Rect shown = selector->Display()->Object().GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(lit(middle, static_cast<int>(shown.Y + shown.Height) + 20));
    EXPECT_EQ(selector->Strip()->Layer(), UI::ProxyCanvas::ContentLayer);
}

TEST_F(VehicleSelectorTest, ATapOnTheCardSeenThroughTheDisplayFillsASlot)
{
    Grant("T0Car");
    Open();
    Step(60);
    ASSERT_TRUE(Centred("T0Car"));
    // Near the card's far edge, where the picture is narrower than the card's box: still the card.
    const engine::Rect r = UI::SeenRect(*Card("T0Car").Object().GetComponent<engine::RectTransform>());
    inject.Tap({r.X + r.Width / 2, r.Y + r.Height * 0.8f});
    Step(3);
    EXPECT_EQ(choice->Chosen(), (std::vector<std::string>{"T0Car"}));

    // A popup over the view takes the tap, not the card seen under it.
    Grant("T0Car");
    engine::UiBuilder popups = engine::UiBuilder::NewCanvas(scene, "Popups", 100);
    popups.Child("Window").Stretch().Image(engine::Color::White());
    inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
    Step(3);
    EXPECT_EQ(choice->Chosen().size(), 1U);
    popups.Object().SetActive(false);

    // While its host fades out, not blocking taps, the strip takes none either.
    auto& fading = selector->Object().AddComponent<engine::CanvasGroup>();
    fading.BlocksRaycasts = false;
    inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
    Step(3);
    EXPECT_EQ(choice->Chosen().size(), 1U);
    fading.BlocksRaycasts = true;

    // Hidden with its host, the strip takes no taps.
    selector->Object().SetActive(false);
    Step();
    EXPECT_FALSE(selector->Strip()->ActiveSelf());
    inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
    Step(3);
    EXPECT_EQ(choice->Chosen().size(), 1U);
    selector->Object().SetActive(true);
    Step();
    EXPECT_TRUE(selector->Strip()->ActiveSelf());
}

TEST_F(VehicleSelectorTest, TheTutorialBringsTheFirstVehicleToTheMiddleAndHoldsItsPicking)
{
    Grant("T0Car");
    Grant("T1Van");
    Open();
    ASSERT_TRUE(Centred("T1Van"));
    selector->GoToFirstVehicle();
    for (int frame = 0; frame < 60 && !Centred("T0Car"); ++frame)
        Step();
    ASSERT_TRUE(Centred("T0Car")) << "the first vehicle's card is the strip's last child";

    selector->PausePicking(true);
    Tap("T0Car");
    EXPECT_TRUE(choice->Chosen().empty()) << "no card picks while held";
    selector->PausePicking(false);
    Tap("T0Car");
    EXPECT_EQ(choice->Chosen(), (std::vector<std::string>{"T0Car"}));
}

} // namespace
} // namespace QMX::Hud
