/*
 * Taps through a tab strip and a dropdown and records what they report. The two fixtures build
 * their widget in the constructor and subscribe a handler that appends the chosen value to
 * changes, so that list tells a reported selection from a silent one. Frames are stepped between
 * adding headers or options and tapping them, because a tap needs objects that have been laid out.
 */
#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/Dropdown.hpp"
#include "ui/widgets/Tabs.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

struct TabsTest : test::UiTest
{
    UiBuilder strip = UiBuilder(*canvasObject).Child("Tabs");
    // Declared after strip because members are initialized in declaration order and this one is
    // built from it.
    UiBuilder headers = strip.Child("Headers");
    DorVaneTabUI* tabs = nullptr;
    std::vector<std::string> changes;
    engine::Subscription onChange;

    TabsTest()
    {
        strip.Size({1200, 120});
        headers.Stretch().Horizontal(0);
        tabs = &strip.Add<DorVaneTabUI>();
        tabs->SetHeadersHost(&headers.Object());
        onChange = tabs->OnHeaderChanged.Subscribe(
            [this](DorVaneTabUI&, DorVaneTabHeaderUI& h) { changes.push_back(h.TabValue()); });
    }
    // Goes by the host's current child order, so an index means another header once an earlier one
    // is gone.
    DorVaneTabHeaderUI& Header(int i)
    {
        return *headers.Object().Child(static_cast<size_t>(i)).GetComponent<DorVaneTabHeaderUI>();
    }
};

TEST_F(TabsTest, ClickingSelectsOnceAndSilentSelectionRaisesNothing)
{
    tabs->AddHeader("production", "Production");
    tabs->AddHeader("special", "Special");
    Step();
    engine::ScopedMemorySink log;
    Tap(Header(1).Object());
    EXPECT_EQ(changes, std::vector<std::string>{"special"});
    EXPECT_EQ(tabs->SelectedHeaderIndex(), 1);
    EXPECT_TRUE(Header(1).IsSelected());
    EXPECT_FALSE(Header(0).IsSelected());
    EXPECT_TRUE(log->Contains("Tab changed to value: special"));
    log->Clear();
    Tap(Header(1).Object()); // the selected one again
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(log->Contains("Tab changed"));
    // This selection moves the header without raising the event. The unknown value further down
    // leaves the selection as it was.
    tabs->SelectHeader("production", false, false);
    EXPECT_EQ(tabs->SelectedHeader(), &Header(0));
    EXPECT_EQ(changes.size(), 1u);
    tabs->SelectHeader("unknown");
    EXPECT_EQ(tabs->SelectedHeader(), &Header(0));
}

TEST_F(TabsTest, ClearingThenAddingFindsOnlyTheNewHeaders)
{
    tabs->AddHeader("a", "A");
    tabs->AddHeader("b", "B");
    Step();
    tabs->ClearHeaders();
    // No frame runs after the clearing, so the search must already pass over the old b. Label B2
    // and index 0 show that the new header was found.
    tabs->AddHeader("b", "B2");
    tabs->AddHeader("c", "C");
    tabs->SelectHeader("b");
    ASSERT_TRUE(tabs->SelectedHeader());
    EXPECT_EQ(tabs->SelectedHeader()->Label()->GetText(), "B2");
    EXPECT_EQ(tabs->SelectedHeaderIndex(), 0);
}

TEST_F(TabsTest, HeaderShapesFollowTheirPlaces)
{
    for (const char* v : {"a", "b", "c"})
        tabs->AddHeader(v, v);
    Step();
    auto sprite = [&](int i) { return Header(i).Visuals()->BackgroundImage->GetSprite()->Name; };
    auto flipped = [&](int i) { return Header(i).Visuals()->BackgroundFlippable->Enabled(); };
    EXPECT_EQ(sprite(0), "tabcorner");
    EXPECT_FALSE(flipped(0));
    EXPECT_EQ(sprite(1), "tab");
    EXPECT_FALSE(flipped(1)) << "the last header when it came, a middle one now";
    EXPECT_EQ(sprite(2), "tabcorner");
    EXPECT_TRUE(flipped(2));
    // Destroyed directly and not through the tabs, so the strip has to notice by itself. Of two
    // remaining headers the second is the flipped corner; a single one gets the double corner.
    headers.Object().Child(1).Destroy();
    Step(2);
    EXPECT_EQ(sprite(0), "tabcorner");
    EXPECT_EQ(sprite(1), "tabcorner");
    EXPECT_TRUE(flipped(1));
    headers.Object().Child(1).Destroy();
    Step(2);
    EXPECT_EQ(sprite(0), "tabdoublecorner");
}

TEST_F(TabsTest, AStripShownAgainCountsTheSameSelectionAsAChange)
{
    tabs->AddHeader("a", "A");
    tabs->AddHeader("b", "B");
    Step();
    tabs->SelectHeader("b");
    strip.Object().SetActive(false);
    strip.Object().SetActive(true);
    // Hiding and showing drops the selection, so selecting b again is a second change. The reset
    // afterwards picks the first header without adding to the list.
    EXPECT_EQ(tabs->SelectedHeaderIndex(), -1);
    tabs->SelectHeader("b");
    EXPECT_EQ(changes, (std::vector<std::string>{"b", "b"}));
    tabs->ResetToDefaultSelection();
    EXPECT_EQ(tabs->SelectedHeader(), &Header(0));
    EXPECT_EQ(changes.size(), 2u);
}

struct DropdownTest : test::UiTest
{
    DorVaneDropdown* dropdown = nullptr;
    std::vector<std::string> changes;
    engine::Subscription onChange;
    DropdownTest()
    {
        dropdown = &DorVaneDropdown::Create(*canvasObject, *canvasObject);
        dropdown->AddOption("Metric", "Metric");
        dropdown->AddOption("Imperial", "Imperial");
        dropdown->AddOption("Metric", "Metric again"); // no row of its own
        // Selected before the handler is attached, so changes starts out empty.
        dropdown->SelectItem("Metric");
        onChange = dropdown->OnSelectedItemChanged.Subscribe(
            [this](DorVaneDropdown&, const DorVaneDropdownData& d) { changes.push_back(d.OptionValue()); });
        Step();
    }
    std::string Label() { return TextOf(dropdown->Object(), "Label"); }
};

TEST_F(DropdownTest, OpensOnAPressAndAChoiceClosesIt)
{
    EXPECT_EQ(dropdown->SpawnedItems().size(), 2u);
    EXPECT_EQ(Label(), "Metric");
    EXPECT_FALSE(dropdown->Content()->IsOpen());
    Tap(dropdown->Object());
    EXPECT_TRUE(dropdown->Content()->IsOpen());
    EXPECT_TRUE(dropdown->ClosingOverlay()->Object().ActiveSelf());
    Seconds(0.3);
    Tap(dropdown->SpawnedItems()[1]->Object());
    EXPECT_EQ(changes, std::vector<std::string>{"Imperial"});
    EXPECT_EQ(Label(), "Imperial");
    // IsOpen and the overlay go off with the choice itself; the items host is checked after
    // another 0.3 s, when closing has had time to finish.
    EXPECT_FALSE(dropdown->Content()->IsOpen());
    EXPECT_FALSE(dropdown->ClosingOverlay()->Object().ActiveSelf());
    Seconds(0.3);
    EXPECT_FALSE(dropdown->Content()->ItemsHost()->ActiveSelf());
}

TEST_F(DropdownTest, APressOutsideClosesAndUnknownValuesChangeNothing)
{
    Tap(dropdown->Object());
    Seconds(0.3);
    inject.Tap({2400, 100}); // on the overlay, far from the list
    Step(3);
    EXPECT_FALSE(dropdown->Content()->IsOpen());
    // An unknown value changes the label but not SelectedItem, which is why choosing Metric next
    // is no change and raises nothing.
    dropdown->SelectItem("x");
    EXPECT_EQ(Label(), "[no such item]");
    EXPECT_EQ(dropdown->SelectedItem()->OptionValue(), "Metric");
    dropdown->SelectItem("Metric");
    EXPECT_TRUE(changes.empty()); // the current option again
}

} // namespace
