/*
 * Holds a fixed table of event names, each with its kind, an ordered list of property keys and a
 * privacy, and builds event properties from it. The key lists come first because the table's rows
 * only view them. The lookup by name serves both builders, which throw when it finds nothing. One
 * builder pairs values with keys by position, the other takes a single key by name, and both put
 * the row's privacy on what they make. The data is constant, so there is no state to lock.
 */
#include "online/analytics/EventVocabulary.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace QMX::Online {

namespace {

// These 21 keys open k_benchmark, k_performance_sample and k_performance_sample_pip in the same
// order, but as separate copies. A key added, removed or moved here has to change in those three
// lists as well, or values gathered in this order end up under the wrong keys.
constexpr std::array<std::string_view, 21> TechnicalKeys = {
    "device_name", "fps",          "fps_target",    "quality",    "cycle_label", "cycle_num",    "cycle_length",
    "memory",      "cpu_count",    "cpu_frequency", "cpu_type",   "gpu_name",    "gpu_vendor",   "gpu_level",
    "volume_sfx",  "volume_music", "gpu_compute",   "native_res", "current_res", "render_scale", "screen_scale"};

// The size of each key list is written by hand. One that is too small does not compile, but one
// that is too large fills the end with empty keys, which MakeProperties counts and would hand out
// as property names.
constexpr std::array<std::string_view, 1> k_ad_view = {"ad_category"};
constexpr std::array<std::string_view, 9> k_adjust_attribution = {
    "tracker", "tracker_token", "network", "campaign", "adgroup", "creative", "cost_type", "cost_amt", "cost_cur"};
// Same order as the members of AttributionInfo. Values are paired by position, so an absent member
// left out in the middle would move the later ones onto wrong keys: without "ai", the source would
// be reported as "ai".
constexpr std::array<std::string_view, 7> k_attribution = {"install_seconds", "ai",       "utm_source", "utm_medium",
                                                           "utm_campaign",    "utm_term", "utm_content"};
constexpr std::array<std::string_view, 25> k_benchmark = {
    "device_name",  "fps",          "fps_target",   "quality",        "cycle_label",       "cycle_num",
    "cycle_length", "memory",       "cpu_count",    "cpu_frequency",  "cpu_type",          "gpu_name",
    "gpu_vendor",   "gpu_level",    "volume_sfx",   "volume_music",   "gpu_compute",       "native_res",
    "current_res",  "render_scale", "screen_scale", "benchmark_time", "benchmark_quality", "benchmark_smoothness",
    "benchmark_fps"};
constexpr std::array<std::string_view, 3> k_crash = {"session_id", "crash_message", "crash_stack_trace"};
constexpr std::array<std::string_view, 3> k_currency_deposit = {"type", "amount", "reason"};
constexpr std::array<std::string_view, 3> k_currency_spend = {"type", "amount", "reason"};
constexpr std::array<std::string_view, 3> k_drop_stash = {"action", "rarity", "type"};
constexpr std::array<std::string_view, 4> k_minigame_extractor = {"duration", "product", "amount", "scene"};
constexpr std::array<std::string_view, 2> k_minigame_fortune_teller = {"duration", "card_flips"};
constexpr std::array<std::string_view, 2> k_minigame_storage = {"duration", "amount"};
constexpr std::array<std::string_view, 5> k_mission = {"action", "source_type", "target_type", "delivered_amt",
                                                       "tap_count"};
constexpr std::array<std::string_view, 7> k_notification = {"action",    "platform",   "channel_id",  "template_id",
                                                            "device_id", "unique_key", "receive_kind"};
constexpr std::array<std::string_view, 1> k_notification_permission = {"status"};
constexpr std::array<std::string_view, 5> k_order_completion = {"category", "power", "requirements", "granted_xp",
                                                                "granted_coins"};
constexpr std::array<std::string_view, 6> k_order_reroll = {"category",    "power",          "requirements",
                                                            "rerolled_xp", "rerolled_coins", "diamonds_spent"};
constexpr std::array<std::string_view, 22> k_performance_sample = {
    "device_name",  "fps",          "fps_target",   "quality",       "cycle_label", "cycle_num",
    "cycle_length", "memory",       "cpu_count",    "cpu_frequency", "cpu_type",    "gpu_name",
    "gpu_vendor",   "gpu_level",    "volume_sfx",   "volume_music",  "gpu_compute", "native_res",
    "current_res",  "render_scale", "screen_scale", "volume_system"};
constexpr std::array<std::string_view, 22> k_performance_sample_pip = {
    "device_name",  "fps",          "fps_target",   "quality",       "cycle_label", "cycle_num",
    "cycle_length", "memory",       "cpu_count",    "cpu_frequency", "cpu_type",    "gpu_name",
    "gpu_vendor",   "gpu_level",    "volume_sfx",   "volume_music",  "gpu_compute", "native_res",
    "current_res",  "render_scale", "screen_scale", "pip_duration"};
constexpr std::array<std::string_view, 2> k_platform_link = {"action", "platform"};
// The order is this event's own: "type" comes last here but second in k_wholesaler_sale, and
// k_purchase_building and k_purchase_vehicle differ as well. A value list copied from one event to
// another can be mislabelled without an error.
constexpr std::array<std::string_view, 4> k_processing = {"action", "amount", "diamonds_spent", "type"};
constexpr std::array<std::string_view, 5> k_purchase_building = {"action", "cost", "currency", "type",
                                                                 "diamonds_spent"};
constexpr std::array<std::string_view, 6> k_purchase_vehicle = {"type", "subtype",  "tier",
                                                                "cost", "currency", "diamonds_spent"};
constexpr std::array<std::string_view, 3> k_queue_slot_unlocked = {"product_tier", "slot_index", "diamonds_spent"};
constexpr std::array<std::string_view, 4> k_region_level_up = {"prev_level", "new_level", "tier", "xp_acc"};
constexpr std::array<std::string_view, 4> k_region_state_change = {"action", "region_id", "region_order_index",
                                                                   "region_expansion_distance"};
constexpr std::array<std::string_view, 1> k_review_flow_completed = {"has_asked"};
constexpr std::array<std::string_view, 3> k_rollback = {"old_save_hmac", "new_save_hmac", "rollback_tag"};
constexpr std::array<std::string_view, 3> k_save_error = {"error", "save_owner", "current_user"};
// An event without properties still needs its row, so that the name is known: MakeProperties with
// no values returns an empty list, and with one value it throws.
constexpr std::array<std::string_view, 0> k_session_end = {};
constexpr std::array<std::string_view, 4> k_special_popup_action = {"special_id", "action", "time_sec",
                                                                    "special_hot_trigger"};
constexpr std::array<std::string_view, 3> k_special_popup_open = {"popup_type", "special_starting_id",
                                                                  "special_hot_trigger"};
// The five special_ keys stand last, so a call with only the first five values ends at "currency"
// and adds none of them. A new key placed before them would shift every later value.
constexpr std::array<std::string_view, 10> k_store_purchase_rm = {
    "package_id",         "store_id",         "value_cents",
    "value_local",        "currency",         "special_id",
    "special_group",      "special_priority", "special_seconds_since_reveal",
    "special_hot_trigger"};
constexpr std::array<std::string_view, 2> k_store_purchase_virtual = {"diamonds_spent", "package_id"};
constexpr std::array<std::string_view, 2> k_task_completed = {"type", "id"};
constexpr std::array<std::string_view, 2> k_task_spawned = {"type", "id"};
constexpr std::array<std::string_view, 3> k_tutorial = {"id", "part_index", "action"};
constexpr std::array<std::string_view, 3> k_unlock = {"scope", "id", "type"};
constexpr std::array<std::string_view, 4> k_upgrade = {"action", "costs", "type", "diamonds_spent"};
constexpr std::array<std::string_view, 5> k_wholesaler_sale = {"action", "type", "amount", "diamonds_spent",
                                                               "granted_coins"};

// Short names for the last column of the table below. That column sets the privacy of the
// properties and does not follow from the kind: "ad_view" is a Conversion with Internal
// properties, "unlock" an Actionable with Marketing ones.
constexpr auto M = AnalyticalPrivacy::Marketing;
constexpr auto I = AnalyticalPrivacy::Internal;

// The rows must stay sorted by name in byte order, since FindEvent does a binary search; a row out
// of place can make itself or others impossible to find. '_' sorts before lower-case letters,
// which is why "ad_view" precedes "adjust_attribution". The size has to match too: a spare element
// would have an empty name at the end and break the order.
const std::array<EventDefinition, 39> Vocabulary = {{
    {"ad_view", EventKind::Conversion, k_ad_view, I},
    {"adjust_attribution", EventKind::Actionable, k_adjust_attribution, I},
    {"attribution", EventKind::Conversion, k_attribution, I},
    {"benchmark", EventKind::Actionable, k_benchmark, I},
    {"crash", EventKind::Telemetry, k_crash, I},
    {"currency_deposit", EventKind::Telemetry, k_currency_deposit, I},
    {"currency_spend", EventKind::Telemetry, k_currency_spend, I},
    {"drop_stash", EventKind::TraceOrTelemetry, k_drop_stash, I},
    {"minigame_extractor", EventKind::Trace, k_minigame_extractor, I},
    {"minigame_fortune_teller", EventKind::Trace, k_minigame_fortune_teller, I},
    {"minigame_storage", EventKind::Trace, k_minigame_storage, I},
    {"mission", EventKind::Telemetry, k_mission, I},
    {"notification", EventKind::Telemetry, k_notification, I},
    {"notification_permission", EventKind::Telemetry, k_notification_permission, I},
    {"order_completion", EventKind::Telemetry, k_order_completion, I},
    {"order_reroll", EventKind::Telemetry, k_order_reroll, I},
    {"performance_sample", EventKind::Telemetry, k_performance_sample, I},
    {"performance_sample_pip", EventKind::Telemetry, k_performance_sample_pip, I},
    {"platform_link", EventKind::Actionable, k_platform_link, I},
    {"processing", EventKind::Trace, k_processing, I},
    {"purchase_building", EventKind::TraceOrTelemetry, k_purchase_building, I},
    {"purchase_vehicle", EventKind::Telemetry, k_purchase_vehicle, I},
    {"queue_slot_unlocked", EventKind::Actionable, k_queue_slot_unlocked, I},
    {"region_level_up", EventKind::Telemetry, k_region_level_up, I},
    {"region_state_change", EventKind::Conversion, k_region_state_change, M},
    {"review_flow_completed", EventKind::Actionable, k_review_flow_completed, I},
    {"rollback", EventKind::Actionable, k_rollback, I},
    {"save_error", EventKind::Telemetry, k_save_error, I},
    {"session_end", EventKind::Telemetry, k_session_end, I},
    {"special_popup_action", EventKind::Telemetry, k_special_popup_action, I},
    {"special_popup_open", EventKind::Telemetry, k_special_popup_open, I},
    {"store_purchase_rm", EventKind::Conversion, k_store_purchase_rm, M},
    {"store_purchase_virtual", EventKind::Actionable, k_store_purchase_virtual, I},
    {"task_completed", EventKind::Telemetry, k_task_completed, I},
    {"task_spawned", EventKind::Telemetry, k_task_spawned, I},
    {"tutorial", EventKind::ActionableOrTelemetry, k_tutorial, I},
    {"unlock", EventKind::Actionable, k_unlock, M},
    {"upgrade", EventKind::TraceOrTelemetry, k_upgrade, I},
    {"wholesaler_sale", EventKind::TraceOrTelemetry, k_wholesaler_sale, I},
}};

} // namespace

// The view covers storage that lasts for the whole program, so callers may keep it, and the names
// and keys inside it, without copying.
std::span<const EventDefinition> EventVocabulary()
{
    return Vocabulary;
}

std::span<const std::string_view> TechnicalPropertyKeys()
{
    return TechnicalKeys;
}

const EventDefinition* FindEvent(std::string_view name)
{
    // Finds the first row whose name is not less than the one asked for, which still has to be
    // compared: "currency" lands on "currency_deposit" and gives null. A name after
    // "wholesaler_sale" lands on the end, which must not be read. The match is case-sensitive.
    auto it = std::lower_bound(Vocabulary.begin(), Vocabulary.end(), name,
                               [](const EventDefinition& d, std::string_view n) { return d.Name < n; });
    return it != Vocabulary.end() && it->Name == name ? &*it : nullptr;
}

GameEventProperties MakeProperties(std::string_view eventName, std::initializer_list<GameEventValue> values)
{
    const EventDefinition* definition = FindEvent(eventName);
    if (!definition) throw std::invalid_argument("Unknown analytics event: " + std::string(eventName));
    // Checked before the loop, which indexes Keys without a bound of its own.
    if (values.size() > definition->Keys.size())
        throw std::invalid_argument("Too many properties for the analytics event " + std::string(eventName));
    GameEventProperties properties;
    std::size_t i = 0;
    // For "currency_spend", the values "coins" and 50 become type=coins and amount=50, and
    // "reason" is left out. Only trailing keys can be left out this way; a gap in the middle needs
    // MakeProperty.
    for (auto const& value : values)
        properties.emplace_back(std::string(definition->Keys[i++]), value, definition->PropertyPrivacy);
    return properties;
}

GameEventProperty MakeProperty(std::string_view eventName, std::string_view key, GameEventValue value)
{
    const EventDefinition* definition = FindEvent(eventName);
    if (!definition) throw std::invalid_argument("Unknown analytics event: " + std::string(eventName));
    // A linear search is enough for lists of at most 25 keys. The check turns a misspelt key into
    // an exception instead of a property under an unknown name.
    if (std::find(definition->Keys.begin(), definition->Keys.end(), key) == definition->Keys.end())
        throw std::invalid_argument("The analytics event " + std::string(eventName) + " has no property " +
                                    std::string(key));
    return {std::string(key), std::move(value), definition->PropertyPrivacy};
}

} // namespace QMX::Online
