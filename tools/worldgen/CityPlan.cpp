/*
 * Decides greedily which cities get a place of their own. Both public functions run the same
 * planner, which sorts by population, places what fits, and then attaches each leftover to the
 * nearest placed city whose radius covers it, or leaves it outer. Every run starts afresh from
 * population and position, so an earlier plan can be fed back in. Each city's Source must be set.
 */
#include "worldgen/CityPlan.hpp"

#include <algorithm>
#include <cmath>

#include "world/geodata/CityProps.hpp"

namespace QMX::Worldgen {
namespace {

using World::CityProps;
using World::CityRank;

double Radius(const std::string& rank)
{
    return CityProps::RadiusOf(rank == "main" ? CityRank::Main : rank == "big" ? CityRank::Big : CityRank::Small);
}

double Dist(Core::Coord a, Core::Coord b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::vector<PlannedCity> Plan(std::vector<PlannedCity> all, const std::vector<int64_t>& excluded, double areaKm2,
                              const CityPlanOptions& o)
{
    // The id breaks ties, so equal populations still give one fixed order.
    std::sort(all.begin(), all.end(), [](const PlannedCity& a, const PlannedCity& b) {
        if (a.Source->Population != b.Source->Population) return a.Source->Population > b.Source->Population;
        return a.Source->Id < b.Source->Id;
    });
    // Small regions hold fewer cities: about one per 1500 km2 of game plane.
    const int maxPlaced = std::clamp(int(areaKm2 / 1500.0) + 1, 1, o.MaxPlaced);
    std::vector<PlannedCity> placed, rest;
    for (auto& c : all) {
        c.Parent = -1;
        const bool allowed = std::find(excluded.begin(), excluded.end(), c.Source->Id) == excluded.end();
        std::string rank = placed.empty() ? "main" : c.Source->Population >= o.BigPopulation ? "big" : "small";
        // The first allowed city skips the population minimum, so a region of villages still gets
        // its main city. For 4000 km2 the limit is int(2.67) + 1 = 3 cities.
        bool fits =
            allowed && int(placed.size()) < maxPlaced && (placed.empty() || c.Source->Population >= o.SmallPopulation);
        for (const auto& p : placed) {
            if (!fits) break;
            // Radii of 3 and 2 with Spacing 1.0 need a distance of at least 5; exactly 5 still
            // fits.
            if (Dist(p.Position, c.Position) < o.Spacing * (Radius(p.Rank) + Radius(rank))) fits = false;
        }
        if (fits) {
            c.Rank = rank;
            placed.push_back(c);
        } else {
            rest.push_back(c);
        }
    }
    for (auto& c : rest) {
        c.Rank = "outer";
        double best = 1e300;
        for (size_t i = 0; i < placed.size(); ++i) {
            double d = Dist(placed[i].Position, c.Position);
            if (d < Radius(placed[i].Rank) && d < best) {
                best = d;
                // The index stays right in the result because the placed cities are put in front
                // of the rest.
                c.Parent = int(i);
                c.Rank = "merged";
            }
        }
    }
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

} // namespace

std::vector<PlannedCity> PlanCities(std::vector<PlannedCity> candidates, double regionAreaKm2,
                                    const CityPlanOptions& options)
{
    return Plan(std::move(candidates), {}, regionAreaKm2, options);
}

std::vector<PlannedCity> Demote(std::vector<PlannedCity> plan, const std::vector<int64_t>& demotedIds,
                                double regionAreaKm2, const CityPlanOptions& options)
{
    // Former ranks are not kept, so an id demoted by an earlier call must be in the list again.
    return Plan(std::move(plan), demotedIds, regionAreaKm2, options);
}

} // namespace QMX::Worldgen
