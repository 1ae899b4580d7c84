#pragma once

/// The player's language and unit system: restored from the settings store when the project container
/// initialises (language first), changed from the language settings.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "engine/di/Lifecycle.hpp"

namespace engine {
class Container;
class ISettingsStore;
class Localization;
class SignalBus;
} // namespace engine

namespace QMX::Core {

/// The platform's system-language numbers; the settings store keeps these.
enum class SystemLanguage : int32_t
{
    English = 10,
    French = 14,
    German = 15,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Polish = 27,
    Portuguese = 28,
    Spanish = 34,
    Unknown = 43,
};

/// Fired after the language changed; views that cache translated texts refresh.
struct OnLocaleChangedSignal
{};

struct LanguageEntry
{
    SystemLanguage Language;
    std::string DisplayName;
    std::string Code;
};

class LocaleConfig final : public engine::IInitializable
{
public:
    static constexpr const char* LocaleKey = "SelectedLocaleKey";

    LocaleConfig(engine::ISettingsStore& settings, engine::Localization& localization, engine::SignalBus& bus,
                 SystemLanguage deviceLanguage = DeviceSystemLanguage());

    static const std::vector<LanguageEntry>& AvailableLanguages();
    /// The first of the system's preferred languages (as SDL gives them) that the game offers; English when
    /// the game offers none of them.
    static SystemLanguage DeviceSystemLanguage();
    /// The same choice over locale codes such as "pt-BR", "de" or "C", most preferred first.
    static SystemLanguage FirstOfferedLanguage(std::span<const std::string> localeCodes);

    const LanguageEntry& CurrentLanguage() const { return *current_; }

    void Initialize() override;
    /// A language the game does not offer selects English.
    void ChangeLanguage(int32_t language);

private:
    engine::ISettingsStore& settings_;
    engine::Localization& localization_;
    engine::SignalBus& bus_;
    SystemLanguage deviceLanguage_;
    const LanguageEntry* current_;
};

class GameUnitsConfig final : public engine::IInitializable
{
public:
    static constexpr const char* GameUnitsKey = "SelectedGameUnitsKey";

    GameUnitsConfig(engine::ISettingsStore& settings, const LocaleConfig& locale);

    GameUnitsType SelectedUnitsType() const { return selected_; }
    /// Imperial for English, metric for every other language.
    static GameUnitsType GetDefaultForLanguage(SystemLanguage language);

    void Initialize() override;
    /// 0 or 1; anything else throws ArgumentOutOfRangeError.
    void ChangeGameUnits(int32_t newType);

private:
    engine::ISettingsStore& settings_;
    const LocaleConfig& locale_;
    GameUnitsType selected_ = GameUnitsType::Metric;
};

/// Binds LocaleConfig (init order -2) and GameUnitsConfig (-1) as non-lazy singletons and declares
/// OnLocaleChangedSignal with optional subscribers. The container must already hold the settings store,
/// the localization and the signal bus.
struct ConfigurationInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Core
