/*
 * Checks the game's texts and returns each problem as one line. Run compares the key table with
 * the shared key list and the locale's texts, then walks the JSON under Definitions for text
 * references; for English it goes on to hold the other language folders against the English
 * tables. That comparison reduces a text to sorted lists of its placeholders and tags, so a
 * translation may reorder them but not drop or add one, apart from plural forms. A file that
 * cannot be read or parsed is caught on its own and does not end the run.
 */
#include "ui/localisation/TranslationsCheck.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "ui/localisation/Translations.hpp"

namespace QMX::UI {

namespace {

// Searches one parsed file at any depth for text references. It holds references to its caller's
// data, the problem list among them, so it must not outlive the call that makes it.
struct Walker
{
    const engine::Localization& texts;
    const std::string& locale;
    const std::string& file;
    std::vector<std::string>& problems;

    void CheckReference(const nlohmann::json& table, const nlohmann::json& key)
    {
        if (!table.is_string() || !key.is_string()) {
            problems.push_back(file + ": a text reference needs a table and a key as texts");
            return;
        }
        const auto t = table.get<std::string>();
        const auto k = key.get<std::string>();
        if (!texts.TryGetExact(locale, t, k))
            problems.push_back(file + ": text reference " + t + "/" + k + " names no " + locale + " text");
    }

    void Walk(const nlohmann::json& node)
    {
        if (node.is_object()) {
            // Both spellings of the pair are accepted. The children are walked even after a match,
            // so references nested in a reference object are checked too.
            if (node.contains("table") && node.contains("entry")) CheckReference(node["table"], node["entry"]);
            if (node.contains("Table") && node.contains("Key")) CheckReference(node["Table"], node["Key"]);
            for (const auto& [name, child] : node.items())
                Walk(child);
        } else if (node.is_array()) {
            for (const auto& child : node)
                Walk(child);
        }
    }
};

constexpr std::string_view LocalizationFolder = "Localization";
constexpr std::string_view EnglishFolder = "en";
constexpr std::string_view SharedKeysFolder = "SharedKeys";

// The index of the brace that closes the one opened at `open`, honouring nesting; npos when none does.
size_t ClosingBrace(std::string_view s, size_t open)
{
    // The brace at `open` itself raises the depth to 1. In "{a:{b}}" from 0, the brace at 5 brings
    // it back to 1 and the one at 6 to 0, so 6 is returned.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Splits at '|' outside nested braces, as the formatter does.
std::vector<std::string_view> Options(std::string_view s)
{
    std::vector<std::string_view> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}')
            --depth;
        else if (s[i] == '|' && depth == 0) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last bar is an option even when empty: "a|{x:b|c}|" gives "a", "{x:b|c}"
    // and "", and an empty text gives one empty option.
    out.push_back(s.substr(start));
    return out;
}

// Appends a normal form of each placeholder in the text, going into the options of choose and
// plural, whose own placeholders count as well. The order is that of the text; the caller sorts.
void Collect(std::string_view text, std::vector<std::string>& out, int depth)
{
    // Bounds the recursion: options nested more than eight levels down are left out of the list.
    if (depth > 8) return;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            ++i;
            continue;
        }
        if (text[i] != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const size_t close = ClosingBrace(text, i);
        if (close == std::string_view::npos) {
            // This marker equals no closed placeholder, so the text differs from an English one
            // whose braces close. Where the next placeholder would begin is unclear, so the rest
            // is dropped.
            out.emplace_back("{unclosed");
            return;
        }
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        i = close;
        const size_t colon = inner.find(':');
        const std::string_view selector = inner.substr(0, colon);
        const std::string_view format = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
        if (selector.empty()) continue; // "{}" is the value an option is about, written as the option says
        if (format.starts_with("choose(")) {
            const size_t keysEnd = format.find(')');
            if (keysEnd == std::string_view::npos) {
                out.push_back("{" + std::string(inner) + "}");
                continue;
            }
            // For "{0:choose(1|2):one|two}" keysEnd is at the closing parenthesis, and + 2 steps
            // over it and the colon, leaving "one|two". The entry becomes "{0:choose(1|2) of 2}":
            // the keys and the number of options must match English, while the words may differ.
            const std::string_view options = keysEnd + 1 < format.size() ? format.substr(keysEnd + 2) : "";
            const auto split = Options(options);
            out.push_back("{" + std::string(selector) + ":" + std::string(format.substr(0, keysEnd + 1)) + " of " +
                          std::to_string(split.size()) + "}");
            for (const std::string_view option : split)
                Collect(option, out, depth + 1);
        } else if (format.starts_with("plural")) {
            // The number of forms is left out, because languages differ in how many plural forms
            // they have.
            out.push_back("{" + std::string(selector) + ":plural}");
            const size_t optionsAt = format.find(':');
            if (optionsAt != std::string_view::npos)
                for (const std::string_view option : Options(format.substr(optionsAt + 1)))
                    Collect(option, out, depth + 1);
        } else {
            out.push_back("{" + std::string(inner) + "}");
        }
    }
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and a plain char holding a UTF-8
    // byte can be negative, hence the cast.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Joined(const std::vector<std::string>& parts)
{
    if (parts.empty()) return "none";
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

// An empty result means that the reason has already been added to `problems`, so callers just skip
// the file.
std::optional<nlohmann::json> ReadTable(const engine::AssetStore& assets, const std::string& path,
                                        std::vector<std::string>& problems)
{
    try {
        nlohmann::json doc = nlohmann::json::parse(assets.ReadText(path));
        if (doc.is_object()) return doc;
        problems.push_back(path + ": the file must hold one object of key to text");
    } catch (const std::exception& ex) {
        problems.push_back(path + ": " + ex.what());
    }
    return std::nullopt;
}

// A placeholder may take a plural form in one language and not in another (Indonesian counts without one), but
// only of an argument the English text fills.
bool SamePlaceholders(const std::vector<std::string>& english, const std::vector<std::string>& other)
{
    auto strict = [](const std::vector<std::string>& all) {
        std::vector<std::string> kept;
        for (const auto& p : all)
            if (!p.ends_with(":plural}")) kept.push_back(p);
        return kept;
    };
    // Compares in order, so both lists must come sorted, as Placeholders returns them.
    if (strict(english) != strict(other)) return false;
    // Names are cut between the brace and the first colon or closing brace: "{0:choose(1|2) of 2}"
    // gives "0". With English "{0}", a translation with "{0}" and "{0:plural}" passes, and one
    // with "{0}" and "{1:plural}" fails.
    std::set<std::string> arguments;
    for (const auto& p : english)
        arguments.insert(p.substr(1, p.find_first_of(":}") - 1));
    for (const auto& p : other)
        if (p.ends_with(":plural}") && !arguments.contains(p.substr(1, p.find(':') - 1))) return false;
    return true;
}

} // namespace

// Sorting makes word order irrelevant but keeps duplicates, so using {0} twice where English uses
// it once is a difference.
std::vector<std::string> TranslationsCheck::Placeholders(std::string_view text)
{
    std::vector<std::string> out;
    Collect(text, out, 0);
    std::sort(out.begin(), out.end());
    return out;
}

// Lists the known markup tags, sorted. The name is lower-cased but the rest is kept, so Color=#FFF
// becomes color=#FFF, and a colour other than the English one is a difference.
std::vector<std::string> TranslationsCheck::Tags(std::string_view text)
{
    static constexpr std::string_view Known[] = {"b", "s", "nobr", "br", "color", "size", "sprite"};
    std::vector<std::string> out;
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos) break;
        std::string_view body = text.substr(open + 1, close - open - 1);
        if (body.empty() || std::isspace(static_cast<unsigned char>(body.front()))) continue;
        const bool closing = body.front() == '/';
        if (closing) body.remove_prefix(1);
        const size_t nameEnd = body.find_first_of(" =/");
        const std::string name = Lower(body.substr(0, nameEnd));
        // An unknown name is taken as plain text. The search goes on just after its opening
        // bracket, so a known tag that begins before the next closing bracket is still found.
        if (std::find(std::begin(Known), std::end(Known), name) == std::end(Known)) continue;
        out.push_back("<" + std::string(closing ? "/" : "") + name + std::string(body.substr(name.size())) + ">");
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TranslationsCheck::OtherLanguages(const engine::AssetStore& assets)
{
    std::set<std::string> folders;
    const std::string base(LocalizationFolder);
    for (const std::string& path : assets.List(base, true, ".json")) {
        // The paths are taken to begin with the base. "Localization/de/Menu.json" leaves
        // "de/Menu.json" once the slash goes, so the folder is "de"; a file directly under the
        // base has no slash left and is skipped.
        std::string_view rest = std::string_view(path).substr(base.size());
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) continue;
        const std::string_view folder = rest.substr(0, slash);
        if (folder != EnglishFolder && folder != SharedKeysFolder) folders.emplace(folder);
    }
    return {folders.begin(), folders.end()};
}

std::vector<std::string> TranslationsCheck::CheckLanguage(const engine::AssetStore& assets, const std::string& locale)
{
    std::vector<std::string> problems;
    const std::string base(LocalizationFolder);
    const std::string englishFolder = base + "/" + std::string(EnglishFolder);
    const std::string folder = base + "/" + locale;
    std::set<std::string> englishFiles;
    for (const std::string& englishPath : assets.List(englishFolder, false, ".json")) {
        const std::string file = englishPath.substr(englishPath.find_last_of('/') + 1);
        // Noted before the table is read, so that a broken English file does not also make its
        // translation count as one with no English table.
        englishFiles.insert(file);
        const std::string path = folder + "/" + file;
        std::vector<std::string> ignored;
        const auto english = ReadTable(assets, englishPath, ignored);
        if (!english) continue; // the English check names it
        if (!assets.Exists(path)) {
            problems.push_back(path + ": the file is missing (the English one has " + std::to_string(english->size()) +
                               " keys)");
            continue;
        }
        const auto texts = ReadTable(assets, path, problems);
        if (!texts) continue;
        for (const auto& [key, englishValue] : english->items()) {
            if (!englishValue.is_string()) continue;
            const std::string englishText = englishValue.get<std::string>();
            const auto found = texts->find(key);
            if (found == texts->end()) {
                problems.push_back(path + ": key " + key + " is missing");
                continue;
            }
            if (!found->is_string() || found->get<std::string>().empty()) {
                problems.push_back(path + ": key " + key + " needs a text");
                continue;
            }
            const std::string text = found->get<std::string>();
            const auto want = Placeholders(englishText);
            const auto have = Placeholders(text);
            if (!SamePlaceholders(want, have))
                problems.push_back(path + ": key " + key + " fills " + Joined(have) + " where English fills " +
                                   Joined(want));
            const auto wantTags = Tags(englishText);
            const auto haveTags = Tags(text);
            if (wantTags != haveTags)
                problems.push_back(path + ": key " + key + " has the tags " + Joined(haveTags) + " where English has " +
                                   Joined(wantTags));
        }
        // The loop above goes by the English keys, so keys that only the translation has are found
        // here.
        for (const auto& [key, value] : texts->items())
            if (!english->contains(key)) problems.push_back(path + ": key " + key + " is not in the English table");
    }
    for (const std::string& path : assets.List(folder, false, ".json"))
        if (!englishFiles.contains(path.substr(path.find_last_of('/') + 1)))
            problems.push_back(path + ": the file has no English table");
    return problems;
}

std::vector<std::string> TranslationsCheck::Run(const engine::AssetStore& assets, const engine::Localization& texts,
                                                const std::string& locale)
{
    std::vector<std::string> problems;
    // Per table: the keys without a text; a table with none at all is one problem, not one per key.
    std::map<std::string, std::pair<size_t, std::vector<std::string>>> untexted;
    for (const TranslationEntry* entry : Translations::All()) {
        const std::string table(entry->TableName());
        const std::string key(entry->EntryName());
        const auto id = texts.KeyId(table, key);
        // LocalizedStringReference looks an entry up by its id, so an outdated id could fetch
        // another text or none although the key name is right.
        if (!id)
            problems.push_back(table + ": key " + key + " has no id in the shared key list");
        else if (*id != entry->EntryKey())
            problems.push_back(table + ": key " + key + " has id " + std::to_string(*id) +
                               " in the shared key list but " + std::to_string(entry->EntryKey()) +
                               " in the key table (rebuild)");
        auto& [count, missing] = untexted[table];
        ++count;
        if (!texts.TryGetExact(locale, table, key)) missing.push_back(key);
    }
    for (const auto& [table, counted] : untexted) {
        const auto& [count, missing] = counted;
        // With 12 keys in a table, 12 missing give one line, and 3 missing give three.
        if (!missing.empty() && missing.size() == count)
            problems.push_back(table + ": the table has no " + locale + " texts");
        else
            for (const auto& key : missing)
                problems.push_back(table + ": key " + key + " has no " + locale + " text");
    }
    for (const std::string& path : assets.List("Definitions", true, ".json")) {
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(assets.ReadText(path));
        } catch (const std::exception& ex) {
            problems.push_back(path + ": " + ex.what());
            continue;
        }
        Walker{texts, locale, path, problems}.Walk(doc);
    }
    // The other languages are measured against English, so they are checked along with the English
    // run and not again for another locale.
    if (locale == EnglishFolder)
        for (const std::string& other : OtherLanguages(assets)) {
            auto more = CheckLanguage(assets, other);
            problems.insert(problems.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    return problems;
}

bool TranslationsCheck::RunAndLog(const engine::AssetStore& assets, const engine::Localization& texts)
{
    static const engine::Logger log{"Translations"};
    const auto problems = Run(assets, texts);
    // The problem is passed as an argument, not as the template, because it can hold braces of its
    // own such as {0}.
    for (const auto& problem : problems)
        log.Error("Text check: {Problem}", problem);
    return problems.empty();
}

} // namespace QMX::UI
