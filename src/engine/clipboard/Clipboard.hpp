#pragma once
/// The system clipboard: SDL's while a window is open, a file in the data folder in headless runs.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class IClipboard
{
public:
    virtual ~IClipboard() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() const = 0;
};

/// SDL's clipboard; needs SDL's video subsystem.
class SdlClipboard final : public IClipboard
{
public:
    void SetText(std::string_view text) override;
    std::string GetText() const override;
};

/// "clipboard.txt" in a folder, rewritten on every copy, so a headless run's copies can be read afterwards.
class FileClipboard final : public IClipboard
{
public:
    static constexpr std::string_view FileName = "clipboard.txt";

    explicit FileClipboard(std::filesystem::path folder) : path_(std::move(folder) / FileName) {}

    /// A write that fails throws std::runtime_error naming the file.
    void SetText(std::string_view text) override;
    /// Empty when nothing was copied yet.
    std::string GetText() const override;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace engine
