/*
 * Holds scheduled notifications in a map by id and mirrors it to a JSON file when a path is given.
 * Initialize reads the list of the earlier run and must come before the first Post, whose Store
 * would otherwise replace that list with the new one alone. ShowDue then has to be called with the
 * current local time again and again: it takes out what is due, saves the rest and passes each
 * notification to the display and the receivers.
 */
#include "platform/notifications/NotificationService.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"

namespace platform {

namespace {

nlohmann::json ToJson(const LocalNotification& n)
{
    // The keys must match those in FromJson, which requires each of them.
    return {{"Id", n.Id},
            {"ChannelId", n.ChannelId},
            {"Title", n.Title},
            {"Text", n.Text},
            {"FireTimeTicks", n.FireTimeTicks},
            {"SmallIcon", n.SmallIcon},
            {"LargeIcon", n.LargeIcon},
            {"IntentData", n.IntentData}};
}

// at() throws on a missing field, so one bad entry makes Load give up the whole list.
LocalNotification FromJson(const nlohmann::json& j)
{
    LocalNotification n;
    n.Id = j.at("Id").get<int32_t>();
    n.ChannelId = j.at("ChannelId").get<std::string>();
    n.Title = j.at("Title").get<std::string>();
    n.Text = j.at("Text").get<std::string>();
    n.FireTimeTicks = j.at("FireTimeTicks").get<int64_t>();
    n.SmallIcon = j.at("SmallIcon").get<std::string>();
    n.LargeIcon = j.at("LargeIcon").get<std::string>();
    n.IntentData = j.at("IntentData").get<std::string>();
    return n;
}

} // namespace

void DesktopNotificationService::Initialize()
{
    initialized_ = true;
    if (!file_.empty()) Load();
}

void DesktopNotificationService::Load()
{
    std::error_code error;
    // No file is the normal state of a first run and is not logged.
    if (!std::filesystem::exists(file_, error)) return;
    try {
        std::ifstream in(file_, std::ios::binary);
        const nlohmann::json doc = nlohmann::json::parse(in);
        // Entries go into a local map first, so a bad one halfway leaves scheduled_ untouched. Of
        // two entries with the same id the later wins.
        std::map<int32_t, LocalNotification> read;
        for (const nlohmann::json& entry : doc.at("Scheduled")) {
            LocalNotification n = FromJson(entry);
            read[n.Id] = std::move(n);
        }
        for (auto& [id, n] : read) {
            fromEarlierRun_.push_back(id);
            scheduled_[id] = std::move(n);
        }
    } catch (const std::exception& ex) {
        // An older unreadable list stays too: the first free of .corrupt, .corrupt.1, ...
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        // Each name is built anew from file_, so suffixes do not pile up: with .corrupt and
        // .corrupt.1 taken, the result is .corrupt.2.
        for (int n = 1; std::filesystem::exists(aside, error); ++n) {
            aside = file_;
            aside += ".corrupt." + std::to_string(n);
        }
        // Moving the file away also keeps the next Store from overwriting it.
        std::filesystem::rename(file_, aside, error);
        if (error)
            engine::Log::Warning(
                "The scheduled notifications in {Path} cannot be read ({Problem}) nor moved aside ({Reason})",
                file_.string(), std::string(ex.what()), error.message());
        else
            engine::Log::Warning("The scheduled notifications in {Path} cannot be read ({Problem}); kept as {Backup}",
                                 file_.string(), std::string(ex.what()), aside.string());
    }
}

void DesktopNotificationService::Store() const
{
    if (file_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (auto const& [id, n] : scheduled_)
        list.push_back(ToJson(n));
    // Written whole beside it, then moved over it: a crash mid-write leaves the earlier list.
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    std::error_code error;
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"Scheduled", list}}.dump(1);
        // The flush brings out write errors, and a failed open too; the rename is then skipped and
        // the old list stays in place.
        if (!out.flush()) error = std::make_error_code(std::errc::io_error);
    }
    if (!error) std::filesystem::rename(temporary, file_, error);
    if (error)
        engine::Log::Warning("The scheduled notifications could not be written to {Path} ({Problem})", file_.string(),
                             error.message());
}

bool DesktopNotificationService::HasChannel(const std::string& id) const
{
    return channels_.contains(id);
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel)
{
    channels_[channel.Id] = channel;
}

void DesktopNotificationService::Post(const LocalNotification& notification)
{
    // A post under an id already scheduled replaces the earlier one.
    scheduled_[notification.Id] = notification;
    Store();
}

bool DesktopNotificationService::IsScheduled(int32_t id) const
{
    return scheduled_.contains(id);
}

void DesktopNotificationService::Cancel(int32_t id)
{
    // An unknown id changes nothing, so the file is not written again.
    if (scheduled_.erase(id) > 0) Store();
}

void DesktopNotificationService::ClearDisplayed()
{
    // Leaves shown_ alone, which remains the full record.
    displayed_.clear();
}

void DesktopNotificationService::OnReceived(std::function<void(const LocalNotification&)> handler)
{
    receivers_.push_back(std::move(handler));
}

void DesktopNotificationService::RequestPermission(std::function<void(PermissionStatus)> answered)
{
    ++permissionRequests_;
    // The preset answer comes before this call returns, so the caller must be ready for it.
    if (answered) answered(permissionAnswer_);
}

std::vector<LocalNotification> DesktopNotificationService::Scheduled() const
{
    std::vector<LocalNotification> list;
    for (auto const& [id, n] : scheduled_)
        list.push_back(n);
    return list;
}

int DesktopNotificationService::ShowDue(int64_t localNowTicks)
{
    std::vector<LocalNotification> due;
    // Copies are taken because the entries are erased from the map below, before they are shown.
    for (auto const& [id, n] : scheduled_)
        if (n.FireTimeTicks <= localNowTicks) due.push_back(n);
    // Stable, so equal times stay in id order: 3 at 200, 5 at 100 and 7 at 100 come out as 5, 7,
    // 3.
    std::stable_sort(due.begin(), due.end(),
                     [](auto const& a, auto const& b) { return a.FireTimeTicks < b.FireTimeTicks; });
    // Emptied on each call, even when nothing is due, so only the first call treats notifications
    // as left from an earlier run.
    const std::vector<int32_t> earlierRun = std::move(fromEarlierRun_);
    fromEarlierRun_.clear();
    if (!due.empty()) {
        // Removed and saved before any handler runs, so a handler can post again under the same id
        // without losing the new entry, and a crash while showing does not bring the old one back.
        for (auto const& n : due)
            scheduled_.erase(n.Id);
        Store();
    }
    for (auto const& n : due) {
        if (std::find(earlierRun.begin(), earlierRun.end(), n.Id) != earlierRun.end()) {
            // A phone would have shown it while the game was closed; it is in the list of displayed ones.
            engine::Log::Information(
                "Notification came due while the game was closed: {NotificationTitle} ({ChannelId})", n.Title,
                n.ChannelId);
            displayed_.push_back(n);
            continue;
        }
        engine::Log::Information("Notification shown: {NotificationTitle} - {NotificationText} ({ChannelId})", n.Title,
                                 n.Text, n.ChannelId);
        // Recorded before the handlers run, so they already find it in both lists.
        shown_.push_back(n);
        displayed_.push_back(n);
        display_.Invoke(n);
        for (auto const& receiver : receivers_)
            receiver(n);
    }
    // Counts those that were only recorded as displayed too.
    return static_cast<int>(due.size());
}

} // namespace platform
