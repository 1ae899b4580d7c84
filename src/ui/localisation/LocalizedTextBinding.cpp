/*
 * Writes a localised string with its prefix into the label beside it, and subscribes to the
 * database's locale event on the first refresh that has a reference to show. A new reference and a
 * change of language both end in RefreshString.
 */
#include "ui/localisation/LocalizedTextBinding.hpp"

#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

void LocalizedTextBinding::SetStringReference(LocalizedStringReference reference)
{
    reference_ = std::move(reference);
    RefreshString();
}

void LocalizedTextBinding::RefreshString()
{
    const engine::Localization* database = Translator::StringDatabase();
    // Without a database or a reference the label keeps its text and nothing is subscribed.
    if (!database || reference_.IsEmpty()) return;
    Follow(*database);
    if (auto* label = GetComponent<engine::Text>()) label->SetText(prefix_ + reference_.GetLocalizedString(*database));
}

void LocalizedTextBinding::Follow(const engine::Localization& database)
{
    // RefreshString comes here on each such refresh, also from the event itself, so a database
    // already followed must not be subscribed to again.
    if (followed_ == &database) return;
    followed_ = &database;
    // The event is const-callable; subscribing does not change the texts.
    auto& changed = const_cast<engine::Localization&>(database).LocaleChanged;
    localeChanged_ = changed.Subscribe([this](const std::string&) { RefreshString(); });
}

void FollowText(engine::Text& label, const TranslationEntry& entry, std::vector<engine::LogValue> args,
                std::string prefix)
{
    auto* binding = label.GetComponent<LocalizedTextBinding>();
    if (!binding) binding = &label.Object().AddComponent<LocalizedTextBinding>();
    // SetPrefix does not redraw, so the prefix is stored before the text is applied.
    binding->SetPrefix(std::move(prefix));
    Translator::ApplyText(label, entry, std::move(args));
}

} // namespace QMX::UI
