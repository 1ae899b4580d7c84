/*
 * Checks the product selector on a canvas row: which stacks become icons, in what order, and what
 * choosing one sets off. The fixture makes the stacks through a real product factory and records
 * the tutorial triggers fired on the bus. Choices by index, by tap and on start are all read back
 * through SelectedProduct.
 */
#include "hud/planning/ProductSelector.hpp"

#include <gtest/gtest.h>

#include "core/contracts/Tutorial.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

/// The selector's row on a canvas, tapped through the event system.
struct ProductSelectorTest : UI::test::UiTest
{
    // The factory is built from the products, so they must be declared before it; the stacks it
    // makes come later and are destroyed first.
    motest::Products products;
    Economy::ProductFactory factory{products};
    engine::SignalBus bus;
    std::vector<std::unique_ptr<Economy::IProduct>> stacks;
    std::vector<int> triggers;
    engine::Subscription watch;
    engine::SceneObject* row = nullptr;

    ProductSelectorTest()
    {
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        watch = bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { triggers.push_back(static_cast<int>(s.Trigger)); });
        products.Add("Tier3", 3);
        products.Add("Tier1", 1);
        row = &engine::UiBuilder(*canvasObject).Child("Products").Size({1200, 200}).Horizontal(10).Object();
    }
    // The fixture owns the product and the selector gets the bare pointer. Growing the vector
    // moves the owners, not the products, so earlier pointers stay valid.
    Economy::IProduct* Stack(const std::string& id, int64_t amount)
    {
        stacks.push_back(factory.Create(id, amount));
        return stacks.back().get();
    }
};

TEST_F(ProductSelectorTest, ProductsInStockLowestTierFirstAndATapChoosesOne)
{
    ProductSelector selector(*row, &bus);
    std::vector<std::string> chosen;
    selector.OnItemSelectionChanged = [&](Economy::IProduct& p) {
        chosen.push_back(p.ProductDefinition().ProductId());
    };
    Economy::IProduct* none = Stack("A", 0);
    Economy::IProduct* high = Stack("Tier3", 5);
    Economy::IProduct* low = Stack("Tier1", 2);
    // The empty stack is dropped and the other two are sorted by tier, so icon 0 is low although
    // high was passed first.
    selector.Initialize({none, high, low}, false, true);
    EXPECT_EQ(selector.SelectableProducts(), (std::vector<Economy::IProduct*>{low, high}));
    ASSERT_EQ(selector.Icons().size(), 2U);
    EXPECT_EQ(selector.SelectedProduct(), nullptr) << "nothing chosen until asked";

    selector.SelectIconIndex(0);
    EXPECT_EQ(selector.SelectedProduct(), low);
    selector.SelectIconIndex(7);
    EXPECT_EQ(selector.SelectedProduct(), low) << "an index beyond the icons does nothing";

    Step();
    Tap(selector.Icons()[1]->Object());
    EXPECT_EQ(selector.SelectedProduct(), high);
    EXPECT_TRUE(selector.Icons()[1]->Highlight().Object().ActiveSelf());
    EXPECT_FALSE(selector.Icons()[0]->Highlight().Object().ActiveSelf());
    // Two choices, two callbacks and two triggers: the index and the tap report alike, and the
    // index beyond the icons reported nothing.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Tier1", "Tier3"}));
    EXPECT_EQ(triggers, (std::vector<int>{49, 49}));

    // High was the choice until now and is passed first, yet low is selected: the old choice is
    // not kept, and the sorting comes before the first icon is taken.
    selector.Initialize({high, low}, true, false);
    EXPECT_EQ(selector.SelectedProduct(), low) << "the first icon chosen on start";
}

} // namespace
} // namespace QMX::Hud
