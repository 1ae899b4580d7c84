// The quorblen-backend program: the service on a port of the command line's choosing, until SIGINT or SIGTERM.

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "backend/BackendService.hpp"

namespace backend {

namespace {
std::atomic<bool> stopRequested{false};
}

int RunBackendProgram(int argc, char** argv)
{
    BackendOptions options;
    options.TitleDataPath = DefaultTitleDataPath();
    options.PremiumCatalogDir = DefaultPremiumCatalogDir();
    options.DatabasePath = "quorblen-backend.sqlite";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--port") {
                std::string text = next();
                int port = -1;
                auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
                if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
                    throw std::invalid_argument("takes a port number from 0 to 65535");
                options.Port = port;
            } else if (arg == "--db")
                options.DatabasePath = next();
            else if (arg == "--title-data")
                options.TitleDataPath = next();
            else if (arg == "--ad-placements")
                options.AdPlacementsPath = next();
            else if (arg == "--country") {
                options.Country = next();
                if (options.Country.size() != 2 || !std::isalpha(static_cast<unsigned char>(options.Country[0])) ||
                    !std::isalpha(static_cast<unsigned char>(options.Country[1])))
                    throw std::invalid_argument("takes a two-letter country code");
            } else if (arg == "--host")
                options.Host = next();
            else if (arg == "--log")
                options.LogRequests = true;
            else {
                std::fprintf(stderr, "Unknown argument: %s\n", arg.c_str());
                std::fprintf(stderr, "Usage: quorblen-backend [--port N] [--db FILE] [--title-data FILE] "
                                     "[--country CC] [--host ADDR] [--ad-placements FILE] [--log]\n");
                return 2;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Bad argument %s: %s\n", arg.c_str(), e.what());
            return 2;
        }
    }
    // A bad title-data file is a bad argument: say so before any database file is made.
    if (std::error_code ec; !std::filesystem::is_regular_file(options.TitleDataPath, ec)) {
        std::fprintf(stderr, "Bad argument --title-data: no file at %s\n", options.TitleDataPath.string().c_str());
        return 2;
    }
    if (std::error_code ec;
        !options.AdPlacementsPath.empty() && !std::filesystem::is_regular_file(options.AdPlacementsPath, ec)) {
        std::fprintf(stderr, "Bad argument --ad-placements: no file at %s\n",
                     options.AdPlacementsPath.string().c_str());
        return 2;
    }
    try {
        BackendService service(options);
        service.Start();
        std::printf("%s\n", service.BaseUrl().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, [](int) { stopRequested = true; });
        std::signal(SIGTERM, [](int) { stopRequested = true; });
        while (!stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        service.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorblen-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace backend
