/*
 * Loads translated texts from JSON files and looks them up by table and key, or by numeric id.
 * Loading splits each path into a folder and a table name, then fills tables_ through AddEntry for
 * texts or SetKeyId for ids. Get walks the fallback chain of the current locale, formats the first
 * text found, and otherwise shows the key itself. Lookups by id first turn the id into a key name,
 * then take the same route.
 */
#include "engine/l10n/Localization.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/TextFormat.hpp"
#include "engine/log/Log.hpp"

namespace engine {

namespace {

const Logger& L10nLog()
{
    // Built on first use, so it does not depend on the order in which globals are initialised.
    static const Logger log{"Localization"};
    return log;
}

// A folder of this name beside the locale folders holds key ids instead of texts.
constexpr std::string_view SharedKeysFolder = "SharedKeys";

// "Localization/en/QMXLang.json" -> {"en", "QMXLang"} relative to the folder.
bool SplitTablePath(std::string_view folder, std::string_view path, std::string& first, std::string& table)
{
    // The path must start with the folder, as only its length is cut off here. "/en/QMXLang.json"
    // remains, then "en/QMXLang.json" once the slash is gone.
    std::string_view rest = path.substr(folder.size());
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || rest.find('/', slash + 1) != std::string_view::npos)
        return false; // tables sit exactly one folder deep
    first = std::string(rest.substr(0, slash));
    std::string_view file = rest.substr(slash + 1);
    // Five is the length of ".json", so a file with nothing before the extension is refused. The
    // ending itself is not checked; the caller lists only such files.
    if (file.size() <= 5) return false;
    table = std::string(file.substr(0, file.size() - 5));
    return true;
}

} // namespace

// The parameter has been moved from by then, so the current locale copies the member. That needs
// defaultLocale_ to be declared before currentLocale_.
Localization::Localization(std::string defaultLocale)
    : defaultLocale_(std::move(defaultLocale)), currentLocale_(defaultLocale_)
{}

// Creates the table and locale when new, and a later text for the same key replaces the earlier
// one. An empty text is stored, but TryGetExact treats it as absent.
void Localization::AddEntry(std::string_view locale, std::string_view table, std::string_view key,
                            std::string_view text)
{
    auto t = tables_.find(table);
    if (t == tables_.end()) t = tables_.emplace(std::string(table), Table{}).first;
    auto l = t->second.Texts.find(locale);
    if (l == t->second.Texts.end())
        l = t->second.Texts.emplace(std::string(locale), std::map<std::string, std::string, std::less<>>{}).first;
    l->second.insert_or_assign(std::string(key), std::string(text));
}

// Keeps two maps that mirror each other, Keys from id to key and Ids from key to id. Both must
// change together, or KeyName and KeyId would disagree.
bool Localization::SetKeyId(std::string_view table, std::string_view key, int64_t id)
{
    auto t = tables_.find(table);
    if (t == tables_.end()) t = tables_.emplace(std::string(table), Table{}).first;
    Table& tab = t->second;
    // Checked before either map changes, so a refused id leaves the earlier pairs as they were.
    // Setting the same pair again is accepted.
    if (auto used = tab.Keys.find(id); used != tab.Keys.end() && used->second != key) return false;
    // Drops the key's former id: when a key moves from 7 to 9, 7 must stop naming it.
    if (auto old = tab.Ids.find(key); old != tab.Ids.end()) tab.Keys.erase(old->second);
    tab.Ids.insert_or_assign(std::string(key), id);
    tab.Keys[id] = std::string(key);
    return true;
}

// Adds to what is already loaded, and returns how many texts were stored, not counting ids. A bad
// file or entry is logged and skipped, so the rest still loads.
size_t Localization::LoadFromAssets(const AssetStore& assets, std::string_view folder)
{
    size_t count = 0;
    std::string base(folder);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    for (const auto& path : assets.List(base, true, ".json")) {
        std::string first;
        std::string table;
        if (!SplitTablePath(base, path, first, table)) {
            L10nLog().Warning("Localization file {Path} is not at <locale>/<table>.json and was skipped", path);
            continue;
        }
        nlohmann::json doc;
        // Covers both reading and parsing; either failure costs only this file.
        try {
            doc = nlohmann::json::parse(assets.ReadText(path));
        } catch (const std::exception& ex) {
            L10nLog().Error("Localization file {Path} could not be read: {Reason}", path, ex.what());
            continue;
        }
        if (!doc.is_object()) {
            L10nLog().Error("Localization file {Path} must hold one object of key to text", path);
            continue;
        }
        const bool keys = first == SharedKeysFolder;
        for (const auto& [key, value] : doc.items()) {
            if (keys) {
                // A fraction such as 1.5 or a quoted "7" is refused, since only JSON integers
                // count as ids.
                if (!value.is_number_integer()) {
                    L10nLog().Warning("Localization file {Path}: key {Key} needs a whole-number id", path, key);
                } else if (!SetKeyId(table, key, value.get<int64_t>())) {
                    L10nLog().Warning("Localization file {Path}: id of key {Key} is already used by another key", path,
                                      key);
                }
            } else if (!value.is_string()) {
                L10nLog().Warning("Localization file {Path}: key {Key} needs a text", path, key);
            } else {
                AddEntry(first, table, key, value.get<std::string>());
                ++count;
            }
        }
    }
    return count;
}

// Forgetting the reported keys lets a text still absent after a reload be warned about again. The
// current locale stays and LocaleChanged is not raised.
void Localization::Clear()
{
    tables_.clear();
    reportedMissing_.clear();
}

std::vector<std::string> Localization::AvailableLocales() const
{
    // The set merges locales found in several tables and gives the list in sorted order.
    std::set<std::string> locales;
    for (const auto& [name, table] : tables_)
        for (const auto& [locale, texts] : table.Texts)
            if (!texts.empty()) locales.insert(locale);
    return {locales.begin(), locales.end()};
}

bool Localization::HasLocale(std::string_view locale) const
{
    for (const auto& [name, table] : tables_)
        if (auto it = table.Texts.find(locale); it != table.Texts.end() && !it->second.empty()) return true;
    return false;
}

// Setting the same locale again does nothing and raises no event. A locale without texts is still
// accepted, with a warning.
void Localization::SetCurrentLocale(std::string_view locale)
{
    if (locale == currentLocale_) return;
    currentLocale_ = std::string(locale);
    if (!HasLocale(currentLocale_))
        L10nLog().Warning("Locale {Locale} has no texts; lookups fall back to {Fallback}", currentLocale_,
                          defaultLocale_);
    // Raised after the change, so listeners that look up texts already get the new locale.
    LocaleChanged.Invoke(currentLocale_);
}

// Goes from most to least specific, with the default last: "zh-Hant-TW" with default "en" gives
// "zh-Hant-TW", "zh-Hant", "zh", "en". An empty locale gives the default alone.
std::vector<std::string> Localization::FallbackChain(std::string_view locale) const
{
    std::vector<std::string> chain;
    auto add = [&](std::string_view l) {
        // Skips repeats, so "en-US" with default "en" lists "en" once.
        if (!l.empty() && std::find(chain.begin(), chain.end(), l) == chain.end()) chain.emplace_back(l);
    };
    std::string_view l = locale;
    while (!l.empty()) {
        add(l);
        // Cutting at the last separator removes one part per round; both "pt-BR" and "pt_BR" lead
        // to "pt".
        const size_t dash = l.find_last_of("-_");
        if (dash == std::string_view::npos) break;
        l = l.substr(0, dash);
    }
    add(defaultLocale_);
    return chain;
}

std::optional<std::string> Localization::TryGetExact(std::string_view locale, std::string_view table,
                                                     std::string_view key) const
{
    auto t = tables_.find(table);
    if (t == tables_.end()) return std::nullopt;
    auto l = t->second.Texts.find(locale);
    if (l == t->second.Texts.end()) return std::nullopt;
    auto e = l->second.find(key);
    // An empty text counts as untranslated, so the caller moves on to the next locale.
    if (e == l->second.end() || e->second.empty()) return std::nullopt;
    return e->second;
}

// Falls back for each key on its own, so a regional locale needs only the texts that differ from
// its base language.
std::optional<std::string> Localization::TryGetRaw(std::string_view table, std::string_view key) const
{
    for (const auto& locale : FallbackChain(currentLocale_))
        if (auto text = TryGetExact(locale, table, key)) return text;
    return std::nullopt;
}

std::optional<std::string> Localization::KeyName(std::string_view table, int64_t id) const
{
    auto t = tables_.find(table);
    if (t == tables_.end()) return std::nullopt;
    auto k = t->second.Keys.find(id);
    if (k == t->second.Keys.end()) return std::nullopt;
    return k->second;
}

std::optional<int64_t> Localization::KeyId(std::string_view table, std::string_view key) const
{
    auto t = tables_.find(table);
    if (t == tables_.end()) return std::nullopt;
    auto k = t->second.Ids.find(key);
    if (k == t->second.Ids.end()) return std::nullopt;
    return k->second;
}

std::optional<std::string> Localization::TryGetRawById(std::string_view table, int64_t id) const
{
    const auto key = KeyName(table, id);
    return key ? TryGetRaw(table, *key) : std::nullopt;
}

// Returns "table/key" so the gap shows on screen instead of an empty string.
std::string Localization::Missing(std::string_view table, std::string_view key) const
{
    std::string shown = std::string(table) + "/" + std::string(key);
    // The locale is part of the mark, so each key is warned about once per locale, not on every
    // lookup.
    const std::string reportKey = currentLocale_ + ":" + shown;
    if (reportedMissing_.insert(reportKey).second)
        L10nLog().Warning("No text for {Table}/{Key} in locale {Locale} or its fallbacks", table, key, currentLocale_);
    return shown;
}

std::string Localization::Get(std::string_view table, std::string_view key, std::span<const LogValue> args) const
{
    // Numbers follow culture_ even when the text came from a fallback locale.
    if (auto text = TryGetRaw(table, key)) return FormatText(*text, args, *culture_);
    return Missing(table, key);
}

// A known id without a text shows its key name through Get; an unknown id 42 shows as "table/#42".
std::string Localization::GetById(std::string_view table, int64_t id, std::span<const LogValue> args) const
{
    if (const auto key = KeyName(table, id)) return Get(table, *key, args);
    return Missing(table, "#" + std::to_string(id));
}

std::string Localization::FormatText(std::string_view text, std::span<const LogValue> args,
                                     const NumberCulture& culture)
{
    return FormatTranslatedText(text, args, culture);
}

} // namespace engine
