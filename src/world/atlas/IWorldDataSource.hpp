#pragma once
/// Where the atlas gets the text of packaged geodata files, addressed by asset path ("WorldData/...").

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class AssetStore;
}

namespace QMX::World {

class IWorldDataSource
{
public:
    virtual ~IWorldDataSource() = default;
    /// The file's text; throws when it is missing or the path leaves the asset root.
    virtual std::string ReadText(std::string_view assetPath) const = 0;
};

/// Reads files below an asset root folder on disk.
class FolderWorldDataSource final : public IWorldDataSource
{
public:
    explicit FolderWorldDataSource(std::filesystem::path root);
    std::string ReadText(std::string_view assetPath) const override;
    /// The file for an asset path; throws std::invalid_argument when the path would leave the root.
    std::filesystem::path Resolve(std::string_view assetPath) const;

private:
    std::filesystem::path root_;
};

/// Reads through the engine's asset store (which refuses paths that leave its root).
class AssetStoreWorldDataSource final : public IWorldDataSource
{
public:
    explicit AssetStoreWorldDataSource(const engine::AssetStore& store) : store_(store) {}
    std::string ReadText(std::string_view assetPath) const override;

private:
    const engine::AssetStore& store_;
};

/// Whether a folder name from the world file is a plain relative path that stays below its parent.
bool IsSafeRelativePath(std::string_view path);

} // namespace QMX::World
