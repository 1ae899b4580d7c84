/*
 * Turns scheduling requests into notifications on the device and keeps the storage, the device
 * service and analytics in step. A request passes the server switch, then the storage's rules, and
 * only then is posted under an id hashed from its key. Removals flow the other way: the storage
 * raises its event and CancelNotification withdraws the posted notification, so the cancel methods
 * only touch the storage. That link exists once Initialize has run, which therefore has to come
 * before scheduling or cancelling. The null variant shares the base but only logs.
 */
#include "online/notifications/NotificationSystem.hpp"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>

#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "online/analytics/EventVocabulary.hpp"
#include "online/backend/MainThreadReply.hpp"

namespace QMX::Online {

using Persistence::DateTimeOffset;

// Both lists are unset, so Text looks up title and body without arguments.
const NotificationTextArgs NotificationTextArgs::Empty{};

namespace {

constexpr const char* NoNotificationsKey = "CFG_NoNotifications";

// Decodes UTF-8 into the UTF-16 units the key hash runs over. The bytes F0 9F 98 80 (U+1F600)
// become the pair D83D DE00. A byte that starts no sequence, or whose sequence runs past the end,
// becomes one unit of its own value.
std::u16string Utf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        // The leading bits give the sequence length: 110 means 2 bytes, 1110 means 3, 11110 means
        // 4, and other bytes count as 1.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (n > 1 && i + n <= text.size()) {
            // Keeps the payload bits of the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3
            // and 0x07 for 4.
            cp = c & (0xFF >> (n + 1));
            for (std::size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        } else {
            n = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

// Writes two lowercase digits per byte, high half first, so 0x3F gives "3f".
std::string Hex(const unsigned char* data, std::size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i)
        out += {digits[data[i] >> 4], digits[data[i] & 0xF]};
    return out;
}

// True for an empty string too, since all_of holds on an empty range. The parameter is unsigned
// char because isspace is undefined for negative values.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

// Even units feed h1 and odd units h2, up to the end or the first zero unit. For "abc", h1 goes
// from 5381 to 177604 with 'a' and to 5860903 with 'c', while h2 is 177607 after 'b'; joined they
// wrap to 1099313834. The result must stay the same between releases: stored entries hold the key,
// not the id, so a posted notification is only found again by hashing its key anew.
int32_t HashNotificationKey(std::u16string_view key)
{
    uint32_t h1 = 5381, h2 = 5381; // unsigned: the sums wrap at 32 bits as the id's arithmetic does
    for (std::size_t i = 0; i < key.size() && key[i] != 0; i += 2) {
        h1 = (h1 * 33) ^ key[i];
        // With an odd number of units the last one goes into h1 alone and h2 stays as it is.
        if (i + 1 >= key.size() || key[i + 1] == 0) break;
        h2 = (h2 * 33) ^ key[i + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

// Hashes UTF-16 units rather than bytes, so a letter such as U+00E9 counts once although it takes
// two bytes in UTF-8.
int32_t HashNotificationKey(std::string_view utf8Key)
{
    return HashNotificationKey(std::u16string_view(Utf16(utf8Key)));
}

// Keeps references to everything but the device id, so those objects must outlive the system.
// Nothing is registered or subscribed before Initialize.
BaseNotificationSystem::BaseNotificationSystem(const NotificationLibrary& templates, NotificationStorage& storage,
                                               IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                                               const engine::IDeviceClock& clock, IAnalyticsQueue& analytics,
                                               std::string deviceId)
    : templates_(templates), storage_(storage), serverConfig_(serverConfig), console_(console), clock_(clock),
      analytics_(analytics), deviceId_(std::move(deviceId))
{}

// Ends the lifetime whose token the server switch request carries, while the members are still
// alive.
BaseNotificationSystem::~BaseNotificationSystem()
{
    lifetime_.End();
}

// Does not wait for the server's answer; the task is kept in serverSwitch_ and the flag may change
// later.
void BaseNotificationSystem::Initialize()
{
    if (console_) {
        console_->RegisterInt("notification", "Schedules test notification to happen after given amount of seconds.",
                              [this](int seconds) { ScheduleTestNotifications(seconds); });
        console_->Register("notifications_list", "Prints all scheduled notifications.",
                           [this] { ListNotifications(); });
    }
    onRemoved_ =
        storage_.OnNotificationRemoved.Subscribe([this](const StoredNotification& n) { CancelNotification(n); });
    serverSwitch_ = ReadServerSwitch();
}

engine::Task<> BaseNotificationSystem::ReadServerSwitch()
{
    // Until the answer arrives the flag is false and scheduling goes ahead. Only the exact text
    // "true" sets it, and setting it does not withdraw what was already posted.
    auto value = co_await serverConfig_.GetValueAsync(NoNotificationsKey, lifetime_.Token());
    if (value == "true") areNotificationsDisabledByServer_ = true; // never cleared during a run
}

// None is turned away before the storage is asked. For a real group the device side follows
// through the removal event.
void BaseNotificationSystem::CancelByExclusionGroup(NotificationExclusionGroup group)
{
    if (!Core::Ensure::Should(group != NotificationExclusionGroup::None, "Cannot cancel by exclusion group None."))
        return;
    storage_.RemoveByExclusionGroup(group);
}

void BaseNotificationSystem::ScheduleTestNotifications(int seconds)
{
    // One clock reading serves both times, so they lie exactly two seconds apart. For 10 seconds
    // the keys are "test10test" at now + 9 and "test10daily" at now + 11.
    const DateTimeOffset now = LocalNow(clock_);
    auto at = [&](int64_t offsetSeconds) {
        return DateTimeOffset{now.Ticks + offsetSeconds * DateTimeOffset::TicksPerSecond, now.OffsetMinutes};
    };
    const std::string s = std::to_string(seconds);
    // The seconds are widened before the subtraction, so the smallest int does not overflow. Both
    // calls take the normal path and can be refused by the switch or the storage.
    ScheduleNotification(templates_.TestNotification.get(), at(int64_t{seconds} - 1), "test" + s + "test", 0);
    ScheduleNotification(templates_.DailyBoxReset.get(), at(int64_t{seconds} + 1), "test" + s + "daily", 0);
}

// Compares the storage with the device. An entry whose time has come is PAST, one the device still
// has waiting is OK, and one stored but unknown to the device is LOST. Under
// NullNotificationSystem, entries still to come read LOST because its IsScheduled is false.
std::vector<std::string> BaseNotificationSystem::ListNotifications() const
{
    std::vector<std::string> lines;
    auto const& all = storage_.GetAllNotifications();
    if (all.empty()) {
        lines.push_back("NOTF: No notifications scheduled.");
        engine::Log::Information("{Line}", lines.back());
        return lines;
    }
    lines.push_back("NOTF: Scheduled notifications (" + std::to_string(all.size()) + "):");
    engine::Log::Information("{Line}", lines.back());
    std::vector<const StoredNotification*> sorted;
    for (auto const& n : all)
        sorted.push_back(&n);
    // Sorts pointers, leaving the storage's own order untouched. UTC ticks make entries saved
    // under different offsets comparable, and equal times keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->DisplayTimeLocal.UtcTicks() < b->DisplayTimeLocal.UtcTicks(); });
    const int64_t now = LocalNow(clock_).UtcTicks();
    for (auto* n : sorted) {
        if (n->DisplayTimeLocal.UtcTicks() <= now) {
            lines.push_back("NOTF: PAST: " + n->ToString());
            engine::Log::Debug("{Line}", lines.back());
        } else if (IsScheduled(n->UniqueId.value_or(""))) {
            lines.push_back("NOTF:   OK: " + n->ToString());
            engine::Log::Debug("{Line}", lines.back());
        } else {
            lines.push_back("NOTF: LOST: " + n->ToString());
            engine::Log::Warning("{Line}", lines.back());
        }
    }
    return lines;
}

std::string BaseNotificationSystem::AnalyticsDeviceId() const
{
    // A one-way, salted digest: enough to tell devices apart in analytics, useless for logging in.
    const std::string salted = "quorblen-notifications:" + deviceId_;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(salted.data(), salted.size(), digest, &size, EVP_sha256(), nullptr);
    // Half of the 32-byte SHA-256 digest is kept, giving 32 hex characters. Changing the prefix or
    // this length would make known devices appear as new ones.
    return Hex(digest, std::min<unsigned int>(size, 16));
}

DeviceNotificationSystem::DeviceNotificationSystem(const NotificationLibrary& templates, NotificationStorage& storage,
                                                   IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                                                   const engine::IDeviceClock& clock, IAnalyticsQueue& analytics,
                                                   std::string deviceId, platform::INotificationService& service,
                                                   const engine::Localization& texts, engine::ISettingsStore& settings,
                                                   std::string platformName)
    : BaseNotificationSystem(templates, storage, serverConfig, console, clock, analytics, std::move(deviceId)),
      service_(service), texts_(texts), settings_(settings), platformName_(std::move(platformName))
{}

// The service is initialized before its channels are registered, and the channels exist before
// this class posts to them.
void DeviceNotificationSystem::Initialize()
{
    BaseNotificationSystem::Initialize();
    engine::Log::Debug("NOTF: Initializing {Platform} notification system.", platformName_);
    service_.Initialize();
    for (auto const& channel : templates_.Channels) {
        if (service_.HasChannel(channel->Id)) continue; // a registered channel keeps its first settings
        const std::string name = texts_.Get(channel->Name.Table, channel->Name.Key);
        engine::Log::Debug("NOTF: Registering notification channel: {Channel}", name);
        // Without a description of its own, a channel shows its name there.
        service_.RegisterChannel(
            {channel->Id, name,
             channel->Description.IsEmpty() ? name : texts_.Get(channel->Description.Table, channel->Description.Key),
             channel->IsSoundEnabled ? 3 : 2, channel->IsVibrationEnabled});
    }
    // The notification that launched the app is handled here, apart from the callback below, and
    // is reported as "starter" instead of "runtime".
    if (auto starter = service_.LaunchingNotification()) {
        service_.Cancel(starter->Id);
        engine::Log::Debug("NOTF: App started via notification: {NotificationTitle}", starter->Title);
        SendReceiveEvent(*starter, "starter");
    }
    // The callback holds its own copy of the token and checks it before using this, so a
    // notification that arrives after the lifetime ended is ignored. The token comes from this
    // class's lifetime_, which is separate from the base's private one.
    service_.OnReceived([this, gone = lifetime_.Token()](const platform::LocalNotification& n) {
        if (gone.IsCancellationRequested()) return;
        service_.Cancel(n.Id);
        SendReceiveEvent(n, "runtime");
    });
    // Not awaited, so Initialize returns without the 15-second wait.
    clearDisplayed_ = ClearDisplayedLater();
}

engine::Task<> DeviceNotificationSystem::ClearDisplayedLater()
{
    co_await engine::Delay(std::chrono::seconds(15), lifetime_.Token());
    service_.ClearDisplayed();
}

// Unset arguments and an empty list differ: the empty list still takes the lookup with arguments.
std::string DeviceNotificationSystem::Text(const LocalizedText& text,
                                           const std::optional<std::vector<engine::LogValue>>& args) const
{
    if (args) return texts_.Get(text.Table, text.Key, *args);
    return texts_.Get(text.Table, text.Key);
}

// The order matters. The switch comes before the storage, so a disabled server leaves no entry
// behind. The storage comes before the device, so an entry it replaces is cancelled through the
// removal event before the new notification is posted.
void DeviceNotificationSystem::ScheduleNotification(const NotificationDefinition* notification,
                                                    DateTimeOffset timeToDisplayLocal, const std::string& uniqueKey,
                                                    int64_t perUniqueKeyPriority, const NotificationTextArgs* textArgs)
{
    Core::Ensure::That(notification != nullptr, "The notification template is set");
    Core::Ensure::That(!IsBlank(uniqueKey), "The notification key is not blank");
    const NotificationTextArgs& args = textArgs ? *textArgs : NotificationTextArgs::Empty;
    if (areNotificationsDisabledByServer_) {
        engine::Log::Information("NOTF: Notifications are disabled by server.");
        return;
    }
    if (!storage_.TrySchedule(*notification, uniqueKey, perUniqueKeyPriority, timeToDisplayLocal)) {
        engine::Log::Debug("NOTF: Notification {NotificationTitle} was not scheduled due to precondition failure.",
                           notification->Id);
        return;
    }
    const int32_t id = HashNotificationKey(uniqueKey);
    // The same key gives the same id, so whatever still waits under it is withdrawn before the new
    // one is posted.
    if (service_.IsScheduled(id)) service_.Cancel(id);
    platform::LocalNotification posted;
    posted.Id = id;
    posted.ChannelId = notification->Channel->Id;
    posted.Title = Text(notification->Title, args.TitleArgs);
    // A template without a body repeats its finished title, arguments included.
    posted.Text = notification->Body.IsEmpty() ? posted.Title : Text(notification->Body, args.BodyArgs);
    posted.FireTimeTicks = timeToDisplayLocal.Ticks; // the local clock time as given, no offset applied
    posted.SmallIcon = notification->SmallIconId;
    if (!IsBlank(notification->LargeIconId)) posted.LargeIcon = notification->LargeIconId;
    // Travels with the notification so that SendReceiveEvent can name the template later;
    // "TemplateName" must be spelled the same there.
    posted.IntentData =
        nlohmann::ordered_json{{"ChannelId", posted.ChannelId}, {"TemplateName", notification->Id}}.dump();
    engine::Log::Debug("NOTF: Scheduling notification ({NotificationId}): {NotificationTitle} at {FireTime}",
                       notification->Id, posted.Title, timeToDisplayLocal.ToString());
    service_.Post(posted);
    // The notification is already posted here, so a failing analytics call is logged and does not
    // reach the caller.
    try {
        analytics_.PushTelemetryEvent(
            "notification", MakeProperties("notification", {"send", platformName_, posted.ChannelId, notification->Id,
                                                            AnalyticsDeviceId(), uniqueKey}));
    } catch (const std::exception& e) {
        engine::Log::Error(e, "NOTF: Failed to log notification send.");
    }
}

// Reports a receipt with the numeric id, since the key cannot be recovered from its hash. Absent
// data or a missing "TemplateName" gives "unknown"; malformed JSON or a name that is not a string
// throws, and the event is then logged as failed instead of sent.
void DeviceNotificationSystem::SendReceiveEvent(const platform::LocalNotification& n, const char* kind)
{
    try {
        std::string templateName = "unknown";
        if (!n.IntentData.empty()) {
            auto data = nlohmann::json::parse(n.IntentData);
            if (data.contains("TemplateName")) templateName = data.at("TemplateName").get<std::string>();
        }
        analytics_.PushTelemetryEvent(
            "notification", MakeProperties("notification", {"receive", platformName_, n.ChannelId, templateName,
                                                            AnalyticsDeviceId(), std::to_string(n.Id), kind}));
    } catch (const std::exception& e) {
        engine::Log::Error(e, "NOTF: Failed to log notification receive.");
    }
}

// Runs from the storage's removal event, so the id has to be worked out from the removed entry's
// key.
void DeviceNotificationSystem::CancelNotification(const StoredNotification& removed)
{
    const int32_t id = HashNotificationKey(removed.UniqueId.value_or(""));
    if (service_.IsScheduled(id)) service_.Cancel(id); // one already on display stays
}

// Asks the device rather than the storage, which lets ListNotifications tell OK from LOST.
bool DeviceNotificationSystem::IsScheduled(const std::string& uniqueKey) const
{
    return service_.IsScheduled(HashNotificationKey(uniqueKey));
}

// A non-zero setting means the player was already asked, and the call ends at once. The setting is
// written last, so a wait that ends in an exception leaves it unset and the next call asks again.
engine::Task<> DeviceNotificationSystem::RequestPermissions()
{
    if (settings_.GetInt(AskedForNotificationsKey, 0) != 0) co_return;
    engine::Task<platform::PermissionStatus> answered = AwaitReply<platform::PermissionStatus>(
        [this](ReplyHandle<platform::PermissionStatus> reply) { service_.RequestPermission(reply); },
        lifetime_.Token());
    const platform::PermissionStatus status = co_await answered;
    // Indexed by the status value, so the order must match the enum. Values outside the five names
    // are reported as "unknown".
    static constexpr const char* names[] = {"not_requested", "allowed", "denied", "denied_dont_ask_again",
                                            "notifications_blocked_for_app"};
    const auto index = static_cast<std::size_t>(status);
    analytics_.PushTelemetryEvent("notification_permission",
                                  MakeProperties("notification_permission", {index < 5 ? names[index] : "unknown"}));
    settings_.SetInt(AskedForNotificationsKey, 1);
}

engine::Task<> NullNotificationSystem::RequestPermissions()
{
    engine::Log::Debug("No notification permissions requested because there is no implementation for it.");
    // Makes this function a coroutine; without it no task would be returned.
    co_return;
}

// Skips the storage as well, so no entry is kept. A null template is accepted here and logged as
// "?".
void NullNotificationSystem::ScheduleNotification(const NotificationDefinition* notification,
                                                  DateTimeOffset timeToDisplayLocal, const std::string&, int64_t,
                                                  const NotificationTextArgs*)
{
    engine::Log::Debug("{0} scheduled for {1} will not be displayed on this platform because there is no "
                       "implementation for it.",
                       notification ? notification->ToString() : std::string("?"), timeToDisplayLocal.ToString());
}

// Still reached through the inherited subscription when a stored entry is removed.
void NullNotificationSystem::CancelNotification(const StoredNotification& removed)
{
    engine::Log::Debug("{0} will not be cancelled on this platform because there is no implementation for it.",
                       removed.ToString());
}

} // namespace QMX::Online
