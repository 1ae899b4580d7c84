#pragma once

/// The settings window: music and sound volumes and switches, language and units, picture quality and frame
/// rate. Each part is its own controller over the service that stores it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class IFrameClock;
class Localization;
class Scene;
class Slider;
class Text;
} // namespace engine

namespace QMX::Core {

class GameUnitsConfig;

/// The on/off control of a settings row: shows a state without telling of it, and tells of the player's changes.
struct OnOffControl
{
    engine::SceneObject* Object = nullptr;
    std::function<void(bool on)> SetIsOnWithoutNotify;
    engine::Event<bool>* OnValueChanged = nullptr;
};
/// The dropdown of a settings row: options named by values, a selection made without telling of it, and the
/// player's choices told by value.
struct DropdownControl
{
    engine::SceneObject* Object = nullptr;
    std::function<void(const std::string& value, const std::string& label)> AddOption;
    std::function<void(const std::string& value)> Select;
    /// The option of that value in another language.
    std::function<void(const std::string& value, const std::string& label)> Relabel;
    std::function<engine::Subscription(std::function<void(const std::string& value)>)> OnSelectionChanged;
};
class IAudioSettings;
class IVideoSettings;
class LocaleConfig;
class VideoSettings;

/// The audio part and the close button.
class GameSettingsController final : public engine::Component
{
public:
    GameSettingsController(IAudioSettings* audio, IVideoSettings* video) : audio_(audio), video_(video) {}
    void SetParts(engine::Slider& music, OnOffControl musicOn, engine::Slider& sfx, OnOffControl sfxOn);
    void Start() override;
    void Close();

private:
    IAudioSettings* audio_;
    IVideoSettings* video_;
    engine::Ref<engine::Slider> music_, sfx_;
    OnOffControl musicOn_, sfxOn_;
    engine::Subscription subs_[4];
};

/// The quality slider (applied 0.5 s after it last moved) and the frame-rate slider.
class VideoSettingsController final : public engine::Component
{
public:
    static constexpr double QualityApplyDelaySec = 0.5;

    VideoSettingsController(VideoSettings& video, const engine::IFrameClock& clock, const engine::Localization* texts)
        : video_(video), clock_(clock), texts_(texts)
    {}
    void SetParts(engine::Slider& quality, engine::Text& qualityLabel, engine::Slider& smoothness,
                  engine::Text& smoothnessLabel);
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool HasPendingQualityChange() const { return applyAt_.has_value(); }

    /// The value labels again, in the current language.
    void RefreshLabels();

private:
    VideoSettings& video_;
    const engine::IFrameClock& clock_;
    const engine::Localization* texts_;
    engine::Ref<engine::Slider> quality_, smoothness_;
    engine::Ref<engine::Text> qualityLabel_, smoothnessLabel_;
    int selectedQuality_ = 0;
    std::optional<double> applyAt_;
    engine::Subscription qualitySub_, smoothnessSub_;
};

class LanguageSettingsController final : public engine::Component
{
public:
    explicit LanguageSettingsController(LocaleConfig& locale) : locale_(locale) {}
    void SetDropdown(DropdownControl dropdown);

private:
    LocaleConfig& locale_;
    engine::Subscription sub_;
};

class GameUnitsSettingsController final : public engine::Component
{
public:
    GameUnitsSettingsController(GameUnitsConfig& units, const engine::Localization* texts)
        : units_(units), texts_(texts)
    {}
    void SetDropdown(DropdownControl dropdown);
    /// The options' names again, in the current language.
    void Relabel();

private:
    GameUnitsConfig& units_;
    const engine::Localization* texts_;
    DropdownControl dropdown_;
    engine::Subscription sub_, localeChanged_;
};

/// Writes the window's own labels again when the language changes, so the open window switches with the game.
class SettingsWindowTexts final : public engine::Component
{
public:
    explicit SettingsWindowTexts(const engine::Localization& texts);
    /// `prefix` (an icon) followed by the text of the key.
    void Add(engine::Text& label, std::string prefix, std::string key);
    void OnChange(std::function<void()> refresh) { refreshes_.push_back(std::move(refresh)); }
    void OnDestroy() override;

private:
    struct Label
    {
        engine::Ref<engine::Text> Text;
        std::string Prefix, Key;
    };
    void Render();

    const engine::Localization& texts_;
    std::vector<Label> labels_;
    std::vector<std::function<void()>> refreshes_;
    engine::Subscription localeChanged_;
};

struct SettingsWindowServices
{
    IAudioSettings* Audio = nullptr;
    VideoSettings* Video = nullptr;
    LocaleConfig* Locale = nullptr;
    GameUnitsConfig* Units = nullptr;
    const engine::IFrameClock* Clock = nullptr;
    const engine::Localization* Texts = nullptr;
    /// Opens the credits over the window (none: no credits button).
    std::function<void(engine::SceneObject& window)> OpenCredits = {};
    /// Places the games account's player id, sign-in and sign-out in the panel's lower right corner (none: no
    /// account).
    std::function<void(engine::SceneObject& panel)> AccountButtons = {};
    /// Makes the on/off control of a row under it (none: the engine's toggle).
    std::function<OnOffControl(engine::SceneObject& row)> OnOff = {};
    /// Makes the dropdown of a row under it, opening upwards over the rows before it (none: the language and
    /// units rows have no dropdown).
    std::function<DropdownControl(engine::SceneObject& row)> Dropdown = {};
};

/// Opens the window on its own canvas in the scene; closing it destroys it.
engine::SceneObject& OpenSettingsWindow(engine::Scene& scene, const SettingsWindowServices& services);

/// "German" for SystemLanguage::German.
std::string SystemLanguageName(int32_t language);

} // namespace QMX::Core
