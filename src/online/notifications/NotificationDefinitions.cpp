/*
 * Reads the notification assets into one NotificationLibrary and rejects broken ones while
 * loading. Channel files come first, then templates, which find their channel by id, then
 * Library.json, which picks a template for each library field. The two id maps live only during
 * the load; afterwards shared pointers tie the templates to their channels. ReadText and ReadEnum
 * check single fields and report through the reader's Fail, which has to leave by throwing, since
 * the code after it relies on the checked condition.
 */
#include "online/notifications/NotificationDefinitions.hpp"

#include "engine/assets/Definitions.hpp"

namespace QMX::Online {

namespace {

constexpr const char* Folder = "Definitions/Notifications";

// A missing field and a JSON null count the same: an error when required, otherwise an empty text.
// Once the object is there, both Table and Key must be present even for an optional text; an empty
// Key is then accepted and skips the lookup in the string tables.
LocalizedText ReadText(const engine::DefinitionReader& reader, std::string_view field,
                       const engine::Localization& texts, bool required)
{
    if (!reader.Has(field) || reader.Json().at(std::string(field)).is_null()) {
        if (required) reader.Fail(field, "is required");
        return {};
    }
    auto text = reader.Object(field);
    LocalizedText result{text.Required<std::string>("Table"), text.Required<std::string>("Key")};
    if (required && result.Key.empty()) reader.Fail(field, "must name a text");
    // A player reads these on the lock screen: a missing text is a broken asset, not a blank notification.
    if (!result.Key.empty() && !texts.Exists(result.Table, result.Key))
        text.Fail("Key", "names no text: " + result.Table + "/" + result.Key);
    return result;
}

// The values of E must run from 0 to `last` without gaps. A new enumerator needs a higher `last`
// at the call: with 3 for Group, a 4 in the asset fails with "must be 0 to 3".
template <class E> E ReadEnum(const engine::DefinitionReader& reader, std::string_view field, int last)
{
    int value = reader.Required<int>(field);
    if (value < 0 || value > last) reader.Fail(field, "must be 0 to " + std::to_string(last));
    return static_cast<E>(value);
}

} // namespace

std::string NotificationExclusionGroupName(NotificationExclusionGroup group)
{
    switch (group) {
    case NotificationExclusionGroup::None:
        return "None";
    case NotificationExclusionGroup::Daily:
        return "Daily";
    case NotificationExclusionGroup::PlayerAction:
        return "PlayerAction";
    case NotificationExclusionGroup::MapEvent:
        return "MapEvent";
    }
    // Reached only by a value outside the enumerators; 7, for instance, gives "7", so a log line
    // still shows it.
    return std::to_string(static_cast<int32_t>(group));
}

std::string NotificationDefinition::ToString() const
{
    return (Channel ? Channel->AssetName : std::string("?")) + " " + Id;
}

// Searches the library fields, not the template files, so a template that Library.json does not
// name is not found. Null fields are skipped. A field added to the library has to be listed here
// as well.
std::shared_ptr<const NotificationDefinition> NotificationLibrary::FindTemplate(const std::string& id) const
{
    for (auto const* t : {&TestNotification, &DailyBoxReset, &TrainingReminder, &CompletedDelivery, &CompletedOrder,
                          &CompletedUpgrade, &CompletedBuilding, &FactoriesIdle, &StorageFull, &FortuneTellerReady})
        if (*t && (*t)->Id == id) return *t;
    return nullptr;
}

NotificationLibrary LoadNotificationLibrary(const engine::AssetStore& assets, const engine::Localization& texts)
{
    NotificationLibrary library;
    std::map<std::string, std::shared_ptr<const NotificationChannelDefinition>> channels;
    for (auto const& path : assets.List(std::string(Folder) + "/Channels", true, ".json")) {
        auto channel = engine::LoadDefinition<NotificationChannelDefinition>(
            assets, path, [&texts](const engine::DefinitionReader& r) {
                NotificationChannelDefinition c;
                c.Id = r.Required<std::string>("Id");
                if (c.Id.empty()) r.Fail("Id", "must not be empty");
                c.Name = ReadText(r, "Name", texts, true);
                c.Description = ReadText(r, "Description", texts, false);
                c.IsVibrationEnabled = r.Optional<bool>("IsVibrationEnabled", true);
                c.IsSoundEnabled = r.Optional<bool>("IsSoundEnabled", true);
                return c;
            });
        // The lambda fills only what the file holds; the asset name comes from the path and must
        // be set before the channel becomes const.
        channel.AssetName = engine::DefinitionId(path);
        // Checked before the insert, because the assignment below would silently put the later
        // file in place of the earlier one.
        if (channels.contains(channel.Id))
            throw engine::DefinitionError(path, "Id", "repeats the channel id " + channel.Id);
        auto shared = std::make_shared<const NotificationChannelDefinition>(std::move(channel));
        channels[shared->Id] = shared;
        library.Channels.push_back(shared);
    }
    std::map<std::string, std::shared_ptr<const NotificationDefinition>> templates;
    for (auto const& path : assets.List(std::string(Folder) + "/Templates", true, ".json")) {
        auto definition =
            engine::LoadDefinition<NotificationDefinition>(assets, path, [&](const engine::DefinitionReader& r) {
                NotificationDefinition d;
                d.Id = r.Required<std::string>("Id");
                if (d.Id.empty()) r.Fail("Id", "must not be empty");
                d.Title = ReadText(r, "Title", texts, true);
                d.Body = ReadText(r, "Body", texts, false);
                auto channel = channels.find(r.Required<std::string>("Channel"));
                // The next line dereferences the iterator, so Fail must not return here.
                if (channel == channels.end()) r.Fail("Channel", "names no channel of " + std::string(Folder));
                d.Channel = channel->second;
                d.Group = ReadEnum<NotificationExclusionGroup>(r, "Group", 3);
                d.GroupPriority = r.Optional<int>("GroupPriority", 0);
                d.UniqueReplacementPolicy =
                    ReadEnum<NotificationUniqueReplacementPolicy>(r, "UniqueReplacementPolicy", 2);
                d.LargeIconId = r.Optional<std::string>("LargeIconId", "");
                d.SmallIconId = r.Required<std::string>("SmallIconId");
                return d;
            });
        if (templates.contains(definition.Id))
            throw engine::DefinitionError(path, "Id", "repeats the template id " + definition.Id);
        auto shared = std::make_shared<const NotificationDefinition>(std::move(definition));
        templates[shared->Id] = shared;
    }
    const std::string libraryPath = std::string(Folder) + "/Library.json";
    // The int result is a dummy: the lambda fills `library` through its capture, and the 0 only
    // satisfies the loader's type. Templates that no field takes are dropped with the map on
    // return.
    engine::LoadDefinition<int>(assets, libraryPath, [&](const engine::DefinitionReader& r) {
        auto take = [&](const char* field) {
            auto it = templates.find(r.Required<std::string>(field));
            if (it == templates.end()) r.Fail(field, "names no template of " + std::string(Folder));
            return it->second;
        };
        library.TestNotification = take("TestNotification");
        library.DailyBoxReset = take("DailyBoxReset");
        library.TrainingReminder = take("TrainingReminder");
        library.CompletedDelivery = take("CompletedDelivery");
        library.CompletedOrder = take("CompletedOrder");
        library.CompletedUpgrade = take("CompletedUpgrade");
        library.CompletedBuilding = take("CompletedBuilding");
        library.FactoriesIdle = take("FactoriesIdle");
        library.StorageFull = take("StorageFull");
        library.FortuneTellerReady = take("FortuneTellerReady");
        return 0;
    });
    return library;
}

} // namespace QMX::Online
