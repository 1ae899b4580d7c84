#include "app/game/DefinitionPreload.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Definitions"};

} // namespace

std::size_t DefinitionCache::LoadFolder(std::string_view folder)
{
    std::size_t read = 0;
    for (const std::string& path : assets_.List(folder, true, ".json")) {
        if (files_.contains(path)) continue;
        try {
            files_.emplace(path, engine::ParseDefinitionFile(assets_, path));
            ++read;
        } catch (const engine::DefinitionError& error) {
            engine::ReportDefinitionError(error);
        } catch (const engine::AssetError& error) {
            kLog.Warning(error, "Skipped the definition file {Path}", path);
        }
    }
    folders_.emplace(std::string(folder), true);
    return read;
}

const nlohmann::json* DefinitionCache::Find(std::string_view path) const
{
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

engine::Task<> DefinitionPreloader::PreLoadDefinitions()
{
    kLog.Debug("Scheduling def preload at frame {0}", frames_.FrameCount());
    for (const char* folder : Folders) {
        engine::Task<> group = LoadDefinitionGroup(folder);
        co_await group;
    }
}

engine::Task<> DefinitionPreloader::LoadDefinitionGroup(std::string group)
{
    const int64_t startedMs = clock_.NowMs();
    const std::size_t read = cache_.LoadFolder(group);
    co_await engine::NextFrame();
    kLog.Debug("PreloadDef: {Group} took {Ms} ms ({Files} files)", group, clock_.NowMs() - startedMs, read);
}

} // namespace QMX::App
