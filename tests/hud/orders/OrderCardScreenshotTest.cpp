// A headless picture of a city's order cards with the game's fonts: the details card's title, needs against the
// stock, rewards, deliver and reroll buttons, and the compact card under the city's plate are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "economy/orders/OrderKit.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "support/fakes/FakeClock.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/SpriteAssets.hpp"

namespace QMX::Hud {
namespace {

// Fixture that draws the canvas into an offscreen device of 2560 by 1440 and keeps the pixels, so
// that a test can ask how much is drawn inside an object's rectangle.
struct OrderCardShots : UI::test::UiTest
{
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::UiResources fonts;
    ordertest::OrderKit orders;
    // Refers into orders, so orders has to be declared above it, and standIns, which takes the
    // reference, below.
    engine::SignalBus& bus = orders.kit.Bus;
    qmxtest::FakeClock gameClock{1000};
    Testing::HudStandIns standIns{bus, clock};
    OrderViewServices services;
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    std::vector<std::uint8_t> pixels;

    OrderCardShots()
    {
        texts.LoadFromAssets(store);
        // The translator keeps a pointer to this fixture's texts, which the destructor has to take
        // back.
        UI::Translator::SetStringDatabase(&texts);
        UI::SpriteAssets::LoadTextIcons(store, fonts.Fonts(), fonts.Sheets());
        HUDInstaller::DeclareSignals(bus);
        orders.MakeSystem();
        services.Bus = &bus;
        services.Regions = &orders.kit.Regions;
        services.Reroll = &orders.reroll;
        // What the cards' send panels read: the bus and the clocks; no missions.
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<Core::ITimeSystem>(gameClock);
        // Runs after the bus and the clocks are bound, since what counts as missing depends on
        // them.
        standIns.BindMissing(container);
    }
    ~OrderCardShots() override
    {
        // The scenes belong to the base and would outlive this fixture's members, so they are
        // unloaded while the services their components use still exist. The translator's pointer
        // is cleared before texts is destroyed, or a later test could read through it.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    void Frames(int n)
    {
        // The order system moves before the UI in each round, so the views see that round's order
        // state.
        for (int i = 0; i < n; ++i) {
            orders.Frame();
            Step();
        }
    }
    void Shoot(const std::string& name)
    {
        // A zero time step brings the UI up to date before drawing without moving time forward.
        ui.Update(0);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
        // Colours reads this buffer, so a Shoot must come before it: until then the buffer is
        // empty and the indexing would run past its end.
        pixels = device->ReadPixelsRgb();
        // The PNG is written only when the variable names a folder; the checks work on the pixels
        // and don't need it.
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS")) device->SavePng(std::string(dump) + "/" + name + ".png");
    }
    /// How many colours an object's rectangle shows: a plain panel has one or two, drawn text and emoji many.
    std::size_t Colours(const std::string& path)
    {
        engine::SceneObject* o = Find(*canvasObject, path);
        if (!o) {
            ADD_FAILURE() << path << " is missing";
            return 0;
        }
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        std::set<int> seen;
        // Every second pixel in each direction is sampled, two pixels in from the edges to keep
        // neighbours' colours out. A rectangle four pixels high or less gives no samples and so a
        // count of 0.
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 2)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 2) {
                // A rectangle may reach past the screen, and those points have no pixel to read.
                if (x < 0 || y < 0 || x >= 2560 || y >= 1440) continue;
                // Screen y grows upwards while the pixel rows run from the top, so the row is
                // flipped: y = 0 reads row 1439. The point (100, 39) lies in row 1400, at byte
                // (1400 * 2560 + 100) * 3 = 10752300.
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                seen.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
            }
        return seen.size();
    }
};

TEST_F(OrderCardShots, ACitysOrderCardsAreDrawn)
{
    orders.regionStorage->Deposit("c0t0", 12);
    // Power 5 is enough for the reroll button to show, and the last argument adds experience to
    // the rewards; both parts are looked for below.
    orders.Custom("city0", {{"c0t0", 40}, {"c0t1", 3}}, Core::ProductOrderCategory::Standard, 5, true);
    engine::UiBuilder root(*canvasObject);
    engine::UiBuilder plate = root.Child("Plate");
    plate.Anchors({0, 0}, {0, 0}).Position({1100, 1200}).Size({360, 50}).Image({0.1f, 0.13f, 0.2f, 1});
    engine::UiBuilder cardHost = plate.Child("ProductOrderMapViewHost");
    // The host has no size and its pivot at the top, so the card hangs down from the middle of the
    // plate's bottom edge.
    cardHost.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 1}).Size({0, 0});
    plate.Add<CityMapView>(bus, cardHost.Object(), &services).Initialize(*orders.cities[0]);
    engine::UiBuilder details = root.Child("Details");
    details.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({1440, 460});
    Frames(2);
    CityOrderViews::BuildDetails(details.Object(), *orders.cities[0], services);
    Frames(3);
    Shoot("CityOrderCard");
    // Each need's cell is wide enough for the stock before the need: a narrower one wrapped "/ 40" out of sight.
    const auto* need =
        Find(*canvasObject, "Details/CityDetailsView/ProductOrderDetailsViewHost/ProductOrderDetailsView/"
                            "StorageProductFulfillment/c0t0")
            ->GetComponent<engine::Text>();
    EXPECT_GE(need->Rect()->Size().x, need->PreferredWidth()) << need->GetText();

    const std::string card = "Details/CityDetailsView/ProductOrderDetailsViewHost/ProductOrderDetailsView/";
    const std::string mapCard = "Plate/ProductOrderMapViewHost/ProductOrderMapView/";
    for (const std::string& part :
         {card + "OrderTitle/Reroll", card + "StorageProductFulfillment/c0t0", card + "StorageProductFulfillment/c0t1",
          card + "Rewards/CurrencyReward", card + "Rewards/ExperienceReward",
          card + "ProductOrderActionDecider/SetDestination/ReadyState/Deliver", mapCard + "StorageProductFulfillment",
          mapCard + "RewardListing"}) {
        // Names the part in a failure message, since all parts share one check.
        SCOPED_TRACE(part);
        // More than 8 colours rules out a plain panel; a missing part counts 0 and fails here too.
        EXPECT_GT(Colours(part), 8u);
    }
}

} // namespace
} // namespace QMX::Hud
