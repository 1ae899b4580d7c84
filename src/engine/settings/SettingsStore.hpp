#pragma once

/// The per-device key-value settings store (string keys; int, 64-bit int, float and string values).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A value read with the wrong type gives the default, as a missing key does; int and 64-bit int read
/// each other when the value fits.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetInt64(std::string_view key, int64_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    /// Writes pending changes; stores that save on every write do nothing more.
    virtual void Save() = 0;
};

/// Holds the values and implements the typed reads; the two stores differ only in what a change does.
class SettingsValues : public ISettingsStore
{
public:
    using Value = std::variant<int, int64_t, float, std::string>;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInt64(std::string_view key, int64_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override {}

protected:
    /// Called with the lock held after every change.
    virtual void OnChangedLocked() {}

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;

private:
    void Set(std::string_view key, Value value);
};

/// In memory only, for tests.
class MemorySettingsStore final : public SettingsValues
{};

/// Kept in one JSON file, rewritten atomically (temp file, fsync, rename) on every change. A corrupt file
/// (or one that is no regular file, such as a FIFO) is logged, kept aside as "<file>.corrupt" (".corrupt.1", ... when
/// older ones exist) and replaced by an empty store; write failures are logged and the value stays in memory.
/// The kept keys (what a lost settings file must not take with it, such as who the player is) are also written
/// to a second file beside it, "<file>.kept", whenever one of them changes; a kept key the settings file lost
/// (damaged, or an entry unreadable) is taken from there and written back.
class FileSettingsStore final : public SettingsValues
{
public:
    explicit FileSettingsStore(std::filesystem::path file, std::vector<std::string> keptKeys = {});

    /// The settings file inside a data folder.
    static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir);

    const std::filesystem::path& File() const { return file_; }
    /// The second file that holds the kept keys.
    std::filesystem::path KeptFile() const;
    void Save() override;

private:
    void Load();
    /// Kept keys missing from the values that the second file holds; true when any came back.
    bool RestoreKeptLocked();
    void OnChangedLocked() override;
    bool WriteLocked();
    /// The kept keys' part of the values, as the second file holds it.
    std::string KeptTextLocked() const;
    /// Writes the second file when the kept keys' part changed.
    void SyncKeptLocked();

    std::filesystem::path file_;
    std::vector<std::string> keptKeys_;
    std::string keptWritten_; // what the second file holds, as last read or written
};

} // namespace engine
