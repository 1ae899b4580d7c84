#pragma once

/// The game's own rewarded adverts, which the emulated ad network plays: their content from "Ads/HouseAdverts.json"
/// and the full-screen view of one advert (picture, texts, a countdown to the reward, and a close button that
/// skips the reward while the countdown runs).

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class AssetStore;
class Button;
class IFrameClock;
class Scene;
class Text;
} // namespace engine

namespace QMX::Premium {

struct HouseAdvert
{
    std::string Id;
    std::string Picture; // emoji
    std::string TitleKey;
    std::string TextKey;
    engine::Color Background;
};

struct HouseAdvertContent
{
    static constexpr const char* File = "Ads/HouseAdverts.json";

    float CountdownSeconds = 5;
    std::vector<HouseAdvert> Adverts;

    /// Reads and checks the file: translation keys that exist, a countdown of 1 to 60 s, at least one advert.
    /// Throws std::runtime_error naming the fault.
    static HouseAdvertContent Load(const engine::AssetStore& assets);
};

class HouseAdvertView final : public engine::Component
{
public:
    static constexpr int SortingOrder = 32000; // over the whole game, below the toasts
    static constexpr float MaxFrameSeconds = 0.1f;

    struct Callbacks
    {
        std::function<void()> Rewarded; // the countdown ran out
        std::function<void()> Clicked;  // the picture was tapped
        std::function<void()> Closed;   // the close button, or the view went away
    };

    /// A new overlay canvas in `scene` showing the advert.
    static HouseAdvertView& Create(engine::Scene& scene, const HouseAdvert& advert, float countdownSeconds,
                                   const engine::IFrameClock& clock, Callbacks callbacks);

    float SecondsLeft() const { return secondsLeft_; }
    bool IsRewarded() const { return rewarded_; }
    /// Closes as the close button does.
    void Close();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ShowCountdown();

    const engine::IFrameClock* clock_ = nullptr;
    Callbacks callbacks_;
    engine::Text* countdown_ = nullptr;
    engine::Text* closeLabel_ = nullptr;
    float secondsLeft_ = 0;
    bool rewarded_ = false;
    bool closed_ = false;
};

} // namespace QMX::Premium
