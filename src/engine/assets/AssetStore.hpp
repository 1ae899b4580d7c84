#pragma once

/// Read-only access to the files under the asset root, by relative path and by folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ParsedDefinitionFiles;

/// A path that leaves the asset root, a missing file or an unreadable one.
class AssetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Every relative path is checked to stay inside the root: absolute paths, ".." parts, backslashes and
/// symbolic links that lead outside are refused with an AssetError. Paths use "/" between parts.
class AssetStore
{
public:
    explicit AssetStore(std::filesystem::path root);

    /// The asset root to use: the flag value when given, else $QMX_ASSETS, else the nearest "assets" folder
    /// beside the program or above it, else "assets" in the working folder.
    static std::filesystem::path FindDefaultRoot(std::string_view flagValue = {});

    const std::filesystem::path& Root() const { return root_; }

    /// The absolute path of a relative asset path; throws AssetError when it would leave the root.
    std::filesystem::path Resolve(std::string_view relativePath) const;
    /// Whether a file or folder exists there (throws AssetError for a path that leaves the root).
    bool Exists(std::string_view relativePath) const;
    std::string ReadText(std::string_view relativePath) const;
    std::vector<uint8_t> ReadBytes(std::string_view relativePath) const;
    /// Files under a folder ("" = the root) as relative paths from the root, sorted; optionally only those
    /// whose name ends with `extension` (".json" or "json"). A missing folder lists nothing.
    std::vector<std::string> List(std::string_view folder, bool recursive = true,
                                  std::string_view extension = {}) const;

    /// The definition files parsed ahead of use from this store, shared by its copies.
    ParsedDefinitionFiles& ParsedDefinitions() const { return *parsed_; }

private:
    struct CheckedFolders;
    bool FolderIsInside(const std::filesystem::path& folder) const;

    std::filesystem::path root_;          // as given, made absolute
    std::filesystem::path canonicalRoot_; // symbolic links resolved, for the containment check
    // Folders already seen to resolve inside the root: a read then checks only its file for a link.
    std::shared_ptr<CheckedFolders> checked_;
    std::shared_ptr<ParsedDefinitionFiles> parsed_;
};

} // namespace engine
