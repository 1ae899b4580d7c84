#pragma once

/// Local-notification templates and channels, read from "Definitions/Notifications" and checked at load.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::Online {

/// A text in a string table.
struct LocalizedText
{
    std::string Table;
    std::string Key;
    bool IsEmpty() const { return Key.empty(); }
};

enum class NotificationExclusionGroup : int32_t
{
    None = 0,
    Daily = 1,
    PlayerAction = 2,
    MapEvent = 3,
};
std::string NotificationExclusionGroupName(NotificationExclusionGroup group);

enum class NotificationUniqueReplacementPolicy : int32_t
{
    NewerReplacesOlder = 0,
    OlderStays = 1,
    Prioritized = 2,
};

struct NotificationChannelDefinition
{
    std::string Id;
    LocalizedText Name;
    LocalizedText Description; // empty: the name is used
    bool IsVibrationEnabled = true;
    bool IsSoundEnabled = true;
    std::string AssetName; // the asset's file name, for log lines
};

struct NotificationDefinition
{
    std::string Id;
    LocalizedText Title;
    LocalizedText Body; // empty: the title text is used
    std::shared_ptr<const NotificationChannelDefinition> Channel;
    NotificationExclusionGroup Group = NotificationExclusionGroup::None;
    int32_t GroupPriority = 0;
    NotificationUniqueReplacementPolicy UniqueReplacementPolicy =
        NotificationUniqueReplacementPolicy::NewerReplacesOlder;
    std::string LargeIconId;
    std::string SmallIconId;

    /// The channel asset's name and the template's id.
    std::string ToString() const;
};

/// One template per field, and every channel of the folder.
struct NotificationLibrary
{
    std::shared_ptr<const NotificationDefinition> TestNotification;
    // Daily
    std::shared_ptr<const NotificationDefinition> DailyBoxReset;
    std::shared_ptr<const NotificationDefinition> TrainingReminder;
    // Player actions
    std::shared_ptr<const NotificationDefinition> CompletedDelivery;
    std::shared_ptr<const NotificationDefinition> CompletedOrder;
    std::shared_ptr<const NotificationDefinition> CompletedUpgrade;
    std::shared_ptr<const NotificationDefinition> CompletedBuilding;
    // Map events
    std::shared_ptr<const NotificationDefinition> FactoriesIdle;
    std::shared_ptr<const NotificationDefinition> StorageFull;
    std::shared_ptr<const NotificationDefinition> FortuneTellerReady;

    std::vector<std::shared_ptr<const NotificationChannelDefinition>> Channels;

    /// The template with that id, or null.
    std::shared_ptr<const NotificationDefinition> FindTemplate(const std::string& id) const;
};

/// Reads "Definitions/Notifications": the channels under "Channels/", the templates under "Templates/" and
/// "Library.json" naming the template of each field. Throws engine::DefinitionError naming the file and field
/// (an unknown channel or template, a missing library field, a duplicate id, a text the string tables lack).
NotificationLibrary LoadNotificationLibrary(const engine::AssetStore& assets, const engine::Localization& texts);

} // namespace QMX::Online
