#pragma once

/// The device battery as the operating system reports it: its charge and whether it is charging.

#include <filesystem>

namespace platform {

enum class BatteryState
{
    Unknown = 0,
    Discharging = 1,
    Charging = 2,
    NotCharging = 3,
    Full = 4,
};

class IBatteryStatus
{
public:
    virtual ~IBatteryStatus() = default;
    /// The charge from 0 to 1, or -1 when the device has no battery to report.
    virtual float BatteryLevel() const = 0;
    virtual BatteryState Status() const = 0;
};

/// The Linux desktop: the first supply of type "Battery" under the power-supply folder of sysfs, read anew on
/// every question (its "capacity" in percent and its "status").
class SysfsBatteryStatus final : public IBatteryStatus
{
public:
    static constexpr const char* DefaultRoot = "/sys/class/power_supply";

    explicit SysfsBatteryStatus(std::filesystem::path root = DefaultRoot) : root_(std::move(root)) {}

    float BatteryLevel() const override;
    BatteryState Status() const override;

private:
    /// The battery's folder; empty when there is none. Found once and kept while it stays: the HUD asks twice a
    /// second, and the supplies' folder does not change while a battery is in.
    std::filesystem::path Battery() const;

    std::filesystem::path root_;
    mutable std::filesystem::path battery_;
};

} // namespace platform
