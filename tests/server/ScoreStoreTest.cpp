// The score store's promises, held by both kinds: the SQLite file and the PostgreSQL database (the
// PostgreSQL cases skip where none is reachable).
#include "ScoreStore.h"
#include "StoreScratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

TRun MakeRun(const std::string& nick, int mission, int car, int score, int timeMs) {
    return TRun{nick, mission, car, score, timeMs};
}

class TScoreStoreTest : public ::testing::TestWithParam<TStoreKind> {
  protected:
    void SetUp() override {
        if (!Scratch.Unreachable.empty())
            GTEST_SKIP() << Scratch.Unreachable;
        Store = OpenScoreStore(Scratch.Where);
    }

    TStoreScratch Scratch{GetParam()};
    std::unique_ptr<TScoreStore> Store;
};

TVerdict Accepted(const std::string& nick, int score, int timeMs) {
    return {TRunState::Accepted, "", MakeRun(nick, 1, 7, score, timeMs)};
}

} // namespace

TEST_P(TScoreStoreTest, BestTimeFirstThenHigherScoreThenEarlierArrival) {
    TScoreStore& store = *Store;
    EXPECT_TRUE(store.Insert(MakeRun("slow", 2, 1, 900, 50000)));
    EXPECT_TRUE(store.Insert(MakeRun("fast", 2, 3, 100, 20000)));
    EXPECT_TRUE(store.Insert(MakeRun("tie low", 2, 0, 100, 30000)));
    EXPECT_TRUE(store.Insert(MakeRun("tie high", 2, 0, 500, 30000)));
    EXPECT_TRUE(store.Insert(MakeRun("tie low later", 2, 1, 100, 30000)));
    EXPECT_TRUE(store.Insert(MakeRun("other mission", 3, 0, 1, 1)));
    std::vector<TRun> board = store.Leaderboard(2, 100);
    std::vector<std::string> nicks;
    for (const TRun& run : board)
        nicks.push_back(run.Nick);
    EXPECT_EQ(nicks, (std::vector<std::string>{"fast", "tie high", "tie low", "tie low later", "slow"}));
    EXPECT_EQ(board[0], MakeRun("fast", 2, 3, 100, 20000));
    EXPECT_EQ(store.Leaderboard(2, 2).size(), 2u);
    EXPECT_TRUE(store.Leaderboard(4, 100).empty());
    EXPECT_EQ(store.Count(), 6);
}

TEST_P(TScoreStoreTest, ExactRepeatIsIgnoredAndAnyDifferenceIsANewRun) {
    TScoreStore& store = *Store;
    TRun run = MakeRun("Žáček", 1, 2, 300, 45000);
    EXPECT_TRUE(store.Insert(run));
    EXPECT_FALSE(store.Insert(run));
    EXPECT_TRUE(store.Insert(MakeRun("žáček", 1, 2, 300, 45000))) << "nicks differ in case";
    EXPECT_TRUE(store.Insert(MakeRun("Žáček", 1, 3, 300, 45000)));
    EXPECT_TRUE(store.Insert(MakeRun("Žáček", 1, 2, 301, 45000)));
    EXPECT_TRUE(store.Insert(MakeRun("Žáček", 1, 2, 300, 45001)));
    EXPECT_TRUE(store.Insert(MakeRun("Žáček", 2, 2, 300, 45000)));
    EXPECT_EQ(store.Count(), 6);
}

TEST_P(TScoreStoreTest, RunsAndUploadsSurviveReopening) {
    int64_t id = Store->AddUpload(std::string("a\0b\xff", 4), {1, 7, 1}).Id;
    Store->Insert(MakeRun("Šárka", 7, 6, 1234, 98765));
    Store.reset();
    Store = OpenScoreStore(Scratch.Where);
    EXPECT_EQ(Store->Count(), 1);
    EXPECT_EQ(Store->Leaderboard(7, 10).at(0), MakeRun("Šárka", 7, 6, 1234, 98765));
    EXPECT_FALSE(Store->Insert(MakeRun("Šárka", 7, 6, 1234, 98765)));
    EXPECT_EQ(Store->WaitingUploads(10), std::vector<int64_t>{id});
    EXPECT_EQ(Store->UploadBody(id), std::string("a\0b\xff", 4));
}

TEST_P(TScoreStoreTest, UploadsAreKeptOnceQueuedOldestFirstAndJudgedOnce) {
    TScoreStore& store = *Store;
    // Bytes a text column would mangle: a zero, a high byte, a trailing blank.
    const std::string first("KAL\0\x80 ", 6), second = "second", third = "third";
    TUploadResult a = store.AddUpload(first, {1, 7, 10});
    TUploadResult b = store.AddUpload(second, {4, 2, 10});
    TUploadResult c = store.AddUpload(third, {1, 0, 10});
    EXPECT_TRUE(a.New && b.New && c.New);
    TUploadResult again = store.AddUpload(first, {1, 7, 10});
    EXPECT_EQ(again.Id, a.Id);
    EXPECT_FALSE(again.New);
    EXPECT_EQ(store.UploadBody(a.Id), first);
    EXPECT_EQ(store.WaitingUploads(10), (std::vector<int64_t>{a.Id, b.Id, c.Id}));
    EXPECT_EQ(store.WaitingUploads(2), (std::vector<int64_t>{a.Id, b.Id}));
    std::optional<TUploadStatus> waiting = store.Upload(b.Id);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->State, TRunState::Waiting);
    EXPECT_EQ(waiting->Run.Mission, 4);
    EXPECT_EQ(waiting->Run.CarType, 2);

    EXPECT_TRUE(store.RecordVerdict(b.Id, {TRunState::Refused, "do not finish", MakeRun("x", 9, 9, 5, 5)}));
    EXPECT_FALSE(store.RecordVerdict(b.Id, Accepted("late", 1, 1))) << "a verdict is recorded once";
    std::optional<TUploadStatus> refused = store.Upload(b.Id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->State, TRunState::Refused);
    EXPECT_EQ(refused->Reason, "do not finish");
    EXPECT_EQ(refused->Run, MakeRun("x", 4, 2, 0, 0)) << "a refused run keeps its header's mission and car";

    EXPECT_TRUE(store.RecordVerdict(c.Id, Accepted("Jiří", 3000, 43508)));
    EXPECT_TRUE(store.RecordVerdict(a.Id, Accepted("Ann", 3941, 43508)));
    int64_t fast = store.AddUpload("fast", {1, 7, 10}).Id;
    EXPECT_TRUE(store.RecordVerdict(fast, Accepted("Fast", 10, 40000)));
    EXPECT_FALSE(store.RecordVerdict(999999, Accepted("nobody", 1, 1)));
    EXPECT_EQ(store.WaitingCount(), 0);
    EXPECT_TRUE(store.WaitingUploads(10).empty());
    std::vector<TVerifiedRun> board = store.VerifiedLeaderboard(1, 10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].Id, fast);
    EXPECT_EQ(board[1].Run, MakeRun("Ann", 1, 7, 3941, 43508)) << "the higher score first at the same time";
    EXPECT_EQ(board[2].Id, c.Id);
    EXPECT_FALSE(store.Upload(999999));
    EXPECT_FALSE(store.UploadBody(999999));
}

TEST_P(TScoreStoreTest, SameUploadAndVerdictFromManyThreadsAtOnceAreKeptOnce) {
    constexpr int Threads = 12;
    for (int round = 0; round < 5; ++round) {
        std::string body = "the same replay " + std::to_string(round);
        std::atomic<int> fresh{0}, recorded{0};
        std::vector<int64_t> ids(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                TUploadResult upload = Store->AddUpload(body, {1, 7, 10});
                ids[size_t(t)] = upload.Id;
                fresh += upload.New;
                recorded += Store->RecordVerdict(upload.Id, Accepted("n" + std::to_string(t), 1, 1000));
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(fresh, 1);
        EXPECT_EQ(recorded, 1);
        for (int64_t id : ids)
            EXPECT_EQ(id, ids[0]);
    }
    EXPECT_EQ(Store->VerifiedLeaderboard(1, 100).size(), 5u);
}

TEST_P(TScoreStoreTest, ServersOpeningOneNewStoreAtOnceAllStart) {
    // A database of its own: the tables are made while the servers open it.
    TStoreScratch fresh(GetParam());
    std::atomic<int> opened{0};
    std::vector<std::thread> servers;
    for (int s = 0; s < 6; ++s)
        servers.emplace_back([&] {
            try {
                OpenScoreStore(fresh.Where)->Insert(MakeRun("x", 1, 1, 1, 1));
                ++opened;
            } catch (const EStoreError& error) {
                ADD_FAILURE() << error.what();
            }
        });
    for (std::thread& server : servers)
        server.join();
    EXPECT_EQ(opened, 6);
    EXPECT_EQ(OpenScoreStore(fresh.Where)->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, TScoreStoreTest, ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         StoreKindName);

TEST(TSqliteStore, FileIsInWriteAheadLogMode) {
    TTempDir dir;
    std::string file = dir.File("scores.db");
    OpenScoreStore(file)->Insert(MakeRun("Šárka", 7, 6, 1234, 98765));
    // The journal mode is kept in the file's header: byte 18 and 19 are 2 in WAL mode.
    std::ifstream header(file, std::ios::binary);
    char bytes[20];
    header.read(bytes, 20);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[19], 2);
}

TEST(TSqliteStore, FileThatCannotBeOpenedIsAnErrorNamingIt) {
    TTempDir dir;
    std::string file = dir.File("missing/folder/scores.db");
    try {
        OpenScoreStore(file);
        FAIL() << "opened " << file;
    } catch (const EStoreError& error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
    std::ofstream(dir.File("junk.db")) << "this is not a database, just some text that is long enough";
    EXPECT_THROW(OpenScoreStore(dir.File("junk.db")), EStoreError);
}

TEST(TPostgresStore, ServerThatCannotBeReachedIsAnErrorNamingItButNotThePassword) {
    for (const char* url : {"postgresql://kal:s3cret-pw@127.0.0.1:1/scores?connect_timeout=5",
                            "postgres://kal:s3cret-pw@127.0.0.1:1/scores?bogus=1",
                            "postgresql://kal:s3cret%zz@127.0.0.1:1/scores"}) {
        try {
            OpenScoreStore(url);
            FAIL() << "opened " << url;
        } catch (const EStoreError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("PostgreSQL"), std::string::npos) << message;
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        }
    }
}

TEST(TPostgresStore, ConnectionsDroppedByTheServerAreMadeAgain) {
    TStoreScratch scratch(TStoreKind::Postgres);
    if (!scratch.Unreachable.empty())
        GTEST_SKIP() << scratch.Unreachable;
    std::unique_ptr<TScoreStore> store = OpenScoreStore(scratch.Where);
    EXPECT_TRUE(store->Insert(MakeRun("before", 1, 1, 1, 1)));
    // What an administrator's restart of PostgreSQL does to the pool's idle connections.
    ASSERT_TRUE(scratch.Run(
        "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE application_name = '" +
        scratch.Schema + "'"));
    EXPECT_TRUE(store->Insert(MakeRun("after", 1, 1, 1, 1)));
    EXPECT_EQ(store->Count(), 2);
}
