#pragma once

/// What the game knows of the machine it runs on, read from /proc, /sys and sysconf.

#include <filesystem>
#include <string>

namespace QMX::Core {

struct DeviceInfo
{
    int SystemMemoryMb = 0;
    int ProcessorCount = 0;
    int ProcessorFrequencyMhz = 0;
    std::string ProcessorType;
    std::string DeviceModel;
    /// Filled by the renderer once it is open; empty before.
    std::string GraphicsDeviceName;
    std::string GraphicsDeviceVendor;
    std::string GraphicsDeviceVersion;

    /// This machine; `root` stands for "/" so tests can give a folder with fake proc and sys files.
    static DeviceInfo Read(const std::filesystem::path& root = "/");
};

} // namespace QMX::Core
