/*
 * Turns relative asset paths into absolute ones under one root, and reads or lists the files
 * there. Resolve is the gate: Exists, ReadBytes and List call it first, and ReadText goes through
 * ReadBytes. It tests the text of the path, then where symbolic links really lead, compared with
 * the canonical root. Folders that passed are remembered behind a mutex in a block that copies of
 * the store share, so later reads in such a folder look only at the file itself.
 */
#include "engine/assets/AssetStore.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include <unistd.h>

#include "engine/assets/Definitions.hpp"

namespace engine {

namespace {

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue; // trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// Looks only at the text, before the file system is touched. An empty path passes and stands for
// the root.
void CheckRelative(std::string_view rel)
{
    auto fail = [&](std::string_view why) {
        throw AssetError("Asset path \"" + std::string(rel) + "\" is refused: " + std::string(why));
    };
    if (!rel.empty() && rel.front() == '/') fail("absolute paths are not allowed");
    if (rel.find('\\') != std::string_view::npos) fail("use '/' between parts");
    if (rel.find('\0') != std::string_view::npos) fail("it contains a NUL character");
    size_t start = 0;
    // Using <= lets the last part be tested too. For "a/.." the parts are "a" (0 to 1) and ".." (2
    // to 4), then start is 5 and the loop ends. Only a whole part of ".." is refused; "a..b"
    // passes.
    while (start <= rel.size()) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        if (rel.substr(start, end - start) == "..") fail("'..' would leave the asset root");
        start = end + 1;
    }
}

std::filesystem::path ExecutableFolder()
{
    // Relies on Linux's /proc. If the link cannot be read, the empty result makes FindDefaultRoot
    // skip its climb.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Gives "/" between parts, the form CheckRelative accepts, so a listed path can be passed back to
// ReadText.
std::string Normalise(const std::filesystem::path& p)
{
    return p.generic_string();
}

} // namespace

// Holds only folders that passed, keyed by their path before links are resolved. Entries are never
// removed.
struct AssetStore::CheckedFolders
{
    std::mutex Mutex;
    std::unordered_set<std::string> Inside;
};

AssetStore::AssetStore(std::filesystem::path root)
    : checked_(std::make_shared<CheckedFolders>()), parsed_(std::make_shared<ParsedDefinitionFiles>())
{
    std::error_code ec;
    root_ = std::filesystem::absolute(root, ec).lexically_normal();
    if (ec) root_ = root.lexically_normal();
    // The weak form accepts a path whose last parts do not exist, so a store can be built before
    // its root folder is there.
    canonicalRoot_ = std::filesystem::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
}

std::filesystem::path AssetStore::FindDefaultRoot(std::string_view flagValue)
{
    if (!flagValue.empty()) return std::filesystem::path(flagValue);
    if (const char* env = std::getenv("QMX_ASSETS"); env && *env) return std::filesystem::path(env);
    std::error_code ec;
    // For /opt/game/bin/app this tries /opt/game/bin/assets, /opt/game/assets, /opt/assets and
    // /assets.
    for (auto dir = ExecutableFolder(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
        // The parent of the root path is the root path itself, so without this the climb would
        // never end.
        if (dir == dir.root_path()) break;
    }
    return std::filesystem::current_path(ec) / "assets";
}

bool AssetStore::FolderIsInside(const std::filesystem::path& folder) const
{
    const std::string key = folder.native();
    {
        std::lock_guard lock(checked_->Mutex);
        if (checked_->Inside.contains(key)) return true;
    }
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(folder, ec);
    // A refusal is not remembered, so the folder is examined afresh next time.
    if (ec || !IsInside(real, canonicalRoot_)) return false;
    // Only folders that exist: one made later with a link in it is checked when it is first read.
    if (std::filesystem::is_directory(folder, ec)) {
        std::lock_guard lock(checked_->Mutex);
        checked_->Inside.insert(key);
    }
    return true;
}

std::filesystem::path AssetStore::Resolve(std::string_view relativePath) const
{
    CheckRelative(relativePath);
    const std::filesystem::path full = (root_ / std::filesystem::path(relativePath)).lexically_normal();
    std::error_code ec;
    const auto refuse = [&] {
        return AssetError("Asset path \"" + std::string(relativePath) +
                          "\" is refused: it leads outside the asset root through a symbolic link");
    };
    // The folder once per store, then only whether the file itself is a link: resolving every part of every
    // path on each read was a noticeable share of the start-up.
    const bool folderChecked = full != root_ && FolderIsInside(full.parent_path());
    // Looks at the entry itself without following it. A missing file is not a link, so its path
    // still resolves and the caller finds out that it is missing.
    const auto status = std::filesystem::symlink_status(full, ec);
    // A folder that failed its check is not refused yet: the whole path is resolved here, and this
    // result decides.
    if (!folderChecked || std::filesystem::is_symlink(status)) {
        const auto real = std::filesystem::weakly_canonical(full, ec);
        if (ec)
            throw AssetError("Asset path \"" + std::string(relativePath) + "\" cannot be resolved: " + ec.message());
        if (!IsInside(real, canonicalRoot_)) throw refuse();
    }
    return full;
}

bool AssetStore::Exists(std::string_view relativePath) const
{
    std::error_code ec;
    return std::filesystem::exists(Resolve(relativePath), ec);
}

std::string AssetStore::ReadText(std::string_view relativePath) const
{
    const auto bytes = ReadBytes(relativePath);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> AssetStore::ReadBytes(std::string_view relativePath) const
{
    const auto path = Resolve(relativePath);
    std::error_code ec;
    // Follows links, so a link that stays inside the root is readable, while a folder is reported
    // as not found.
    if (!std::filesystem::is_regular_file(path, ec))
        throw AssetError("Asset \"" + std::string(relativePath) + "\" was not found under " + root_.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("Asset \"" + std::string(relativePath) + "\" could not be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AssetError("Asset \"" + std::string(relativePath) + "\" could not be read");
    return bytes;
}

std::vector<std::string> AssetStore::List(std::string_view folder, bool recursive, std::string_view extension) const
{
    const auto base = Resolve(folder);
    std::string ext(extension);
    // "json" becomes ".json", so that "Wood.json" matches but "Woodjson" does not. The comparison
    // is case-sensitive.
    if (!ext.empty() && ext.front() != '.') ext.insert(0, 1, '.');

    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) return out;
    auto consider = [&](const std::filesystem::directory_entry& entry) {
        std::error_code e;
        if (!entry.is_regular_file(e)) return;
        const std::string name = entry.path().filename().string();
        if (!ext.empty() && (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0))
            return;
        // A link inside the folder that leads out of the root is not an asset.
        const auto real = std::filesystem::weakly_canonical(entry.path(), e);
        if (e || !IsInside(real, canonicalRoot_)) return;
        // Relative to the root rather than to the listed folder, and under the link's own name
        // rather than its target's.
        out.push_back(Normalise(entry.path().lexically_relative(root_)));
    };
    if (recursive) {
        for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            consider(*it);
    } else {
        for (auto it = std::filesystem::directory_iterator(base, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            consider(*it);
    }
    // Directory order is unspecified. Sorting makes it repeatable, and LoadDefinitions depends on
    // that to decide which of two equal ids is kept.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
