/*
 * Walks the folder list one group at a time: a folder is parsed in one synchronous pass, then the
 * coroutine yields a frame before the next begins.
 */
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

std::size_t DefinitionPreloader::LoadFolder(std::string_view folder)
{
    engine::ParsedDefinitionFiles& parsed = assets_.ParsedDefinitions();
    std::size_t read = 0;
    for (const std::string& path : assets_.List(folder, true, ".json")) {
        try {
            read += parsed.Load(assets_, path);
        } catch (const engine::DefinitionError& error) {
            // Only definition errors are absorbed here; any other exception ends the pass and
            // fails the awaiting task.
            engine::ReportDefinitionError(error);
        }
    }
    return read;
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
    const std::size_t read = LoadFolder(group);
    co_await engine::NextFrame();
    // The clock is read after the yield, so the time includes the wait for the next frame as well
    // as the parsing.
    kLog.Debug("PreloadDef: {Group} took {Ms} ms ({Files} files)", group, clock_.NowMs() - startedMs, read);
}

} // namespace QMX::App
