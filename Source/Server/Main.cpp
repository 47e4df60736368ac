// kalscores: the highscore server of Kalmirov. Takes the game's uploaded replays, drives each again
// in its own headless game and keeps the verdict; takes the old insert requests as unverified runs;
// keeps everything in SQLite or PostgreSQL and shows the leaderboard.
//
//   kalscores --port P --db FILE|URL [--host H] [--game PROGRAM] [--game-data DIR] [--verifiers N]
//             [--verify-memory-mb M]
// --db names a SQLite file, or a PostgreSQL database by its URL (postgresql://user:password@host:port/db
// or postgres://…; the PG* environment variables fill in what it leaves out, PGPASSWORD the password);
// --game names the game that verifies (default: kalmirov beside kalscores), --game-data its data set;
// --verifiers how many runs are driven at once (default: one per core; 0 keeps uploads waiting).
#include "GameDriver.h"
#include "RunVerifier.h"
#include "ScoreServer.h"
#include "uOptions.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

httplib::Server* RunningServer = nullptr;

void Stop(int) {
    if (RunningServer != nullptr)
        RunningServer->stop(); // closes the listening socket: async-signal-safe calls only
}

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "kalscores: %s\nusage: kalscores --port P --db FILE|postgresql://USER@HOST/DB [--host H] "
                 "[--game PROGRAM] [--game-data DIR] "
                 "[--verifiers N] [--verify-memory-mb M]\n",
                 problem);
    return 2;
}

// The game beside this program, where the build and the packages put it.
std::string GameBeside() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
    for (const char* name : {"kalmirov", "../games/kalmirov"}) {
        std::filesystem::path game = self.parent_path() / name;
        if (access(game.c_str(), X_OK) == 0)
            return game.lexically_normal().string();
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    std::string db;
    int port = -1;
    TGameDriverSetup game;
    long verifiers = std::max(1u, std::thread::hardware_concurrency());
    long megabytes = long(game.MemoryBytes >> 20);
    bool help = false;
    try {
        TOptionParser()
            .Flag("--help", help)
            .Flag("-h", help)
            .Int("--port", port, 0, 65535)
            .Text("--game", game.GameProgram)
            .Text("--game-data", game.DataDir)
            .Custom("--verifiers",
                    [&verifiers](const std::string& value) {
                        verifiers = long(TOptionParser::WholeNumber("--verifiers", value, 0, 256));
                    })
            .Custom("--verify-memory-mb",
                    [&megabytes](const std::string& value) {
                        megabytes = long(TOptionParser::WholeNumber("--verify-memory-mb", value, 64, 1 << 20));
                    })
            .Text("--db", db)
            .Text("--host", host)
            .Parse(argc, argv);
    } catch (const EOptionError& error) {
        return Usage(error.what());
    }
    if (help)
        return Usage("the highscore server of Kalmirov");
    game.MemoryBytes = size_t(megabytes) << 20;
    if (port < 0 || db.empty())
        return Usage("--port and --db are needed");
    bool gameNamed = !game.GameProgram.empty();
    if (!gameNamed)
        game.GameProgram = GameBeside();
    if (verifiers > 0 && access(game.GameProgram.c_str(), X_OK) != 0) {
        if (gameNamed)
            return Usage(("cannot run the game " + game.GameProgram + " that --game names").c_str());
        // A server without the game still takes uploads; they wait until it runs with one.
        std::fprintf(stderr, "kalscores: no game beside kalscores to verify runs with (--game names one); "
                             "uploads wait for verification\n");
        verifiers = 0;
    }

    try {
        std::unique_ptr<TScoreStore> opened = OpenScoreStore(db);
        TScoreStore& store = *opened;
        TGameDriver driver(game);
        std::unique_ptr<TRunVerifier> verifier;
        if (verifiers > 0)
            verifier = std::make_unique<TRunVerifier>(store, driver, int(verifiers));
        httplib::Server server;
        // A client that stalls gives up its connection; a slow upload is cut off by the route itself.
        server.set_read_timeout(5, 0);
        server.set_payload_max_length(MaxReplayBytes);
        AddScoreRoutes(server, store, [&verifier] {
            if (verifier)
                verifier->Wake();
        });
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::printf("%s %s %s -> %d\n", request.remote_addr.c_str(), request.method.c_str(),
                        request.target.substr(0, 600).c_str(), response.status);
            std::fflush(stdout);
        });
        port = BindScoreServer(server, host, port);
        if (port <= 0) {
            std::fprintf(stderr, "kalscores: cannot listen on %s\n", host.c_str());
            return 1;
        }
        RunningServer = &server;
        std::signal(SIGINT, Stop);
        std::signal(SIGTERM, Stop);
        std::printf("kalscores: listening on http://%s:%d, runs in %s, %ld verifier(s) with %s\n",
                    host.c_str(), port, store.Where().c_str(), verifiers,
                    verifiers > 0 ? game.GameProgram.c_str() : "none");
        std::fflush(stdout);
        bool clean = server.listen_after_bind();
        RunningServer = nullptr;
        return clean ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kalscores: %s\n", error.what());
        return 1;
    }
}
