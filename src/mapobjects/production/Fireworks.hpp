#pragma once

/// Fireworks over a city when its region levels up: one shell per level (up to a most), 0.3 s apart, drawn from
/// the standard set (joined by the epic set above a threshold) with every few shells one of the additional set.
/// Each shell rises over the map and bursts where it dies; its object goes once the sparks are out.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class IFrameClock;
class SceneObject;
} // namespace engine

namespace QMX::MapObjects {

/// One firework template: the shell's colour and how its sparks burst (designer data).
struct FireworkTemplate
{
    std::string Name;
    engine::Color ShellColour;
    std::vector<engine::Color> SparkColours;
    int ShellBurst = 0; // the shells emitted at once; none counts as one
    float ShellLifetime = 1;
    int SparkCount = 40;
    float SparkSpeedMin = 6, SparkSpeedMax = 12, SparkLifetime = 1.4f, SparkSize = 1.2f;
};

struct FireworksSets
{
    std::vector<FireworkTemplate> standardFireworks, epicFireworks, additionalFireworks;
    int32_t maxIntensity = 20, epicThreshold = 5, additionalFrequency = 4;

    /// Reads "Definitions/Decor/Fireworks.json"'s text; errors name `source` and the field.
    static FireworksSets FromJson(const std::string& text, const std::string& source);
};

class Fireworks final : public engine::Component
{
public:
    static constexpr float StaggerSeconds = 0.3f;
    static constexpr float DurationSeconds = 5;
    static constexpr float StartSpeedMin = 25, StartSpeedMax = 30;

    Fireworks(FireworksSets sets, const engine::IFrameClock* clock) : sets_(std::move(sets)), clock_(clock) {}

    /// Shells under `parent`, as many as the intensity clamped to 1 .. maxIntensity.
    void Play(int32_t intensity, engine::SceneObject& parent);
    /// The template each shell of the last Play came from, in order.
    const std::vector<std::string>& LastPlayed() const { return lastPlayed_; }
    /// Shells whose sparks are not out yet.
    std::size_t ActiveBursts() const { return bursts_.size(); }
    const FireworksSets& Sets() const { return sets_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::SceneObject& Launch(const FireworkTemplate& firework, engine::SceneObject& parent, int n);

    FireworksSets sets_;
    const engine::IFrameClock* clock_;
    std::vector<engine::Ref<engine::SceneObject>> bursts_; // under the cities, which may go first
    std::vector<std::string> lastPlayed_;
};

} // namespace QMX::MapObjects
