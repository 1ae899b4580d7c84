#pragma once

/// String tables by (table, key) with a text per locale, the current locale and its fallbacks.
///
/// Files: assets/Localization/<locale>/<table>.json holds one object of key -> text, e.g.
///   assets/Localization/en/QMXLang.json  {"LoadingTip3": "Tap a city to see its orders.", ...}
/// and the optional shared key list assets/Localization/SharedKeys/<table>.json gives every key its
/// 64-bit entry id, the same for all locales: {"LoadingTip3": 4815162342, ...}.
/// Texts take positional placeholders "{0}", "{1:N0}", "{1:choose(0|1):km|mi}", "{0:plural:box|boxes}"
/// (see TextFormat.hpp).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/LogValue.hpp"
#include "engine/signals/Event.hpp"
#include "engine/text/NetFormat.hpp"

namespace engine {

class AssetStore;

/// Main thread only.
class Localization
{
public:
    explicit Localization(std::string defaultLocale = "en");

    // ---- data ----
    void AddEntry(std::string_view locale, std::string_view table, std::string_view key, std::string_view text);
    /// Gives a key of a table its entry id; an id already used by another key of the table is refused (false).
    bool SetKeyId(std::string_view table, std::string_view key, int64_t id);
    /// Reads every table under the folder (see the file layout above). Unreadable files are logged and
    /// skipped. Returns the number of texts read.
    size_t LoadFromAssets(const AssetStore& assets, std::string_view folder = "Localization");
    void Clear();

    // ---- locales ----
    /// Locales that hold at least one text, sorted.
    std::vector<std::string> AvailableLocales() const;
    bool HasLocale(std::string_view locale) const;
    const std::string& DefaultLocale() const { return defaultLocale_; }
    void SetDefaultLocale(std::string locale) { defaultLocale_ = std::move(locale); }
    const std::string& CurrentLocale() const { return currentLocale_; }
    /// Selects the locale (an unknown one is allowed and falls back); fires LocaleChanged when it changes.
    void SetCurrentLocale(std::string_view locale);
    /// The locales tried for a lookup, in order: "pt-BR", then "pt", then the default locale.
    std::vector<std::string> FallbackChain(std::string_view locale) const;

    /// How the filled-in numbers are written (the selected language's separators); set before the locale, so
    /// that what re-renders on LocaleChanged writes them the new way. The culture must outlive its use.
    void SetNumberCulture(const NumberCulture& culture) { culture_ = &culture; }
    const NumberCulture& GetNumberCulture() const { return *culture_; }

    /// Fired with the new locale after the current locale changed.
    Event<const std::string&> LocaleChanged;

    // ---- lookups (current locale and its fallbacks; an empty text counts as missing) ----
    std::optional<std::string> TryGetRaw(std::string_view table, std::string_view key) const;
    std::optional<std::string> TryGetRawById(std::string_view table, int64_t id) const;
    /// The text in exactly this locale, without fallback.
    std::optional<std::string> TryGetExact(std::string_view locale, std::string_view table, std::string_view key) const;
    bool Exists(std::string_view table, std::string_view key) const { return TryGetRaw(table, key).has_value(); }
    bool ExistsId(std::string_view table, int64_t id) const { return TryGetRawById(table, id).has_value(); }
    std::optional<std::string> KeyName(std::string_view table, int64_t id) const;
    std::optional<int64_t> KeyId(std::string_view table, std::string_view key) const;

    /// The text with arguments filled in. A text missing in every locale of the chain is logged once and
    /// shows as "<table>/<key>", so a screen never goes blank or crashes for a missing text.
    std::string Get(std::string_view table, std::string_view key, std::span<const LogValue> args = {}) const;
    std::string GetById(std::string_view table, int64_t id, std::span<const LogValue> args = {}) const;

    template <class... A> std::string Format(std::string_view table, std::string_view key, A&&... args) const
    {
        const std::vector<LogValue> values{LogValue::From(std::forward<A>(args))...};
        return Get(table, key, values);
    }

    /// Fills the placeholders of a text (see TextFormat.hpp); one without an argument stays as written.
    static std::string FormatText(std::string_view text, std::span<const LogValue> args,
                                  const NumberCulture& culture = NumberCulture::Invariant());

private:
    struct Table
    {
        std::map<std::string, int64_t, std::less<>> Ids;
        std::map<int64_t, std::string> Keys;
        std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>
            Texts; // locale -> key -> text
    };

    std::string Missing(std::string_view table, std::string_view key) const;

    std::map<std::string, Table, std::less<>> tables_;
    std::string defaultLocale_;
    std::string currentLocale_;
    const NumberCulture* culture_ = &NumberCulture::Invariant();
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

} // namespace engine
