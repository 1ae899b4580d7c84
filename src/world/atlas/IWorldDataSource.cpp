/*
 * Reads geodata text by asset path, either from a folder or through the engine's asset store. Both
 * sources run the same textual path check before touching storage, and the folder source then
 * checks the resolved file location as well. Failures are reported as exceptions that quote the
 * asset path.
 */
#include "world/atlas/IWorldDataSource.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetStore.hpp"

namespace QMX::World {

// Splits at '/' and refuses empty, "." and ".." parts. The loop condition is <= so that a trailing
// slash is caught: for "a/" the second pass starts at 2, equal to the size, and finds an empty
// part.
bool IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The root is made absolute and canonical once, because Resolve compares it part by part with
// canonical file paths.
FolderWorldDataSource::FolderWorldDataSource(std::filesystem::path root)
    : root_(std::filesystem::weakly_canonical(std::filesystem::absolute(std::move(root))))
{}

std::filesystem::path FolderWorldDataSource::Resolve(std::string_view assetPath) const
{
    if (!IsSafeRelativePath(assetPath))
        throw std::invalid_argument("Asset path \"" + std::string(assetPath) + "\" leaves the asset root");
    auto full = std::filesystem::weakly_canonical(root_ / std::filesystem::path(assetPath));
    // Symbolic links may still point outside; compare the resolved prefix.
    auto rel = full.lexically_relative(root_);
    if (rel.empty() || *rel.begin() == "..")
        throw std::invalid_argument("Asset path \"" + std::string(assetPath) + "\" leaves the asset root");
    return full;
}

std::string FolderWorldDataSource::ReadText(std::string_view assetPath) const
{
    auto file = Resolve(assetPath);
    // Binary mode keeps the bytes as stored, with no line-ending translation on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Asset not found: " + std::string(assetPath));
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::string AssetStoreWorldDataSource::ReadText(std::string_view assetPath) const
{
    if (!IsSafeRelativePath(assetPath))
        throw std::invalid_argument("Asset path \"" + std::string(assetPath) + "\" leaves the asset root");
    return store_.ReadText(assetPath);
}

} // namespace QMX::World
