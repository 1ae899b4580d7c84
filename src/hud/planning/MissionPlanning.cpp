/*
 * Holds the calculations behind planning a transport mission, from reading a tap to ordering the
 * vehicles. The functions keep no state: an offer's steps can feed the slider sources, whose
 * maximum bounds the value that SelectedValues turns into transfers. DeferredRefresh is the one
 * stateful part: Restart on each change, then Advance once a frame until it returns true.
 */
#include "hud/planning/MissionPlanning.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "transport/vehicles/Movable.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleServices.hpp"

namespace QMX::Hud {

bool IsTap(double pressTime, float pressX, float pressY, double releaseTime, float releaseX, float releaseY)
{
    if (releaseTime - pressTime > TapRule::MaxPressSeconds) return false;
    // Both limits are inclusive: a move of 21 by 28 pixels is exactly 35 and still a tap.
    return std::hypot(releaseX - pressX, releaseY - pressY) <= TapRule::MaxMovePixels;
}

float ParabolaHeight(float distance, float height, float maxHeightAtDistance)
{
    // With height 10 and a limit of 200, a distance of 50 gives 2.5. A limit of 0 never reaches
    // the division, as long as the distance is not negative.
    if (distance < maxHeightAtDistance) return height * distance / maxHeightAtDistance;
    return height;
}

ProductOffer BuildProductOffer(const std::vector<MapObjects::ProductTransfer>& pushed,
                               const std::vector<MapObjects::ProductTransfer>& pulled,
                               const RecipeInputLookup* recipeInputs)
{
    std::vector<std::string> ids;
    for (const auto& p : pushed)
        for (const auto& q : pulled)
            if (q.ProductId == p.ProductId) ids.push_back(p.ProductId);
    // The fallback list still passes the recipe filter below, so with a processor the offer can
    // end up empty.
    if (ids.empty())
        for (const auto& p : pushed)
            ids.push_back(p.ProductId);

    ProductOffer offer;
    offer.CountsBatches = recipeInputs != nullptr;
    for (const auto& id : ids) {
        if (!recipeInputs) {
            offer.Products.push_back({id, 1});
            continue;
        }
        // A processor takes only what its recipe has an input for.
        const auto step = (*recipeInputs)(id);
        if (step && *step > 0) offer.Products.push_back({id, *step});
    }
    return offer;
}

int32_t GetMaxSliderValue(const std::vector<SliderSource>& sources, std::optional<float> maximumOverride)
{
    // The override is cut to a whole number, 7.9 to 7, and the sources are not looked at.
    if (maximumOverride) return static_cast<int32_t>(*maximumOverride);
    constexpr int64_t Largest = std::numeric_limits<int32_t>::max();
    int64_t maximum = Largest;
    for (const auto& source : sources) {
        // A stock beyond 32 bits saturates instead of wrapping to a negative maximum.
        const int64_t stock = std::clamp<int64_t>(source.Stock, 0, Largest);
        const int64_t step = std::max<int32_t>(source.Step, 1);
        // Stock 100 at step 30 allows 3 steps and stock 45 at step 20 allows 2, so the maximum is
        // 2. A stock smaller than its step brings it to 0.
        maximum = std::min(maximum, stock / step);
    }
    return static_cast<int32_t>(maximum);
}

std::vector<MapObjects::ProductTransfer> SelectedValues(const std::vector<SliderSource>& sources, int32_t value)
{
    std::vector<MapObjects::ProductTransfer> selected;
    selected.reserve(sources.size());
    for (const auto& source : sources)
        selected.push_back({source.ProductId, static_cast<int64_t>(value) * source.Step});
    return selected;
}

std::vector<MapObjects::ProductTransfer>
OrderFulfillmentTransfers(const std::vector<MapObjects::ProductTransfer>& lacking,
                          const std::function<int64_t(const std::string&)>& held)
{
    std::vector<MapObjects::ProductTransfer> transfers;
    for (const auto& need : lacking) {
        const int64_t amount = std::min(need.Amount, held(need.ProductId));
        if (amount > 0) transfers.push_back({need.ProductId, amount});
    }
    return transfers;
}

std::vector<Transport::TransporterVehicle*> InStartOrder(std::vector<Transport::TransporterVehicle*> vehicles)
{
    // Speed 50 with capacity 20 scores 1000 and starts before speed 80 with capacity 10, which
    // scores 800.
    const auto priority = [](const Transport::TransporterVehicle* vehicle) {
        return vehicle->Movement().RealTimeSpeed() * static_cast<float>(vehicle->StorageCapacity());
    };
    std::stable_sort(vehicles.begin(), vehicles.end(),
                     [&](const auto* a, const auto* b) { return priority(a) > priority(b); });
    return vehicles;
}

int32_t MissionRegionId(const std::vector<Transport::TransporterVehicle*>& vehicles)
{
    if (vehicles.empty()) return 0;
    const auto* region = vehicles.front()->Movement().ParentRegion();
    return region ? region->RegionId() : 0;
}

void DeferredRefresh::Restart()
{
    waited_ = 0;
    if (!running_) {
        running_ = true;
        // Starts the dots at the point where Dots gives one. A restart during the wait skips this,
        // so the animation runs on through a burst of changes.
        dots_ = 3 * 0.2;
    }
}

bool DeferredRefresh::Advance(double deltaTime)
{
    if (!running_) return false;
    waited_ += deltaTime;
    dots_ += deltaTime;
    // True comes once per wait; after that Advance returns false until the next Restart.
    if (waited_ > DeferTime) {
        running_ = false;
        return true;
    }
    return false;
}

std::string DeferredRefresh::Dots() const
{
    // A dots_ of 0.6 gives 3 % 3 + 1 = 1 dot, 0.8 gives 2, 1.0 gives 3 and 1.2 gives 1 again. The
    // small addition keeps a sum that rounding left just under a multiple of 0.2 from falling back
    // a step.
    const auto n = static_cast<int64_t>(std::floor(dots_ / 0.2 + 1e-9)) % 3 + 1;
    return std::string(static_cast<size_t>(n), '.');
}

} // namespace QMX::Hud
