#include "engine/settings/SettingsStore.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log/Log.hpp"

namespace engine {

namespace {

const Logger& SettingsLog()
{
    static const Logger log{"Settings"};
    return log;
}

constexpr int FileVersion = 1;

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A JSON integer as a signed 64-bit value; none when it does not fit (the parser reads 2^64 - 1 as unsigned,
// and taken as signed it would wrap round to -1).
std::optional<int64_t> Integer(const nlohmann::json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

struct FileText
{
    std::optional<std::string> Text;
    std::string Problem; // why there is no text
};

// The whole file, opened without waiting (a FIFO would wait for a writer for good) and read only when it is
// a regular file.
FileText ReadRegularFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, std::string("could not be opened: ") + std::strerror(errno)};
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {std::nullopt, "not a regular file"};
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int readErrno = errno;
            ::close(fd);
            return {std::nullopt, std::string("could not be read: ") + std::strerror(readErrno)};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {std::move(text), {}};
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// ---- typed reads and writes ----

int SettingsValues::GetInt(std::string_view key, int defaultValue) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    if (auto* v = std::get_if<int64_t>(&it->second))
        if (*v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) return static_cast<int>(*v);
    return defaultValue;
}

int64_t SettingsValues::GetInt64(std::string_view key, int64_t defaultValue) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int64_t>(&it->second)) return *v;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float SettingsValues::GetFloat(std::string_view key, float defaultValue) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string SettingsValues::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void SettingsValues::Set(std::string_view key, Value value)
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    OnChangedLocked();
}

void SettingsValues::SetInt(std::string_view key, int value)
{
    Set(key, value);
}

void SettingsValues::SetInt64(std::string_view key, int64_t value)
{
    Set(key, value);
}

void SettingsValues::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}

void SettingsValues::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

bool SettingsValues::HasKey(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void SettingsValues::DeleteKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    OnChangedLocked();
}

void SettingsValues::DeleteAll()
{
    std::lock_guard lock(mutex_);
    values_.clear();
    OnChangedLocked();
}

// ---- the file ----
// {"version": 1, "values": {"Key": {"type": "int" | "int64" | "float" | "string", "value": ...}}}

namespace {

using ValueMap = std::map<std::string, SettingsValues::Value, std::less<>>;

/// The readable entries of a document's "values"; each one that is not is logged and left out.
void ReadEntries(const nlohmann::json& values, const std::filesystem::path& file, ValueMap& out)
{
    for (const auto& [key, entry] : values.items()) {
        const auto type = entry.is_object() && entry.contains("type") && entry["type"].is_string()
                              ? entry["type"].get<std::string>()
                              : std::string();
        const nlohmann::json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
        bool ok = value != nullptr;
        const std::optional<int64_t> integer = ok ? Integer(*value) : std::nullopt;
        if (ok && type == "int" && integer && *integer >= std::numeric_limits<int>::min() &&
            *integer <= std::numeric_limits<int>::max())
            out[key] = static_cast<int>(*integer);
        else if (ok && type == "int64" && integer)
            out[key] = *integer;
        else if (ok && type == "float" && value->is_number())
            out[key] = static_cast<float>(value->get<double>());
        else if (ok && type == "string" && value->is_string())
            out[key] = value->get<std::string>();
        else
            ok = false;
        if (!ok) SettingsLog().Warning("Settings file {Path}: entry {Key} is unreadable and was skipped", file, key);
    }
}

/// What is wrong with a parsed document, or nothing.
std::string DocumentProblem(const nlohmann::json& doc)
{
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) return "no \"values\" object";
    return {};
}

std::string DocumentText(const ValueMap& map)
{
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : map) {
        nlohmann::json entry;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    entry["type"] = "int";
                    entry["value"] = v;
                } else if constexpr (std::is_same_v<T, int64_t>) {
                    entry["type"] = "int64";
                    entry["value"] = v;
                } else if constexpr (std::is_same_v<T, float>) {
                    entry["type"] = "float";
                    // Non-finite floats have no JSON form; they read back as 0.
                    entry["value"] = std::isfinite(v) ? static_cast<double>(v) : 0.0;
                } else {
                    entry["type"] = "string";
                    entry["value"] = v;
                }
            },
            value);
        values[key] = std::move(entry);
    }
    const nlohmann::json doc = {{"version", FileVersion}, {"values", std::move(values)}};
    // Invalid UTF-8 in a key or value is replaced rather than failing the whole write.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

/// Temp file, fsync, rename: the file is the old one or the new one, never half of either.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text)
{
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SettingsLog().Error("Could not write settings file {Path}: {Reason}", temp, std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        SettingsLog().Error("Could not write settings file {Path}: {Reason}", temp, std::strerror(writeErrno));
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        SettingsLog().Error("Could not replace settings file {Path}: {Reason}", file, ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

} // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path file, std::vector<std::string> keptKeys)
    : file_(std::move(file)), keptKeys_(std::move(keptKeys))
{
    Load();
}

std::filesystem::path FileSettingsStore::DefaultFile(const std::filesystem::path& dataDir)
{
    return dataDir / "settings.json";
}

std::filesystem::path FileSettingsStore::KeptFile() const
{
    std::filesystem::path kept = file_;
    kept += ".kept";
    return kept;
}

void FileSettingsStore::Load()
{
    std::error_code ec;
    bool rewrite = false;    // the file is to be written again from what was loaded
    bool unreadable = false; // it is there, but could not be read
    if (std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
        const FileText read = ReadRegularFile(file_);
        std::string problem;
        nlohmann::json doc;
        if (!read.Text) {
            problem = read.Problem;
        } else {
            doc = nlohmann::json::parse(*read.Text, nullptr, false);
            problem = DocumentProblem(doc);
        }

        if (problem.empty()) {
            ReadEntries(doc["values"], file_, values_);
        } else if (!read.Text && problem != "not a regular file") {
            // Unreadable but maybe fine (permissions): leave it be and start with defaults.
            unreadable = true;
            SettingsLog().Error("Settings file {Path} {Problem}; starting with defaults", file_, problem);
        } else {
            // Keep the broken file for inspection and start over; a bad settings file must never stop the game.
            // An older broken file stays too: the first free of .corrupt, .corrupt.1, .corrupt.2, ...
            std::filesystem::path aside = file_;
            aside += ".corrupt";
            for (int n = 1; std::filesystem::exists(aside, ec) && n < 100; ++n) {
                aside = file_;
                aside += ".corrupt." + std::to_string(n);
            }
            std::filesystem::rename(file_, aside, ec);
            if (ec) {
                std::error_code copyError;
                if (std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::overwrite_existing,
                                               copyError))
                    ec.clear();
            }
            SettingsLog().Error(
                "Settings file {Path} is corrupt ({Problem}); kept as {Backup} and replaced with defaults", file_,
                problem, ec ? std::filesystem::path("(could not move it)") : aside);
            std::lock_guard lock(mutex_);
            values_.clear();
            rewrite = !ec;
        }
    }

    std::lock_guard lock(mutex_);
    // A kept key that came back goes into the settings file again, unless that file could not be read (it may
    // be whole, and is written at the next change).
    if (RestoreKeptLocked() && !unreadable) rewrite = true;
    if (rewrite)
        WriteLocked();
    else
        SyncKeptLocked();
}

bool FileSettingsStore::RestoreKeptLocked()
{
    if (keptKeys_.empty()) return false;
    const std::filesystem::path keptFile = KeptFile();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(keptFile, ec))) return false;
    const FileText read = ReadRegularFile(keptFile);
    nlohmann::json doc;
    if (read.Text) doc = nlohmann::json::parse(*read.Text, nullptr, false);
    const std::string problem = read.Text ? DocumentProblem(doc) : read.Problem;
    if (!problem.empty()) {
        // Written again from the settings at the end of the load.
        SettingsLog().Warning("Settings copy {Path} is unusable ({Problem}); it is written again", keptFile, problem);
        return false;
    }
    keptWritten_ = *read.Text;
    ValueMap kept;
    ReadEntries(doc["values"], keptFile, kept);
    bool restored = false;
    for (const std::string& key : keptKeys_) {
        auto copy = kept.find(key);
        if (copy == kept.end() || values_.contains(key)) continue;
        values_.emplace(key, copy->second);
        restored = true;
        // The key's name only: a kept value may be what logs the player in.
        SettingsLog().Warning("Settings file {Path} had lost {Key}; taken from {Copy}", file_, key, keptFile);
    }
    return restored;
}

std::string FileSettingsStore::KeptTextLocked() const
{
    ValueMap kept;
    for (const std::string& key : keptKeys_)
        if (auto it = values_.find(key); it != values_.end()) kept.emplace(key, it->second);
    return DocumentText(kept);
}

void FileSettingsStore::SyncKeptLocked()
{
    if (keptKeys_.empty()) return;
    std::string text = KeptTextLocked();
    if (text == keptWritten_) return;
    if (WriteAtomically(KeptFile(), text)) keptWritten_ = std::move(text);
}

void FileSettingsStore::OnChangedLocked()
{
    WriteLocked();
}

void FileSettingsStore::Save()
{
    std::lock_guard lock(mutex_);
    WriteLocked();
}

bool FileSettingsStore::WriteLocked()
{
    if (!WriteAtomically(file_, DocumentText(values_))) return false;
    // Only after the settings file: the copy never holds what that file does not.
    SyncKeptLocked();
    return true;
}

} // namespace engine
