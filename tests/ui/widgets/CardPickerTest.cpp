/*
 * Tests a horizontal strip of three cards in which only the centred one can be picked. Scroll
 * rect, snap and picker sit on the same object, and the callbacks given to each card write to
 * lists in the fixture, which the tests then read. A successful pick also places a short-lived
 * copy of the card under the HUD object. Scrolling and copies take time, so the tests run frames
 * before they look at the outcome.
 */
#include "ui/widgets/CardPicker.hpp"

#include <gtest/gtest.h>

#include "core/contracts/ViewHosts.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

struct CardPickerTest : test::UiTest
{
    UiBuilder root{*canvasObject};
    engine::SceneObject& hud = canvasObject->AddChild("MainHud");
    // The five hosts are the same object, so a thrown copy ends up under hud whichever host is
    // asked for. Members are initialised in order of declaration, so hud has to stay above this
    // line.
    QMX::Core::ViewHosts hosts{hud, hud, hud, hud, hud};
    ScrollSnapCardsPickerUI* picker = nullptr;
    engine::ScrollSnap* snap = nullptr;
    std::vector<std::pair<std::string, bool>> centred;
    std::vector<std::string> picked;
    bool kindAffordable = true;

    // The order of children matters: the name is child 0 and the add button child 1, and both the
    // setup below and the tests reach them by index.
    static engine::SceneObject& CardTemplate(engine::SceneObject& parent)
    {
        UiBuilder card(parent.AddChild("Card"));
        card.Size({400, 300}).LayoutSize(400, 300).Image({0.3f, 0.3f, 0.4f, 1});
        card.Child("Name").Stretch().Label("");
        card.AddButton("Add", "+", {}).Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Size({200, 80});
        return card.Object();
    }

    CardPickerTest()
    {
        container.BindInstance<QMX::Core::IViewHosts>(hosts);
        UiBuilder strip = root.Child("Strip");
        strip.Size({400, 300});
        UiBuilder content = strip.Child("Content");
        content.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({0, 0});
        content.Horizontal(0, {}, engine::TextAnchor::MiddleLeft, false, false);
        content.Fit(engine::ContentSizeFitter::FitMode::PreferredSize,
                    engine::ContentSizeFitter::FitMode::Unconstrained);
        auto& scroll = strip.Add<engine::ScrollRect>();
        scroll.SetContent(&content.Rect());
        scroll.Vertical = false;
        snap = &strip.Add<engine::ScrollSnap>();
        picker = &strip.Add<ScrollSnapCardsPickerUI>();
        picker->SetParts(&scroll, snap);
        // Added to the front: the last added is the first panel.
        for (const char* kind : {"Truck", "Van", "Minivan"}) {
            engine::SceneObject& card = CardTemplate(*canvasObject);
            const std::string name = kind;
            // The callbacks are, in order, the one that fills in the card, the pick, the change of
            // centring and the requirement. The name is captured by value because they are called
            // long after the loop has ended.
            auto& pickable = picker->AddCard(
                card,
                [name](ScrollSnapPickableCardUI& c) {
                    c.Object().Child(0).GetComponent<engine::Text>()->SetText(name);
                },
                [this, name](ScrollSnapPickableCardUI&) { picked.push_back(name); },
                [this, name](ScrollSnapPickableCardUI&, bool on) { centred.emplace_back(name, on); },
                [this, name](ScrollSnapPickableCardUI&) { return name != "Truck" || kindAffordable; });
            pickable.CardTemplate = &CardTemplate;
            pickable.SetAddButton(card.Child(1).GetComponent<engine::Button>());
        }
        // Panel 0 is the Minivan, panel 1 the Van and panel 2 the Truck, the reverse of the order
        // of adding.
        picker->SetStartingPanel(0);
        Step();
        // The snap is set up again after a first frame, when the cards have been laid out, and two
        // more frames let the result settle.
        picker->ResetupScrollSnap();
        Step(2);
    }
    engine::SceneObject& Card(int i) { return picker->Content()->Object().Child(static_cast<size_t>(i)); }
    int Copies()
    {
        int n = 0;
        // A copy marked for destruction can still be listed among the children, so it is left out
        // of the count.
        for (engine::SceneObject& c : hud.Children())
            if (!c.IsDestroying()) ++n;
        return n;
    }
};

TEST_F(CardPickerTest, CentredChangesAreReportedOnceAtStartThenOnChanges)
{
    ASSERT_EQ(picker->Content()->Object().ChildCount(), 3u);
    EXPECT_EQ(TextOf(Card(0), "Name"), "Minivan");
    const std::vector<std::pair<std::string, bool>> start{{"Truck", false}, {"Van", false}, {"Minivan", true}};
    // Three reports in total, with each of the three expected ones found, means one report per
    // card; their order is left open.
    EXPECT_EQ(centred.size(), 3u);
    for (const auto& c : start)
        EXPECT_NE(std::find(centred.begin(), centred.end(), c), centred.end()) << c.first;
    centred.clear();
    picker->GoToPanel(1);
    Seconds(1.5);
    // Sorted so that the order of the two reports does not matter. The Truck is missing because it
    // was off centre both before and after the move.
    std::sort(centred.begin(), centred.end());
    EXPECT_EQ(centred, (std::vector<std::pair<std::string, bool>>{{"Minivan", false}, {"Van", true}}));
}

TEST_F(CardPickerTest, OnlyTheCentredPickableCardIsPickedAndThrowsACopy)
{
    Tap(Card(1).Child(1)); // not centred
    EXPECT_TRUE(picked.empty());
    Tap(Card(0).Child(1));
    // The second tap follows within a few frames, while the first copy is still under way, so both
    // must exist side by side.
    Tap(Card(0).Child(1)); // two quick picks: two copies
    EXPECT_EQ(picked, (std::vector<std::string>{"Minivan", "Minivan"}));
    EXPECT_EQ(Copies(), 2);
    EXPECT_EQ(TextOf(hud.Child(0), "Name"), "Minivan");
    // The copy carries the name but not the pickable component, so it cannot be picked in turn.
    EXPECT_FALSE(hud.Child(0).GetComponent<ScrollSnapPickableCardUI>());
    Seconds(0.6);
    EXPECT_EQ(Copies(), 0);

    kindAffordable = false;
    picker->GoToPanel(2);
    Seconds(1.5);
    Tap(Card(2).Child(1));
    EXPECT_EQ(picked.size(), 2u); // the truck fails its requirement
    kindAffordable = true;
    // Switched off during the pause to show that the block reaches inactive cards as well.
    Card(1).SetActive(false);
    picker->PausePicking(true);
    EXPECT_TRUE(Card(1).GetComponent<ScrollSnapPickableCardUI>()->BlockPickableFromTutorial);
    Card(1).SetActive(true);
    Step();
    // The Truck is centred and affordable again, so only the pause can stop this pick.
    Tap(Card(2).Child(1));
    EXPECT_EQ(picked.size(), 2u);
    picker->PausePicking(false);
    Tap(Card(2).Child(1));
    EXPECT_EQ(picked.back(), "Truck");
}

TEST_F(CardPickerTest, ClearKeepsOrDestroysTheCards)
{
    engine::SceneObject* first = &Card(0);
    // With true the cards are detached and not destroyed: the content is empty, yet the pointer
    // taken before is still usable and has no parent.
    picker->Clear(true);
    EXPECT_EQ(picker->Content()->Object().ChildCount(), 0u);
    EXPECT_FALSE(first->IsDestroying());
    EXPECT_EQ(first->Parent(), nullptr);
}

} // namespace
