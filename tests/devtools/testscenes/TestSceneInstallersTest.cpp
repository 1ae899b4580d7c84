/*
 * Runs the test-scene installers on containers without the services they need and checks that the
 * resolve error names the first missing one. It also covers the save folder that the persistence
 * installer creates and its refusal to run without a data folder.
 */
#include "devtools/testscenes/MapTestScene.hpp"
#include "devtools/testscenes/PersistenceTestScene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "support/TestFolder.hpp"

using QMX::DevTools::MapTestSceneInstaller;
using QMX::DevTools::TestInstaller;

// Over a container that lacks the project's services, each test scene's installer stops the start naming the
// first one it needs.
TEST(TestSceneInstallers, AMissingRequiredServiceStopsTheStartNamingIt)
{
    qmxtest::TestFolder folder;
    engine::SignalBus bus;
    struct Case
    {
        const char* Scene;
        std::function<void(engine::Container&)> Install;
        const char* Missing;
    };
    const Case cases[] = {
        {"map", [](engine::Container& c) { MapTestSceneInstaller::Install(c); }, "SignalBus"},
        {"persistence",
         [&](engine::Container& c) {
             // With the bus bound, the start gets past the dependency that stops the map case and
             // fails at the next one, the persistence configuration.
             c.BindInstance<engine::SignalBus>(bus);
             c.Install(TestInstaller{.DataDir = folder.Path()});
         },
         "IPersistenceConfig"},
    };
    for (const Case& test : cases) {
        engine::Container container;
        try {
            test.Install(container);
            // Resolving may fail in Install or only here, so both calls sit inside the try block.
            container.Initialize();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << test.Scene << ": started without " << test.Missing;
        } catch (const engine::ResolveException& e) {
            EXPECT_NE(std::string(e.what()).find(test.Missing), std::string::npos) << test.Scene << ": " << e.what();
        }
    }
    // The persistence scene's save folder is its own, below the data folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / TestInstaller::SaveFolderName));
    engine::Container container;
    // A default TestInstaller has an empty data folder. That is rejected during Install itself,
    // before anything is resolved.
    EXPECT_THROW(container.Install(TestInstaller{}), std::invalid_argument) << "no data folder, no save store";
}
