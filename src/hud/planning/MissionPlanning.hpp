#pragma once

/// The rules of planning a transport mission that the planning modes share: which taps choose an end, how high
/// the parabola rises, what a pair of ends can exchange, how far the amount slider goes, what an order sends, the
/// vehicles' start order, the mission's region, and the deferred refresh of the estimate.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mapobjects/components/MapObjectInterfaces.hpp"

namespace QMX::Transport {
class TransporterVehicle;
}

namespace QMX::Hud {

/// A press counts as a tap when released soon and near where it went down.
struct TapRule
{
    static constexpr double MaxPressSeconds = 0.25;
    static constexpr float MaxMovePixels = 35.0f;
};

bool IsTap(double pressTime, float pressX, float pressY, double releaseTime, float releaseX, float releaseY);

/// The height of the parabola between two ends `distance` km apart: it grows with distance up to
/// `maxHeightAtDistance`, and stays at `height` beyond.
float ParabolaHeight(float distance, float height, float maxHeightAtDistance);

/// One product of the offer, with how many units of it one slider step moves.
struct OfferedProduct
{
    std::string ProductId;
    int32_t Step = 1;
    bool operator==(const OfferedProduct&) const = default;
};

struct ProductOffer
{
    std::vector<OfferedProduct> Products;
    /// The receiver makes something of the products (a processor), so the slider counts batches.
    bool CountsBatches = false;
    bool IsEmpty() const { return Products.empty(); }
};

/// How many units of a product a receiving processor's recipe takes per batch; none when no input has it.
using RecipeInputLookup = std::function<std::optional<int32_t>(const std::string& productId)>;

/// The products the sender pushes and the receiver pulls, each pair once; all the sender's products when they
/// share none. With a processor receiver (`recipeInputs` given) each step is the recipe's input amount and a
/// product no input takes is left out.
ProductOffer BuildProductOffer(const std::vector<MapObjects::ProductTransfer>& pushed,
                               const std::vector<MapObjects::ProductTransfer>& pulled,
                               const RecipeInputLookup* recipeInputs);

/// A source of the amount slider: the sender's stock of a product and its units per step.
struct SliderSource
{
    std::string ProductId;
    int64_t Stock = 0;
    int32_t Step = 1;
};

/// The slider's maximum: the fewest whole steps any source holds (a stock beyond 32 bits counts as the largest
/// 32-bit value); the override when set; the largest 32-bit value without sources.
int32_t GetMaxSliderValue(const std::vector<SliderSource>& sources, std::optional<float> maximumOverride = {});

/// What the slider at `value` moves of each source.
std::vector<MapObjects::ProductTransfer> SelectedValues(const std::vector<SliderSource>& sources, int32_t value);

/// An order's send: of each product the smaller of what the order lacks and what the headquarters holds,
/// leaving out products held at none; empty when nothing can go.
std::vector<MapObjects::ProductTransfer>
OrderFulfillmentTransfers(const std::vector<MapObjects::ProductTransfer>& lacking,
                          const std::function<int64_t(const std::string&)>& held);

/// The start order of a mission's vehicles: real-time speed × capacity, descending; ties keep their order.
std::vector<Transport::TransporterVehicle*> InStartOrder(std::vector<Transport::TransporterVehicle*> vehicles);

/// The mission's region: the first vehicle's region when it drives on roads, 0 for planes.
int32_t MissionRegionId(const std::vector<Transport::TransporterVehicle*>& vehicles);

/// Waits out a burst of amount changes before the estimate is refreshed, showing dots meanwhile.
class DeferredRefresh
{
public:
    static constexpr double DeferTime = 0.20000000298023224;

    /// Each further change restarts the wait.
    void Restart();
    bool IsRunning() const { return running_; }
    void Cancel() { running_ = false; }
    /// Advances by one frame; true when the wait is over (the refresh is due and the wait ends).
    bool Advance(double deltaTime);
    /// One, two or three dots, taking turns every 0.2 s.
    std::string Dots() const;

private:
    bool running_ = false;
    double waited_ = 0;
    double dots_ = 0;
};

} // namespace QMX::Hud
