/*
 * Loads the world's atlas and writes its region borders out as encoded meshes. BakeBorders builds
 * one mesh per region and gathers the borders on the way, since the inland mesh comes last and is
 * built from all of them together. Each result passes through the same write helper, and an
 * exception ends the run with the files finished so far left in place.
 */
#include "worldgen/BorderBaker.hpp"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/atlas/Atlas.hpp"
#include "world/borders/BorderBand.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::Worldgen {
namespace fs = std::filesystem;
namespace {

void WriteAtomically(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    const fs::path temporary = file.string() + ".tmp";
    {
        // Truncation drops whatever an interrupted run left under the temporary name.
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    // Until this rename the target keeps its former content, so a failed write does not touch it.
    fs::rename(temporary, file);
}

std::string FileName(const std::string& resourcePath)
{
    return fs::path(resourcePath).filename().string() + World::BorderBand::FileExtension;
}

} // namespace

int BakeBorders(const fs::path& worldDataDir, const fs::path& out)
{
    // The source takes the parent folder: for "a/WorldData" it is rooted at "a".
    World::FolderWorldDataSource source(worldDataDir.parent_path());
    World::Atlas atlas(source);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    fs::create_directories(out);
    std::vector<Core::GeometryView> borders;
    for (const World::IRegionInformation* info : atlas.Regions()) {
        borders.push_back(info->Border());
        const engine::Mesh mesh = World::BorderBand::Build(info->Border());
        WriteAtomically(out / FileName(World::BorderBand::ResourcePath(info->RegionId())),
                        World::BorderBand::Encode(mesh));
    }
    WriteAtomically(out / FileName(World::BorderBand::InlandResourcePath),
                    World::BorderBand::Encode(World::BorderBand::BuildInland(borders)));
    return static_cast<int>(atlas.Regions().size());
}

} // namespace QMX::Worldgen
