/*
 * Answers battery questions by reading small text files under a power-supply folder. Both public
 * queries first ask Battery() for the folder, then read one attribute in it, so charge and state
 * are fresh while the folder's location is remembered between calls. A missing battery or text
 * that makes no sense ends as -1 or Unknown.
 */
#include "platform/os/BatteryStatus.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

namespace {

/// The first line of a sysfs attribute, without its line break; empty when it cannot be read.
std::string ReadAttribute(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

} // namespace

std::filesystem::path SysfsBatteryStatus::Battery() const
{
    std::error_code error;
    // The remembered folder counts only while its capacity file exists; once that is gone, the
    // search below runs again. The error code keeps a failed check from throwing.
    if (!battery_.empty() && std::filesystem::exists(battery_ / "capacity", error)) return battery_;
    std::filesystem::directory_iterator it(root_, error);
    if (error) return {};
    // The folder lists supplies in no fixed order: the first battery by name, so the answer does not change.
    std::filesystem::path found;
    for (const auto& entry : it) {
        if (ReadAttribute(entry.path() / "type") != "Battery") continue;
        if (found.empty() || entry.path().filename() < found.filename()) found = entry.path();
    }
    battery_ = found;
    return found;
}

float SysfsBatteryStatus::BatteryLevel() const
{
    const std::filesystem::path battery = Battery();
    if (battery.empty()) return -1;
    const std::string text = ReadAttribute(battery / "capacity");
    int percent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // The whole text must be a number: "85" gives 0.85, while "85%" stops before its end and gives
    // -1, as does empty text.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return -1;
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

BatteryState SysfsBatteryStatus::Status() const
{
    const std::filesystem::path battery = Battery();
    if (battery.empty()) return BatteryState::Unknown;
    const std::string status = ReadAttribute(battery / "status");
    if (status == "Charging") return BatteryState::Charging;
    if (status == "Discharging") return BatteryState::Discharging;
    if (status == "Not charging") return BatteryState::NotCharging;
    if (status == "Full") return BatteryState::Full;
    return BatteryState::Unknown;
}

} // namespace platform
