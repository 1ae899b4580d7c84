#pragma once

/// Developer console commands that add, list and remove effects: effectadd, effectclear, effectremove,
/// effectlist and effectpreset. Every effect they make is global and has no owner.

#include <memory>
#include <string>
#include <string_view>

#include "engine/di/Lifecycle.hpp"

namespace engine {
class ConsoleRegistry;
class IClipboard;
} // namespace engine
namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::Economy {

class EffectSystem;
class IEffectFactory;

class EffectSystemDebugTools final : public engine::IInitializable, public engine::IDisposable
{
public:
    /// `random` gives the values of the random presets (a device-seeded source when null).
    EffectSystemDebugTools(IEffectFactory& factory, EffectSystem& system, engine::ConsoleRegistry& console,
                           engine::IClipboard& clipboard, Core::IRandomnessSource* random = nullptr);
    ~EffectSystemDebugTools() override;

    /// Registers the commands.
    void Initialize() override;
    /// Unregisters them: the console outlives the scene.
    void Dispose() override;

    std::string AddEffect(const std::string& property, const std::string& valueType, float value, float duration);
    void ClearEffects();
    void RemoveEffect(const std::string& effectId);
    std::string ListEffects();
    std::string ApplyPreset(const std::string& presetName);

    /// The registered effects as the CSV text effectlist copies: a header and one row per effect.
    static std::string EffectsCsv(const EffectSystem& system);

    static constexpr int HugeCount = 1000;
    static constexpr int MultipleSpeedBoostCount = 100;

private:
    IEffectFactory& factory_;
    EffectSystem& system_;
    engine::ConsoleRegistry& console_;
    engine::IClipboard& clipboard_;
    std::unique_ptr<Core::IRandomnessSource> ownRandom_;
    Core::IRandomnessSource* random_;
    bool registered_ = false;
};

} // namespace QMX::Economy
