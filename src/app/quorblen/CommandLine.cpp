/*
 * Turns the program's arguments into a CommandLine or one error message, and works out the default
 * folders for player data and assets. The argc form drops the program's name and hands the rest to
 * the span form, which walks the arguments once, left to right, and stops at the first bad one.
 * Values are checked as they are read, with ParseFrames, ParseLogLevel, IsBackendUrl and the list
 * of test scenes. The `devTools` switch decides both which flags are accepted and which are listed
 * in the help, so the two must be kept in step.
 */
#include "app/quorblen/CommandLine.hpp"

#include <cctype>
#include <charconv>
#include <system_error>
#include <vector>

#include "devtools/testscenes/TestScenes.hpp"
#include "engine/assets/AssetStore.hpp"

#ifndef QMX_DEVTOOLS
#error "QMX_DEVTOOLS (1 or 0) comes from the build's option of that name"
#endif

namespace QMX::App {

namespace {

const std::string kSeeHelp = " Run 'quorblen --help' to see the options.";

bool IsDevToolsFlag(std::string_view arg)
{
    // A new developer-only flag has to be named here as well as in the parser, or a build without
    // the tools would accept it.
    return arg == "--console" || arg == "--debug-panel" || arg == "--test-scene";
}

bool ParseFrames(std::string_view text, std::int64_t& out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and stops at the first character that is no
    // digit, so the test on `ptr` refuses "10x". It does read a minus, hence the check for 0 or
    // more; a number too large for 64 bits comes back as an error.
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && out >= 0;
}

} // namespace

bool DevToolsBuilt()
{
    return QMX_DEVTOOLS != 0;
}

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args, bool devTools)
{
    ParsedCommandLine result;
    CommandLine& o = result.Options;
    // Returns a copy of the result with the message in it. Options then still holds what earlier
    // arguments set, so a caller must look at Ok() first.
    auto fail = [&](std::string message) {
        result.Error = std::move(message) + kSeeHelp;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so a value may hold more of them: "--data-dir=/a=b" gives
            // "/a=b". "--frames=" has an empty value, which is not the same as having none.
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const std::string name(arg);
        // Checked after the split at '=' and before a value is read, so "--test-scene=X" is
        // refused for the missing tools, whatever X is.
        if (!devTools && IsDevToolsFlag(arg))
            return fail("Option '" + name +
                        "' is a developer tool, and this build of the game has none (no console, debug panel or "
                        "test scenes).");
        auto flag = [&](bool& target) {
            // "--headless=no" is refused rather than read as on, and so is "--headless=".
            if (inlineValue) return false;
            target = true;
            return true;
        };
        auto value = [&](std::string_view& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            // Moves the outer loop's index too, through the capture, so the value is not parsed as
            // an argument of its own: with "--frames" at 0 and "10" at 1, the loop goes on at 2.
            out = args[++i];
            return true;
        };

        if (arg == "--headless" || arg == "--console" || arg == "--debug-panel" || arg == "--engine-demo" ||
            arg == "--capture-mode" || arg == "--help" || arg == "-h") {
            // The last branch stands for both --help and -h. A flag added to the condition above
            // but not to this chain would switch on Help.
            bool& target = arg == "--headless"       ? o.Headless
                           : arg == "--console"      ? o.Console
                           : arg == "--debug-panel"  ? o.DebugPanel
                           : arg == "--engine-demo"  ? o.EngineDemo
                           : arg == "--capture-mode" ? o.CaptureMode
                                                     : o.Help;
            if (!flag(target)) return fail("Option '" + name + "' takes no value.");
        } else if (arg == "--frames") {
            std::string_view v;
            if (!value(v)) return fail("Option '--frames' needs a number of frames.");
            std::int64_t frames = 0;
            if (!ParseFrames(v, frames))
                return fail("Option '--frames' takes a whole number of frames (0 or more), not '" + std::string(v) +
                            "'.");
            o.Frames = frames;
        } else if (arg == "--data-dir" || arg == "--assets") {
            std::string_view v;
            if (!value(v) || v.empty()) return fail("Option '" + name + "' needs a folder.");
            (arg == "--data-dir" ? o.DataDir : o.AssetsDir) = std::filesystem::path(v);
        } else if (arg == "--backend") {
            std::string_view v;
            if (!value(v) || !IsBackendUrl(v))
                return fail("Option '--backend' takes the address of a backend, like http://127.0.0.1:8080.");
            o.BackendUrl = std::string(v);
        } else if (arg == "--log-level") {
            std::string_view v;
            if (!value(v)) return fail("Option '--log-level' needs a level.");
            o.LogLevel = ParseLogLevel(v);
            if (!o.LogLevel)
                return fail("Option '--log-level' takes verbose, debug, information, warning, error or fatal, not '" +
                            std::string(v) + "'.");
        } else if (arg == "--test-scene") {
            std::string_view v;
            if (!value(v) || !DevTools::TestScenes::Exists(v)) {
                std::string names;
                for (const std::string& n : DevTools::TestScenes::Names())
                    names += (names.empty() ? "" : ", ") + n;
                return fail("Option '--test-scene' takes the name of a test scene: " + names + ".");
            }
            o.TestScene = std::string(v);
        } else if (arg == "--screenshot") {
            std::string_view v;
            if (!value(v) || v.empty()) return fail("Option '--screenshot' needs a file name.");
            o.Screenshot = std::filesystem::path(v);
        } else if (arg.starts_with("-")) {
            // Stands after the known names, as they start with a dash too. No positional arguments
            // are taken, so whatever is left ends in the error below.
            return fail("Unknown option '" + name + "'.");
        } else {
            return fail("Unexpected argument '" + name + "'.");
        }
    }
    // Parsing goes on after --help, so a bad flag behind it is still an error. A value option
    // given twice keeps its last value.
    return result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string HelpText(bool devTools)
{
    // A std::string and not a bare literal, because two literals cannot be joined with + in the
    // text below.
    const std::string developer =
        devTools ? "  --console          Read developer console commands from standard input (headless runs).\n"
                   "  --debug-panel      Put the developer's debug panel and its button on the HUD.\n"
                 : "";
    const std::string testScene =
        devTools ? "  --test-scene NAME  A developer test scene: ProductListing (instead of the game) or\n"
                   "                     GameSandbox (sample dialogs and account commands over the game).\n"
                 : "";
    return "Usage: quorblen [options]\n"
           "\n"
           "  --headless         Run without a window.\n"
           "  --frames N         Run N frames at a fixed step, then exit (default: run until quit).\n"
           "  --data-dir DIR     Keep player data (save, settings, logs) in DIR\n"
           "                     (default: $XDG_DATA_HOME/quorblen or ~/.local/share/quorblen).\n"
           "  --assets DIR       Read game assets from DIR (default: the assets folder of the game).\n"
           "  --backend URL      Talk to the backend at URL (http://host:port) instead of starting one\n"
           "                     inside the game on a free loopback port.\n"
           "  --screenshot FILE  After the last frame, write what the screen shows to FILE as PNG\n"
           "                     (headless runs draw into memory for it).\n" +
           developer +
           "  --log-level L      Write log lines of level L and above to the terminal: verbose, debug,\n"
           "                     information (the default), warning, error or fatal.\n"
           "  --engine-demo      Show the engine's demo scene instead of the game (engine work).\n" +
           testScene +
           "  --capture-mode     Start the marketing capture mode once the game is ready (filming).\n"
           "  --help             Show this help and exit.\n"
           "\n"
           "Without --headless the game opens a window; where no display can be opened it runs headless.\n";
}

std::optional<engine::LogLevel> ParseLogLevel(std::string_view text)
{
    struct Name
    {
        std::string_view Text;
        engine::LogLevel Level;
    };
    static constexpr Name names[] = {{"verbose", engine::LogLevel::Verbose},
                                     {"debug", engine::LogLevel::Debug},
                                     {"information", engine::LogLevel::Information},
                                     {"warning", engine::LogLevel::Warning},
                                     {"error", engine::LogLevel::Error},
                                     {"fatal", engine::LogLevel::Fatal}};
    std::string lower(text);
    // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Name& name : names)
        if (lower == name.Text) return name.Level;
    return std::nullopt;
}

bool IsBackendUrl(std::string_view url)
{
    constexpr std::string_view scheme = "http://";
    if (!url.starts_with(scheme)) return false;
    std::string_view rest = url.substr(scheme.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    const std::string_view host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = rest.substr(colon + 1);
    int n = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    return ec == std::errc{} && ptr == port.data() + port.size() && n >= 1 && n <= 65535;
}

std::optional<std::filesystem::path> DefaultDataDir(const char* xdgDataHome, const char* home)
{
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "quorblen";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "quorblen";
    return std::nullopt;
}

std::filesystem::path DefaultAssetsDir(const std::filesystem::path& sourceDir)
{
    std::error_code ec;
    std::filesystem::path root = engine::AssetStore::FindDefaultRoot();
    // With `ec` passed, a path that cannot be examined counts as no folder instead of throwing.
    // With an empty `sourceDir` the engine's root is returned as it is, so the result may be a
    // folder that does not exist.
    if (!std::filesystem::is_directory(root, ec) && !sourceDir.empty()) root = sourceDir / "assets";
    return root;
}

} // namespace QMX::App
