/*
 * Fills a DeviceInfo from small text files below a root folder, plus sysconf for the real system.
 * Read chooses the files and the units, and the helpers do the parsing. A missing file, an absent
 * key or text that is no number ends as an empty string or 0, so one failed lookup leaves its
 * field blank and the others still get filled.
 */
#include "core/diagnostics/DeviceInfo.hpp"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace QMX::Core {

namespace {

std::string Trim(std::string s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string ReadLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

/// The value of the first "key: value" line of a /proc file whose key is `key`.
std::string ProcValue(const std::filesystem::path& file, std::string_view key)
{
    // Only the first colon splits the line, so later ones stay in the value. The key is trimmed
    // because /proc/cpuinfo pads it with tabs.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return {};
}

int ToInt(const std::string& text, double scale = 1)
{
    try {
        // stod reads the leading number and ignores what follows it; empty text throws and so
        // becomes 0.
        return static_cast<int>(std::lround(std::stod(text) * scale));
    } catch (...) {
        return 0;
    }
}

} // namespace

DeviceInfo DeviceInfo::Read(const std::filesystem::path& root)
{
    DeviceInfo info;
    const std::string memKb = ProcValue(root / "proc/meminfo", "MemTotal");
    // "16384000 kB" is cut at the space and scaled to 16000.
    info.SystemMemoryMb = ToInt(memKb.substr(0, memKb.find(' ')), 1.0 / 1024.0);
    // sysconf describes the running system whatever the root, so another root has its "processor"
    // lines counted instead.
    if (root == "/") {
        info.ProcessorCount = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    } else {
        std::ifstream in(root / "proc/cpuinfo");
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with("processor")) ++info.ProcessorCount;
    }
    // The highest clock the processor reaches, else what it runs at now.
    const std::string maxKhz = ReadLine(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The sysfs file is in kHz (3600000 gives 3600), while "cpu MHz" needs no scaling.
    info.ProcessorFrequencyMhz =
        !maxKhz.empty() ? ToInt(maxKhz, 1.0 / 1000.0) : ToInt(ProcValue(root / "proc/cpuinfo", "cpu MHz"));
    info.ProcessorType = ProcValue(root / "proc/cpuinfo", "model name");
    info.DeviceModel = ReadLine(root / "sys/class/dmi/id/product_name");
    if (info.DeviceModel.empty()) info.DeviceModel = "Linux PC";
    return info;
}

} // namespace QMX::Core
