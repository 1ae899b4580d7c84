/*
 * Drives product icons through the spawner: a builder states size, type, tooltip, click action and
 * amount frame, Spawn attaches the icon to the canvas and steps once, and the tests then read its
 * labels, targets and running tweens. Icons within a test show the same product, so one change to
 * it reaches them all. Changes to the product show up at the next Step, which is why a Step stands
 * between a change and the check of what is drawn.
 */
#include "ui/producticon/ProductIcon.hpp"

#include <gtest/gtest.h>

#include "economy/products/Product.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

using namespace QMX::UI;

namespace {

struct Log final : QMX::Economy::IProductDefinition
{
    std::string id = "Log", icon = "🪵";
    const std::string& ProductId() const override { return id; }
    const std::string& Icon() const override { return icon; }
    int32_t Tier() const override { return 0; }
    std::string ProductName() const override { return "Log"; }
};

struct ProductIconTest : test::UiTest
{
    // Declared before the product, which takes it in its own initialiser; swapping the two would
    // hand over an object that isn't built yet.
    Log log;
    QMX::Economy::Product product{log, 3};
    ProductIconSpawningSystem spawner{&tweens};

    ProductIconUI& Spawn(ProductIconBuilder& builder)
    {
        ProductIconUI& icon = spawner.SpawnProductIcon(product, *canvasObject, builder);
        Step();
        return icon;
    }
};

TEST_F(ProductIconTest, ClickActionsTakeTheTapsAndSilenceTheTooltip)
{
    int clicks = 0;
    ProductIconBuilder both(ProductIconSize::Medium, ProductIconType::Normal);
    // With both a tooltip and a click action asked for, the click wins: the tooltip is disabled
    // and the tap goes to the lambda.
    both.AddTooltip(IconTooltipBuilder(true)).AddProductOnClickInteraction([&](ProductIconUI&) { ++clicks; });
    ProductIconUI& icon = Spawn(both);
    EXPECT_FALSE(icon.Tooltip().Enabled());
    EXPECT_TRUE(icon.TapTarget().RaycastTarget);
    Tap(icon.TapTarget().Object());
    EXPECT_EQ(clicks, 1);

    ProductIconBuilder tooltipOnly(ProductIconSize::Medium, ProductIconType::Normal);
    tooltipOnly.AddTooltip(IconTooltipBuilder(true));
    ProductIconUI& withTooltip = Spawn(tooltipOnly);
    EXPECT_TRUE(withTooltip.Tooltip().Enabled());
    ASSERT_TRUE(withTooltip.Tooltip().Payload());

    ProductIconBuilder neither(ProductIconSize::Medium, ProductIconType::Normal);
    // With nothing to react to, the tap target stops taking raycasts.
    EXPECT_FALSE(Spawn(neither).TapTarget().RaycastTarget);
}

TEST_F(ProductIconTest, TheDeliveryArrowShowsOnlyForDeliveriesWhileSomeIsOnItsWay)
{
    ProductIconBuilder deliveries(ProductIconSize::Small, ProductIconType::Input);
    deliveries.AddAmountFrame(AmountFrameBuilder(BalanceDisplayType::DeliveriesOnly).AddAmountSuffix("/s"));
    ProductIconUI& a = Spawn(deliveries);
    ProductIconBuilder plain(ProductIconSize::Small, ProductIconType::Input);
    plain.AddAmountFrame(AmountFrameBuilder(BalanceDisplayType::None).AddAmountPrefix("x"));
    ProductIconUI& b = Spawn(plain);
    EXPECT_EQ(a.AmountLabel().GetText(), "<nobr><b>3 /s</b></nobr>");
    EXPECT_EQ(b.AmountLabel().GetText(), "<nobr><b>x 3</b></nobr>");
    // The amount stays 3 while 2 are on their way, so the arrow is the whole difference between
    // the two frames. The search text ends at the # to leave the colour itself open.
    product.LockDelivery(2);
    Step();
    EXPECT_NE(a.AmountLabel().GetText().find("<sprite name=\"uparrow\" color=#"), std::string::npos);
    EXPECT_EQ(b.AmountLabel().GetText().find("uparrow"), std::string::npos);
    product.LockReservation(1); // reservations add nothing
    Step();
    EXPECT_EQ(b.AmountLabel().GetText(), "<nobr><b>x 3</b></nobr>");
}

TEST_F(ProductIconTest, AZeroIconStandsInForZeroAndKicksCompareWithTheAmountDrawnLast)
{
    ProductIconBuilder builder(ProductIconSize::Medium, ProductIconType::Normal);
    builder.AddAmountFrame(AmountFrameBuilder(BalanceDisplayType::None).ShowIconWhenAmountZero("✅"));
    ProductIconUI& icon = Spawn(builder);
    product.SetAmount(0);
    Step();
    EXPECT_TRUE(icon.ZeroIcon().Object().ActiveSelf());
    EXPECT_FALSE(icon.AmountLabel().Object().ActiveSelf());
    product.SetAmount(2); // below the 3 drawn last: the taken kick
    Step();
    EXPECT_TRUE(tweens.IsTweening("ProductIconAmountFrameUI.TakenAmountColor"));
    EXPECT_EQ(icon.AmountLabel().GetText(), "<nobr><b>2</b></nobr>");
    Seconds(0.5);
    product.SetAmount(0);
    Step();
    // Five is above both the zero just shown and the 2 drawn before it, so either comparison gives
    // the received kick. The earlier step from 0 to 2 is the one that tells them apart: up from
    // the amount held, down from the 3 drawn last.
    product.SetAmount(5);
    Step();
    EXPECT_TRUE(tweens.IsTweening("ProductIconAmountFrameUI.ReceivedAmountColor"));
}

TEST_F(ProductIconTest, ManyChangesInOneFrameRedrawOnce)
{
    ProductIconBuilder builder(ProductIconSize::Medium, ProductIconType::Normal);
    builder.AddAmountFrame(AmountFrameBuilder(BalanceDisplayType::None));
    ProductIconUI& icon = Spawn(builder);
    // Taken after Spawn has stepped, so the first drawing is already counted.
    const int before = icon.Redraws();
    // The path runs through 1, below the starting 3, yet no frame draws it. The one redraw
    // compares 12 with 3 and therefore plays the received kick, not the taken one.
    for (int64_t v : {4, 9, 1, 12})
        product.SetAmount(v);
    Step();
    EXPECT_EQ(icon.Redraws(), before + 1);
    EXPECT_EQ(icon.AmountLabel().GetText(), "<nobr><b>12</b></nobr>");
    EXPECT_TRUE(tweens.IsTweening("ProductIconAmountFrameUI.ReceivedAmountScale"));
}

TEST_F(ProductIconTest, SizesAndAnUnboundTemplate)
{
    const std::pair<ProductIconSize, float> sizes[] = {{ProductIconSize::Tiny, 100},
                                                       {ProductIconSize::Small, 150},
                                                       {ProductIconSize::Medium, 200},
                                                       {ProductIconSize::Large, 250}};
    for (auto [size, px] : sizes)
        EXPECT_FLOAT_EQ(ProductIconSettings::FrameSize(size), px);
    // A value with no size of its own throws instead of falling back to some default.
    EXPECT_THROW(ProductIconSettings::FrameSize(static_cast<ProductIconSize>(0)), std::logic_error);
    ProductIconBuilder large(ProductIconSize::Large, ProductIconType::Output);
    large.AddAmountFrame(AmountFrameBuilder(BalanceDisplayType::None));
    ProductIconUI& icon = Spawn(large);
    EXPECT_FLOAT_EQ(icon.GetComponent<engine::LayoutElement>()->PreferredWidth(), 250);
    EXPECT_FLOAT_EQ(icon.AmountLabel().Object().Parent()->GetComponent<engine::RectTransform>()->SizeDelta().y, 55);
    EXPECT_EQ(icon.ToString(), "Icon: Log (3)");

    // Created directly, not through the spawner, so it never gets a product. Such an icon is gone
    // within two steps; the Ref turns false then, while the plain reference would dangle.
    ProductIconUI& unbound = ProductIconUI::Create(*canvasObject, &tweens);
    engine::Ref<ProductIconUI> ref(unbound);
    Step(2);
    EXPECT_FALSE(ref);
}

} // namespace
