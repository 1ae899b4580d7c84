/*
 * Starts the built game as a child process and judges it from outside: by its exit code, the text
 * it prints and the files it leaves in its data folder. A test fills a ProgramOptions, RunProgram
 * blocks until the child has ended, and the ProgramRun it returns is checked. Tests that need a
 * data folder make their own TempDir, so no game state passes from one test to another. A run ends
 * after a number of frames, on a quit from standard input, or on a signal sent once an awaited
 * line is printed. Exit code 0 means a normal end, 2 refused arguments or folders, and 1 a
 * screenshot that cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRunner.hpp"
#include "engine/render/Texture.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// text search in the caller, not as an exception.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(QuorblenProgram, HeadlessRunOfNFramesExitsZero)
{
    TempDir data;
    // The path goes into the list of strings through its implicit conversion to the native string
    // type, which is std::string on POSIX systems.
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "30", "--data-dir", data.Path()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after 30 frames"), std::string::npos) << run.output;
    // Read only after RunProgram has returned, when the child can no longer be writing to it.
    const std::string log = ReadFile(data.Path() / "logs" / "quorblen.log");
    EXPECT_NE(log.find("Stopped after 30 frames"), std::string::npos) << "the log file is in the data folder";
}

TEST(QuorblenProgram, BadFlagsExitTwoWithAMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        // Matched as a substring of the output, which is why some of these begin in the middle of
        // a quoted option name.
        const char* message;
    } const cases[] = {
        {{"--bogus"}, "Unknown option '--bogus'"},
        {{"--headless", "--frames", "many"}, "--frames' takes a whole number"},
        {{"--headless", "--frames"}, "--frames' needs a number"},
        {{"--headless", "--frames", "1", "--assets", "/nonexistent/assets"}, "/nonexistent/assets' does not exist"},
    };
    for (const auto& c : cases) {
        TempDir data;
        std::vector<std::string> args{"--data-dir", data.Path().string()};
        // The case's own arguments go last. In the third case the command line becomes "--data-dir
        // <folder> --headless --frames", and "--frames" lacks its number only because nothing
        // follows it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunProgram(kProgram, {.args = args});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(QuorblenProgram, OneGameAtATimeOnADataFolderAndAnEndedOneLetsGo)
{
    TempDir data;
    const std::string dir = data.Path().string();
    // RunProgram blocks until its child ends, so the game that holds the folder runs on a thread
    // of its own. The future is declared after the TempDir and is therefore destroyed first; its
    // destructor waits for the run, so the folder outlives the game even when an assertion leaves
    // the test early.
    std::future<apptest::ProgramRun> first = std::async(std::launch::async, [&] {
        return RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", dir},
                                     .keepInputOpen = true,
                                     .deadline = std::chrono::seconds(60)});
    });
    // The running game notes its process id in the lock file once it holds the lock.
    pid_t holder = 0;
    // Polls about once a millisecond for up to 20000 tries. While the file is missing or still
    // empty the extraction fails and holder stays 0, which keeps the loop going.
    for (int i = 0; i < 20000 && holder <= 0; ++i) {
        std::ifstream(data.Path() / "quorblen.lock") >> holder;
        if (holder <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Has to stop the test here, because kill() with a process id of 0 would signal the test's own
    // process group.
    ASSERT_GT(holder, 0);

    const auto second = RunProgram(kProgram, {.args = {"--headless", "--frames", "30", "--data-dir", dir}});
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find("quorblen: the data folder '" + dir + "' is in use by another game (process " +
                                 std::to_string(holder) + "); close it first, or pass another --data-dir"),
              std::string::npos)
        << second.output;

    // A game that ends however it ends lets go: killed, then stopped after its frames.
    ::kill(holder, SIGKILL);
    // get() waits until the killed process has been collected, so the next game cannot meet one
    // that is still ending. Not having timed out shows that the kill ended it, not the 60 second
    // deadline.
    EXPECT_FALSE(first.get().timedOut);
    // Each label names what came before the run: the first pass follows the kill, the second
    // follows the first pass's own clean exit.
    for (const char* run : {"after a kill", "after a clean exit"}) {
        const auto next = RunProgram(kProgram, {.args = {"--headless", "--frames", "30", "--data-dir", dir}});
        EXPECT_EQ(next.exitCode, 0) << run << ": " << next.output;
    }
}

TEST(QuorblenProgram, TheEmbeddedBackendsDamagedDatabaseIsReportedInTheLog)
{
    TempDir data;
    // The temporary stream is destroyed at the semicolon, so the bytes are on file before the game
    // opens it.
    std::ofstream(data.Path() / "quorblen-backend.sqlite") << "these are not the bytes of a database";
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "30", "--data-dir", data.Path()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string file = (data.Path() / "quorblen-backend.sqlite").string();
    const std::string log = ReadFile(data.Path() / "logs" / "quorblen.log");
    EXPECT_NE(log.find("[WRN] App: Backend: The database " + file + " is damaged (file is not a database); kept as " +
                       file + ".corrupt and started afresh"),
              std::string::npos)
        << log;
    // The damaged file must survive under its new name, since the warning promises that it was
    // kept.
    EXPECT_TRUE(std::filesystem::exists(file + ".corrupt"));
}

TEST(QuorblenProgram, HelpListsTheFlags)
{
    const auto run = RunProgram(kProgram, {.args = {"--help"}});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--data-dir", "--assets", "--screenshot", "--console"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

TEST(QuorblenProgram, DefaultDataDirFollowsXdg)
{
    TempDir xdg;
    // No --data-dir is given, so the folder has to come from the environment. Pointing the
    // variable at a temporary folder also keeps the run out of the user's real game data.
    const auto run = RunProgram(
        kProgram, {.args = {"--headless", "--frames", "1"}, .env = {{"XDG_DATA_HOME", xdg.Path().string()}}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(xdg.Path() / "quorblen" / "logs" / "quorblen.log"));
}

TEST(QuorblenProgram, WithoutHomeOrDataDirItSaysSo)
{
    // Both variables are removed, because either one inherited from the test's own environment
    // could still supply a folder.
    const auto run =
        RunProgram(kProgram, {.args = {"--headless", "--frames", "1"}, .unsetEnv = {"HOME", "XDG_DATA_HOME"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, TalksToItsOwnBackendOverHttp)
{
    // By default the game starts its backend on a free loopback port and makes the start-up call to it; an
    // open-ended run is stopped once the answer is in.
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--data-dir", data.Path()},
                                           .keepInputOpen = true,
                                           .signalWhen = "Startup data - player from"});
    // The run has no frame limit and ends by the default SIGTERM. Exit code 0 means the game
    // handled it; a process killed by the signal would give -1.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Started the game's backend at http://127.0.0.1:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Startup data - player from"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "quorblen-backend.sqlite"));

    // An address nobody answers at: the game keeps running and exits cleanly.
    const auto away =
        RunProgram(kProgram, {.args = {"--headless", "--data-dir", data.Path(), "--backend", "http://127.0.0.1:1"},
                              .keepInputOpen = true,
                              .signalWhen = "Failed to get startup data"});
    EXPECT_EQ(away.exitCode, 0) << away.output;
    EXPECT_NE(away.output.find("Failed to get startup data"), std::string::npos) << away.output;
}

TEST(QuorblenProgram, WithoutHeadlessItOpensAWindow)
{
    // The tests' dummy video driver gives a real window with SDL's software renderer.
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--frames", "2", "--data-dir", data.Path()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Drawing with the software renderer"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, NoDisplayFallsBackToHeadless)
{
    TempDir data;
    // This replaces the driver name the test process itself runs with, so opening a window fails
    // while the rest of the start-up is unchanged.
    const auto run = RunProgram(kProgram, {.args = {"--frames", "2", "--data-dir", data.Path()},
                                           .env = {{"SDL_VIDEODRIVER", "no-such-driver"}}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("running headless"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, ScreenshotAfterNFramesShowsTheScene)
{
    for (bool headless : {true, false}) {
        TempDir data;
        const auto png = data.Path() / "frame.png";
        std::vector<std::string> args{"--frames",     "3",         "--data-dir", data.Path().string(),
                                      "--screenshot", png.string()};
        if (headless) args.insert(args.begin(), "--headless");
        const auto run = RunProgram(kProgram, {.args = args});
        // An assertion, not an expectation: without a successful run there may be no picture for
        // the next lines to load.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto frame = engine::Texture::Load(png);
        ASSERT_GT(frame->Width(), 100);
        // The frame shows the scene, not a blank: several distinct colours.
        std::set<std::uint32_t> colours;
        const auto& px = frame->Pixels();
        // The step is a multiple of four bytes, so i always lands on the first byte of a pixel,
        // and every 97th pixel is sampled. Three bytes are packed into one number, for example
        // 0x11, 0x22 and 0x33 into 0x112233; the fourth is left out, so it cannot make equal
        // colours look different.
        for (std::size_t i = 0; i < px.size(); i += 4 * 97)
            colours.insert(std::uint32_t(px[i]) << 16 | std::uint32_t(px[i + 1]) << 8 | px[i + 2]);
        EXPECT_GE(colours.size(), 5u) << (headless ? "headless" : "windowed");
    }
    TempDir data;
    // The arguments themselves are valid here and the failure comes from writing the picture,
    // hence exit code 1 and not the 2 of a refused command line.
    const auto bad = RunProgram(kProgram, {.args = {"--headless", "--frames", "1", "--data-dir", data.Path().string(),
                                                    "--screenshot", "/nonexistent/dir/frame.png"}});
    EXPECT_EQ(bad.exitCode, 1) << "a file that cannot be written is an error, not a crash\n" << bad.output;
    EXPECT_NE(bad.output.find("/nonexistent/dir/frame.png"), std::string::npos) << bad.output;
}

TEST(QuorblenProgram, AnOpenEndedRunStopsCleanlyOnSigterm)
{
    TempDir data;
    // The backend line comes after the stop handlers are in place.
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--data-dir", data.Path()},
                                           .keepInputOpen = true,
                                           .signalWhen = "Started the game's backend at"});
    // SIGTERM's default action would end the process without an exit code, giving -1. Code 0
    // together with the "Stopped after" line shows that the loop was left in the normal way.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, ConsoleCommandsFromStandardInput)
{
    TempDir data;
    // The unknown command stands between two known ones, so the run also shows that it does not
    // end the game or keep the later quit from being heard.
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path()},
                                           .input = "help\nno-such-command\nquit\n"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("quit - Ends the game"), std::string::npos) << "help lists the commands\n" << run.output;
    EXPECT_NE(run.output.find("no-such-command"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stopped after"), std::string::npos) << "quit ends the open-ended run\n" << run.output;
}

TEST(QuorblenProgram, AQuitPipedAfterAFullConsoleQueueStillEndsTheGame)
{
    // More lines than the console queue holds arrive at once; none is dropped, so the final quit is heard.
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path()},
                                           .input = std::string(2500, '\n') + "quit\n"});
    // There is no frame limit, so a lost quit would leave the game running until the deadline and
    // show up here.
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, AFolderThatCannotBeUsedIsRefusedNamingIt)
{
    // Each a clear message that names the path and the usage exit code, never an abort or an error deep inside.
    TempDir data;
    // A single name of 300 characters is longer than the 255 bytes that common Linux file systems
    // allow.
    const std::string longName = (data.Path() / std::string(300, 'a')).string();
    std::ofstream(data.Path() / "file") << "x";
    std::string climbing;
    // Adds one "../" for each folder between the root and the working directory. From
    // /home/build/app that gives three, and the two added below climb further than the root, where
    // ".." stays at the root; the path thus means /qmx-never-created.
    for (const auto& part : std::filesystem::current_path())
        if (part != "/") climbing += "../";
    climbing += "../../qmx-never-created";
    struct Case
    {
        const char* flag;
        std::string path;
    } const cases[] = {
        {"--data-dir", longName},
        {"--assets", longName},
        {"--data-dir", climbing},
        {"--assets", climbing},
        {"--data-dir", "/../../qmx-never-created"},
        {"--data-dir", (data.Path() / "file" / "sub").string()}, // under a file
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--headless", "--frames", "1"};
        // An --assets case gets a usable data folder, so that the assets path is the only thing
        // left to refuse. The --data-dir cases must not get one, as the flag would then be given
        // twice.
        if (std::string(c.flag) == "--assets") args.insert(args.end(), {"--data-dir", data.Path().string()});
        args.insert(args.end(), {c.flag, c.path});
        const auto run = RunProgram(kProgram, {.args = args});
        EXPECT_EQ(run.exitCode, 2) << c.flag << " " << c.path << "\n" << run.output;
        EXPECT_NE(run.output.find(c.path), std::string::npos) << c.flag << "\n" << run.output;
        // The database library's name in the output would mean that the bad path got as far as
        // opening the database.
        EXPECT_EQ(run.output.find("SQLite"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists("/qmx-never-created")) << "refused before anything is made";
}

TEST(QuorblenProgram, AnUnwritableDataFolderIsRefusedNamingIt)
{
    // A folder this user cannot write to: a read-only one, or (for root, who writes anywhere on disk) one in
    // sysfs.
    TempDir data;
    const auto readOnly = data.Path() / "read-only";
    std::filesystem::create_directory(readOnly);
    // Read and execute without write: the folder can be entered and listed, but an ordinary user
    // cannot create files in it.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Tries a real write instead of reading the permission bits, because root is not held back by
    // them. The error_code overload keeps a failed removal of the probe from throwing.
    auto writable = [](const std::filesystem::path& folder) {
        std::ofstream probe(folder / "probe");
        const bool ok = probe.good();
        probe.close();
        std::error_code ec;
        std::filesystem::remove(folder / "probe", ec);
        return ok;
    };
    std::optional<std::filesystem::path> folder;
    // The first candidate that refuses the write wins. An ordinary user gets the read-only folder;
    // root can write there and moves on to the one in sysfs.
    for (const std::filesystem::path& candidate : {readOnly, std::filesystem::path("/sys/kernel")})
        if (std::filesystem::is_directory(candidate) && !writable(candidate)) {
            folder = candidate;
            break;
        }
    if (!folder) GTEST_SKIP() << "no folder here refuses this user's writes";
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "1", "--data-dir", folder->string()}});
    // Deleting entries needs write permission on their folder, so it is given back before the
    // TempDir is removed.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("'" + folder->string() + "'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("SQLite"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, AFifoInPlaceOfTheSettingsFileDoesNotHoldUpStartUp)
{
    TempDir data;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A start-up that waited for that would run into the deadline.
    ASSERT_EQ(::mkfifo((data.Path() / "settings.json").c_str(), 0600), 0);
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "1", "--data-dir", data.Path()},
                                           .deadline = std::chrono::milliseconds(10000)});
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The game must have put an ordinary file where the FIFO was.
    EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() / "settings.json"));
}

namespace {

/// The seconds of the day a log line was written at ("HH:MM:SS.mmm [...] ...").
std::optional<double> LineTime(const std::string& line)
{
    int h = 0, m = 0, s = 0, ms = 0;
    // All four numbers must be read; a line that does not begin with a time gives none.
    if (std::sscanf(line.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return std::nullopt;
    // "01:02:03.250" gives 3600 + 120 + 3 + 0.25 = 3723.25. The last field is read as a whole
    // number of milliseconds, so it needs its three digits.
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

/// The first output line that holds `text`, or none.
std::optional<std::string> LineWith(const std::string& output, const std::string& text)
{
    const std::size_t at = output.find(text);
    if (at == std::string::npos) return std::nullopt;
    // Looks for the line breaks on either side of the match; without one, the line reaches to the
    // start or end of the output. In "ab\ncd\nef" the text "d" is at 4 and the breaks at 2 and 5,
    // so two characters from 3 are returned: "cd".
    const std::size_t start = output.rfind('\n', at);
    const std::size_t end = output.find('\n', at);
    return output.substr(start == std::string::npos ? 0 : start + 1, (end == std::string::npos ? output.size() : end) -
                                                                         (start == std::string::npos ? 0 : start + 1));
}

} // namespace

// The player's "30 fps" paces the real loop: a run left alone for a few seconds after loading counts about 30
// frames a second between the loading's end and its stop, where 60 came before the setting was honoured.
TEST(QuorblenProgram, TheThirtyFramesSettingPacesTheRealLoop)
{
    TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2},"smoothness":{"type":"int","value":1},)"
        << R"("video_autoassign_done":{"type":"int","value":1}},"version":1})";
    ProgramOptions options;
    options.args = {"--headless", "--console", "--data-dir", data.Path().string()};
    options.input = "quit\n";
    options.inputWhen = "Loading complete @ ";
    // Leaves a stretch of undisturbed frames to measure: about 120 at 30 frames a second, against
    // 240 at 60.
    options.inputDelay = std::chrono::seconds(4);
    options.deadline = std::chrono::seconds(180);
    const auto run = RunProgram(kProgram, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Adjusting FPS to 30"), std::string::npos) << run.output;
    const auto loaded = LineWith(run.output, "Loading complete @ ");
    const auto stopped = LineWith(run.output, "Stopped after ");
    ASSERT_TRUE(loaded && stopped) << run.output;
    long long loadedFrame = 0, stoppedFrame = 0;
    // The loading line carries its frame number after "F#". Subtracting it from the count in the
    // stop line leaves out the frames spent on loading.
    ASSERT_EQ(std::sscanf(loaded->substr(loaded->find("F#")).c_str(), "F#%lld", &loadedFrame), 1) << *loaded;
    ASSERT_EQ(
        std::sscanf(stopped->substr(stopped->find("Stopped after ")).c_str(), "Stopped after %lld", &stoppedFrame), 1)
        << *stopped;
    const auto from = LineTime(*loaded), to = LineTime(*stopped);
    ASSERT_TRUE(from && to);
    double seconds = *to - *from;
    // The log gives only the time of day. Loaded at 23:59:58 and stopped at 00:00:02 gives 2 -
    // 86398 = -86396, and adding a day's 86400 seconds makes it 4.
    if (seconds < 0) seconds += 24 * 3600; // past midnight
    const double frames = static_cast<double>(stoppedFrame - loadedFrame);
    EXPECT_GE(seconds, 4.0);
    // Half of what four seconds at 30 should bring, so a slow machine passes but a stalled loop
    // does not. The upper limit below is the one that tells 30 from 60.
    EXPECT_GE(frames, 60) << "the game ran on";
    // Frames that fell behind (the loading's last) are caught up, so a few more than 30 a second may come;
    // without the setting they come at 60.
    EXPECT_LE(frames / seconds, 36) << frames << " frames in " << seconds << " s";
}
