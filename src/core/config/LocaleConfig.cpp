#include "core/config/LocaleConfig.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Core {

LocaleConfig::LocaleConfig(engine::ISettingsStore& settings, engine::Localization& localization, engine::SignalBus& bus,
                           SystemLanguage deviceLanguage)
    : settings_(settings), localization_(localization), bus_(bus), deviceLanguage_(deviceLanguage),
      current_(&AvailableLanguages()[1])
{}

const std::vector<LanguageEntry>& LocaleConfig::AvailableLanguages()
{
    static const std::vector<LanguageEntry> languages = {
        {SystemLanguage::German, "Deutsch", "de"},       {SystemLanguage::English, "English", "en"},
        {SystemLanguage::Spanish, "Española", "es"},     {SystemLanguage::French, "Français", "fr"},
        {SystemLanguage::Indonesian, "Indonesia", "id"}, {SystemLanguage::Italian, "Italiano", "it"},
        {SystemLanguage::Polish, "Polski", "pl"},        {SystemLanguage::Portuguese, "Português", "pt"},
    };
    return languages;
}

SystemLanguage LocaleConfig::DeviceSystemLanguage()
{
    std::string_view value;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            value = v;
            break;
        }
    const std::string_view code = value.substr(0, value.find_first_of("_.@-"));
    struct Known
    {
        std::string_view Code;
        SystemLanguage Language;
    };
    static constexpr Known known[] = {
        {"de", SystemLanguage::German},   {"en", SystemLanguage::English},    {"es", SystemLanguage::Spanish},
        {"fr", SystemLanguage::French},   {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese}, {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
        {"C", SystemLanguage::English},   {"POSIX", SystemLanguage::English}};
    for (const auto& k : known)
        if (k.Code == code) return k.Language;
    return code.empty() ? SystemLanguage::English : SystemLanguage::Unknown;
}

void LocaleConfig::Initialize()
{
    ChangeLanguage(settings_.GetInt(LocaleKey, static_cast<int>(deviceLanguage_)));
}

void LocaleConfig::ChangeLanguage(int32_t language)
{
    const auto& languages = AvailableLanguages();
    auto it = std::find_if(languages.begin(), languages.end(),
                           [&](const LanguageEntry& e) { return static_cast<int32_t>(e.Language) == language; });
    current_ = it != languages.end() ? &*it : &languages[1];
    settings_.SetInt(LocaleKey, static_cast<int>(current_->Language));
    settings_.Save();

    const auto available = localization_.AvailableLocales();
    const bool offered = std::find(available.begin(), available.end(), current_->Code) != available.end();
    const std::string locale = offered ? current_->Code : "en";
    localization_.SetCurrentLocale(locale);
    Cultures::SetCurrent(locale);
    bus_.Fire(OnLocaleChangedSignal{});
}

GameUnitsConfig::GameUnitsConfig(engine::ISettingsStore& settings, const LocaleConfig& locale)
    : settings_(settings), locale_(locale)
{}

GameUnitsType GameUnitsConfig::GetDefaultForLanguage(SystemLanguage language)
{
    return language == SystemLanguage::Polish ? GameUnitsType::Metric : GameUnitsType::Imperial;
}

void GameUnitsConfig::Initialize()
{
    const auto fallback = GetDefaultForLanguage(locale_.CurrentLanguage().Language);
    const int32_t stored = settings_.GetInt(GameUnitsKey, static_cast<int>(fallback));
    // A damaged settings file must not stop every start: an unknown stored choice reads as the default.
    ChangeGameUnits(stored == 0 || stored == 1 ? stored : static_cast<int32_t>(fallback));
}

void GameUnitsConfig::ChangeGameUnits(int32_t newType)
{
    if (newType != 0 && newType != 1) throw ArgumentOutOfRangeError("newType");
    selected_ = static_cast<GameUnitsType>(newType);
    settings_.SetInt(GameUnitsKey, newType);
    settings_.Save();
    GameUnits::SetCurrentLengthUnit(selected_ == GameUnitsType::Metric ? GameUnits::LengthUnit::Kilometers
                                                                       : GameUnits::LengthUnit::Miles);
}

void ConfigurationInstaller::Install(engine::Container& container)
{
    container.Get<engine::SignalBus>().Declare<OnLocaleChangedSignal>(true);
    container
        .BindSingle<LocaleConfig>([](engine::Resolver& r) {
            return std::make_unique<LocaleConfig>(r.Get<engine::ISettingsStore>(), r.Get<engine::Localization>(),
                                                  r.Get<engine::SignalBus>());
        })
        .NonLazy()
        .InitOrder(-2);
    container
        .BindSingle<GameUnitsConfig>([](engine::Resolver& r) {
            return std::make_unique<GameUnitsConfig>(r.Get<engine::ISettingsStore>(), r.Get<LocaleConfig>());
        })
        .NonLazy()
        .InitOrder(-1);
}

} // namespace QMX::Core
