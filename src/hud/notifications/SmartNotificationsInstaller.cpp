/*
 * Gathers what the badge strip reads from the HUD's container and builds the strip under the map
 * view. The sources asked for with Get are required, while the special offers come through TryGet
 * and may be null.
 */
#include "hud/notifications/SmartNotificationsInstaller.hpp"

#include <chrono>
#include <utility>

#include "core/time/ServerTime.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/notifications/SmartNotifications.hpp"

namespace QMX::Hud {

void SmartNotificationsInstaller::Install(HudContext& hud)
{
    engine::Container& c = hud.Container;
    auto& boxes = c.Get<Economy::DailyBoxesSystem>();
    auto& stacks = c.Get<Economy::AdStackBuffSystem>();
    SmartNotifications::Services services = SmartNotifications::Services::From(&boxes, &stacks);
    services.Bus = &hud.Bus;
    services.Progress = &c.Get<Economy::IProgressSystem>();
    services.Offers = c.TryGet<ISpecialOffers>(); // none in a HUD composed without the premium shop
    // Server time as a double with its fraction kept, in the same unit as an offer's
    // ExpirationDateServerUtc, and read anew on each call.
    services.ServerNowUnixSeconds = [] {
        return std::chrono::duration<double>(Core::ServerTime::UtcNow().time_since_epoch()).count();
    };
    SmartNotifications::Build(*hud.Made.MapView, std::move(services), c.Get<engine::IFrameClock>());
}

} // namespace QMX::Hud
