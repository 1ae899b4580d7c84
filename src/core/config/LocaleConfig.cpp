/*
 * Matches a requested language or unit system against what is offered, stores the result and
 * passes it on to the services that format and translate. A language goes from its number to a
 * table entry, then to the culture, the localization and finally the signal. The default units
 * derive from the current language, so LocaleConfig has to be initialised before GameUnitsConfig,
 * which the installer's init orders arrange. Both Initialize methods use the same change method as
 * a later choice, so starting up also writes and saves the setting.
 */
#include "core/config/LocaleConfig.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "engine/di/Container.hpp"
#include "engine/drivers/sdl/SdlLocales.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Core {

// current_ points at the English entry from the start, so CurrentLanguage can be called before
// Initialize. The device language is only kept as a fallback.
LocaleConfig::LocaleConfig(engine::ISettingsStore& settings, engine::Localization& localization, engine::SignalBus& bus,
                           SystemLanguage deviceLanguage)
    : settings_(settings), localization_(localization), bus_(bus), deviceLanguage_(deviceLanguage),
      current_(&AvailableLanguages()[1])
{}

// English must stay at index 1, because the constructor and ChangeLanguage use that index as the
// default. The table is a function-local static that never changes, so the pointer kept in
// current_ stays valid. The codes must be lower case for FirstOfferedLanguage to match them.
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
    const std::vector<std::string> preferred = engine::PreferredLocales();
    return FirstOfferedLanguage(preferred);
}

SystemLanguage LocaleConfig::FirstOfferedLanguage(std::span<const std::string> localeCodes)
{
    // The player's list is the outer loop, so its order decides and not the table's: "ja-JP",
    // "pt-BR", "de" gives Portuguese, as Japanese is not in the table. An empty list gives
    // English.
    for (const std::string& code : localeCodes) {
        // Cuts off region, encoding and modifier: "pt-BR" becomes "pt". Without a separator the
        // search gives npos and the whole code is kept.
        const std::string_view language = std::string_view(code).substr(0, code.find_first_of("-_.@"));
        for (const LanguageEntry& entry : AvailableLanguages())
            if (language.size() == entry.Code.size() &&
                std::equal(language.begin(), language.end(), entry.Code.begin(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
                return entry.Language;
    }
    return SystemLanguage::English;
}

void LocaleConfig::Initialize()
{
    // A stored choice wins over the device language. The first start stores the device language,
    // so a later change of the system's language has no effect on the game.
    ChangeLanguage(settings_.GetInt(LocaleKey, static_cast<int>(deviceLanguage_)));
}

void LocaleConfig::ChangeLanguage(int32_t language)
{
    const auto& languages = AvailableLanguages();
    auto it = std::find_if(languages.begin(), languages.end(),
                           [&](const LanguageEntry& e) { return static_cast<int32_t>(e.Language) == language; });
    // The number stored next is that of the entry found, not the one requested: 22 (Japanese) is
    // in the enum but not in the table, so English is selected and 10 is saved.
    current_ = it != languages.end() ? &*it : &languages[1];
    settings_.SetInt(LocaleKey, static_cast<int>(current_->Language));
    settings_.Save();

    const auto available = localization_.AvailableLocales();
    // The localization may lack a language from the table. Texts and numbers then use "en", while
    // CurrentLanguage and the stored choice keep what the player selected.
    const bool offered = std::find(available.begin(), available.end(), current_->Code) != available.end();
    const std::string locale = offered ? current_->Code : "en";
    // The culture first: texts that re-render on the locale's change write their numbers the new way.
    Cultures::SetCurrent(locale);
    localization_.SetNumberCulture(Cultures::Current());
    localization_.SetCurrentLocale(locale);
    // Fired last, so that subscribers find the new culture and locale already in place.
    bus_.Fire(OnLocaleChangedSignal{});
}

GameUnitsConfig::GameUnitsConfig(engine::ISettingsStore& settings, const LocaleConfig& locale)
    : settings_(settings), locale_(locale)
{}

GameUnitsType GameUnitsConfig::GetDefaultForLanguage(SystemLanguage language)
{
    // Players of every offered language but English measure roads in kilometres, not only the Polish ones.
    return language == SystemLanguage::English ? GameUnitsType::Imperial : GameUnitsType::Metric;
}

void GameUnitsConfig::Initialize()
{
    const auto fallback = GetDefaultForLanguage(locale_.CurrentLanguage().Language);
    // The default applies only while nothing is stored. ChangeGameUnits saves it too, so changing
    // the language later leaves the units as they are.
    const int32_t stored = settings_.GetInt(GameUnitsKey, static_cast<int>(fallback));
    // A damaged settings file must not stop every start: an unknown stored choice reads as the default.
    ChangeGameUnits(stored == 0 || stored == 1 ? stored : static_cast<int32_t>(fallback));
}

void GameUnitsConfig::ChangeGameUnits(int32_t newType)
{
    // Checked before anything changes, so a throw leaves the selection, the store and the length
    // unit untouched.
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
            // The device language is left to the constructor's default argument, so the system's
            // preferred locales are asked for when this object is built.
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
