/*
 * Builds the boost button's widgets in code and keeps them in step with the status tracker by
 * asking it again on every update. The component sits on the root while only the child content is
 * switched off, so its updates go on and can bring the button back. A tap stores the time from
 * which the ring is later computed, then sends the boost to one vehicle system: the world-wide one
 * in the global view, otherwise the one under the current region's object.
 */
#include "premium/views/PremiumVehicleBoostButtonUI.hpp"

#include <algorithm>

#include "core/time/ITimeSystem.hpp"
#include "core/time/StatusTracker.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "premium/inventory/PremiumItemData.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Premium {

// The services are held as references, so what they refer to must outlive the component.
PremiumVehicleBoostButtonUI& PremiumVehicleBoostButtonUI::Create(engine::SceneObject& parent, Services services)
{
    engine::UiBuilder root(parent.AddChild("PremiumVehicleBoostButton"));
    root.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-210, 210}).Size({150, 200});
    engine::UiBuilder content = root.Child("Content");
    content.Stretch();
    engine::UiBuilder button = content.AddButton("Boost", "🚀", {}, ViewStyle::Hot);
    button.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Size({150, 150});
    engine::UiBuilder ring = button.Child("CooldownRing");
    ring.Stretch({-6, -6, -6, -6}).Image({1, 1, 1, 0.35f});
    engine::Image& image = *ring.Get<engine::Image>();
    // The ring reaches 6 units past the button on each side; kept out of hit tests, that rim does
    // not widen the area that takes taps.
    image.RaycastTarget = false;
    image.SetType(engine::ImageType::Filled);
    engine::UiBuilder timer = content.Child("Timer");
    timer.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 50}).Image(ViewStyle::Panel);
    engine::UiBuilder timerText = timer.Child("Label");
    timerText.Stretch({4, 4, 2, 2});
    Parts parts{&content.Object(), &ViewStyle::FitLabel(timerText, 30), &timer.Object(), button.Get<engine::Button>(),
                &image};
    return root.Add<PremiumVehicleBoostButtonUI>(services, parts);
}

void PremiumVehicleBoostButtonUI::Start()
{
    click_ = parts_.Button->OnClick.Subscribe([this] { Tap(); });
    Refresh();
}

void PremiumVehicleBoostButtonUI::Update()
{
    Refresh();
}

void PremiumVehicleBoostButtonUI::Refresh()
{
    const Core::StatusTracker& status = services_.Features.VehicleBoostButtonStatusTracker();
    const bool shown = !status.IsExpired();
    // Switches the content only when the state changes, since this runs on every update.
    if (parts_.Content->ActiveSelf() != shown) parts_.Content->SetActive(shown);
    // While hidden, the timer and ring keep their last values; the pass that shows the content
    // again also sets both.
    if (!shown) return;
    const double left = status.DurationLeft();
    // 86400 seconds make a day, which puts the limit in the unit of DurationLeft. At or above it
    // the timer is hidden instead of showing a huge count.
    const bool unlimited = left >= Core::StatusTracker::DaysConsideredInfinite * 86400.0;
    parts_.TimerContainer->SetActive(!unlimited);
    if (!unlimited) parts_.TimerLabel->SetText(Core::TimeFormatter::SecondsToTimeString(left));
    // 12 s after a tap this is 12 / 30 = 0.4, so the ring is 0.6 full; from 30 s on the clamp
    // holds it at 1 and the ring stays empty.
    const double elapsed =
        std::clamp((services_.Time.RealTime() - lastTapTime_) / PremiumVehicleBoostButtonDuration, 0.0, 1.0);
    parts_.CooldownRing->SetFillAmount(static_cast<float>(1 - elapsed));
}

void PremiumVehicleBoostButtonUI::Tap()
{
    // Time and sound come before the map lookup, so the ring restarts even when no region is found
    // below.
    lastTapTime_ = services_.Time.RealTime();
    services_.Audio.PlayTapBoostCarSfx();
    const auto boost = [](Transport::VehicleSystem& system) {
        for (Transport::TransporterVehicle* vehicle : system.SpawnedTransporterVehicles())
            if (vehicle) vehicle->TapBoost(static_cast<float>(PremiumVehicleBoostButtonDuration));
    };
    if (services_.World.CurrentMapViewState() == Core::MapViewState::Global) {
        boost(services_.GlobalVehicles);
        return;
    }
    World::IStrategicRegion* region = services_.World.CurrentRegion();
    // A missing region, or a child region that is no RegionHandle, ends as null here, and the tap
    // then boosts nothing.
    auto* handle = region ? dynamic_cast<World::RegionHandle*>(region->ChildRegion()) : nullptr;
    World::Region* map = handle ? handle->Get() : nullptr;
    if (!map) return;
    if (auto* system = map->Object().GetComponentInChildren<Transport::VehicleSystem>(true)) boost(*system);
}

} // namespace QMX::Premium
