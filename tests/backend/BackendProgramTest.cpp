#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace backend::test {

namespace {

const std::string Program = std::string(QMX_BINARY_DIR) + "/bin/quorblen-backend";

/// Runs the program with arguments; answers its first output line and its pid (the program keeps running).
std::pair<std::string, pid_t> Launch(std::vector<std::string> args)
{
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(Program.c_str())};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(Program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(out[0]);
    return {line, pid};
}

int Finish(pid_t pid, bool terminate)
{
    if (terminate) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(BackendProgram, ServesOnTheAddressItPrintsAndStopsOnTerm)
{
    auto db = std::filesystem::temp_directory_path() / ("qmx-program-" + std::to_string(::getpid()) + ".sqlite");
    auto [url, pid] = Launch({"--port", "0", "--db", db.string(), "--country", "DE"});
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    httplib::Client client(url);
    auto res = client.Get("/api/startup");
    ASSERT_TRUE(res);
    EXPECT_EQ(nlohmann::json::parse(res->body)["country"], "DE");
    EXPECT_EQ(Finish(pid, true), 0);
    std::filesystem::remove(db);
    std::filesystem::remove(db.string() + "-wal");
    std::filesystem::remove(db.string() + "-shm");
}

TEST(BackendProgram, BadArgumentsEndWithAClearError)
{
    for (std::vector<std::string> args : {std::vector<std::string>{"--port", "abc"},
                                          {"--port", "70000"},
                                          {"--nonsense"},
                                          {"--db"},
                                          {"--title-data", "/nonexistent.json"}}) {
        auto [line, pid] = Launch(args);
        EXPECT_NE(Finish(pid, false), 0) << args[0];
    }
    // Refused arguments leave no database file behind in the working folder.
    EXPECT_FALSE(std::filesystem::exists("quorblen-backend.sqlite"));
}

TEST(BackendProgram, ADatabaseThatCannotBeOpenedIsNamed)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qmx-program-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::string& db : {std::string("/nonexistent/folder/players.sqlite"), folder.string()}) {
        const std::string command = Program + " --port 0 --db '" + db + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int status = ::pclose(pipe);
        EXPECT_NE(WEXITSTATUS(status), 0) << db;
        EXPECT_NE(output.find("quorblen-backend: cannot open the database " + db + ": "), std::string::npos) << output;
    }
    std::filesystem::remove_all(folder);
}

} // namespace backend::test
