/*
 * Looks up the game's texts in one shared string database and ties labels to them.
 * SetStringDatabase stores the pointer that both GetTranslation overloads and Exists read, so it
 * has to run before they can return real texts. GetTranslation returns a finished string, while
 * ApplyText hands a reference with its arguments to the LocalizedTextBinding beside the label.
 * GetTranslationEntry finds an entry by name through a map built on first use.
 */
#include "ui/localisation/Translator.hpp"

#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"

namespace QMX::UI {

namespace {

const engine::Logger& Log()
{
    static const engine::Logger log{"Translator"};
    return log;
}

// Returns a reference to the pointer itself, so SetStringDatabase can assign through it. The
// database is not owned here and must outlive every lookup, or be replaced by null first.
const engine::Localization*& Database()
{
    static const engine::Localization* database = nullptr;
    return database;
}

// Without a database (a tool or test that bound none) a text shows as its table and key, never blank.
std::string Unbound(std::string_view table, std::string_view key)
{
    return std::string(table) + "/" + std::string(key);
}

// The label needs the binding on its own object already; none is added here, and a missing one
// throws std::logic_error naming the object.
LocalizedTextBinding& BindingOf(engine::Text& textComponent)
{
    auto* binding = textComponent.GetComponent<LocalizedTextBinding>();
    if (!binding)
        throw std::logic_error("Translator on object " + textComponent.Object().Name() +
                               ": text was applied to a text component that has no sibling string binding "
                               "component (LocalizedTextBinding).");
    return *binding;
}

} // namespace

void Translator::SetStringDatabase(const engine::Localization* database)
{
    Database() = database;
}

const engine::Localization* Translator::StringDatabase()
{
    return Database();
}

// The lookup goes by the entry's id; its name serves just the fallback without a database, which
// gives for example "QMXLang/LevelLabel" and ignores the arguments.
std::string Translator::GetTranslation(const TranslationEntry& entry, std::span<const engine::LogValue> stringArgs)
{
    const engine::Localization* database = Database();
    if (!database) return Unbound(entry.TableName(), entry.EntryName());
    return database->GetById(entry.TableName(), entry.EntryKey(), stringArgs);
}

std::string Translator::GetTranslation(LocalizedStringReference& localizedString,
                                       std::vector<engine::LogValue> stringArgs)
{
    // Changes the caller's reference: arguments given here stay in it for later calls.
    if (!stringArgs.empty()) localizedString.SetArguments(std::move(stringArgs));
    const engine::Localization* database = Database();
    if (!database) return Unbound(localizedString.TableName(), localizedString.Key());
    return localizedString.GetLocalizedString(*database);
}

void Translator::ApplyText(engine::Text& textComponent, const TranslationEntry& textToApply,
                           std::vector<engine::LogValue> stringArgs)
{
    LocalizedStringReference reference(textToApply);
    // Set even when empty, so the label never keeps arguments from an earlier text.
    reference.SetArguments(std::move(stringArgs));
    BindingOf(textComponent).SetStringReference(std::move(reference));
}

void Translator::ApplyText(engine::Text& textComponent, LocalizedStringReference textToApply,
                           std::vector<engine::LogValue> stringArgs)
{
    LocalizedTextBinding& binding = BindingOf(textComponent);
    textToApply.SetArguments(std::move(stringArgs));
    binding.SetStringReference(std::move(textToApply));
}

const std::map<std::string_view, const TranslationEntry*, std::less<>>& Translator::EntriesByName()
{
    // Built once, on the first call. The keys are views, so the names must live as long as the
    // map, and of two entries with the same name emplace keeps the first.
    static const auto entries = [] {
        std::map<std::string_view, const TranslationEntry*, std::less<>> map;
        for (const TranslationEntry* entry : Translations::All())
            map.emplace(entry->EntryName(), entry);
        return map;
    }();
    return entries;
}

const TranslationEntry& Translator::GetTranslationEntry(std::string_view entryName)
{
    const auto& entries = EntriesByName();
    const auto it = entries.find(entryName);
    if (it == entries.end()) {
        Log().Error("Could not find a TranslationEntry in the translation entries, name: {Name}", entryName);
        throw MissingTranslationKeyError("No translation entry named " + std::string(entryName));
    }
    return *it->second;
}

// Without a database the answer is false, not an error.
bool Translator::Exists(int64_t assetGuid)
{
    const engine::Localization* database = Database();
    return database && database->ExistsId(DefaultTable, assetGuid);
}

} // namespace QMX::UI
