// The ordered batch pipeline: deliveries in the order the batches were
// filled whatever the workers' speed, batches used again, the bound on the
// batches under way, and the first error stopping everything after it.
// Also the read transaction whose snapshot the pipeline's workers read.

#include "batchpipeline.h"
#include "connection.h"
#include "platformfixture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Batch {
    static std::atomic<int> made;
    std::vector<int> in;
    std::vector<int> out;
    int worker = -1;
    Batch() { ++made; }
    void clear()
    {
        in.clear();
        out.clear();
        worker = -1;
    }
};
std::atomic<int> Batch::made{0};

// Work of uneven length, so that later batches often finish first.
void slowSquare(Batch &b, int worker, std::mt19937 &g, std::mutex &m)
{
    int pause;
    {
        std::lock_guard<std::mutex> l(m);
        pause = int(g() % 300);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause));
    for (int v : b.in)
        b.out.push_back(v * v);
    b.worker = worker;
}

TEST(BatchPipeline, DeliversInFillOrderWithEveryWorkerCountAndUsesBatchesAgain)
{
    for (const int workers : {0, 1, 3, 6}) {
        Batch::made = 0;
        std::mt19937 g(unsigned(workers) + 5);
        std::mutex gm;
        std::vector<int> delivered;
        std::set<int> workersSeen;
        std::atomic<int> inFlight{0}, mostInFlight{0};
        {
            BatchPipeline<Batch> p(
                workers,
                [&](Batch &b, int w) {
                    EXPECT_GE(w, 0);
                    EXPECT_LT(w, std::max(workers, 1));
                    slowSquare(b, w, g, gm);
                },
                [&](Batch &b) {
                    ASSERT_EQ(b.out.size(), b.in.size());
                    for (size_t i = 0; i < b.in.size(); ++i) {
                        EXPECT_EQ(b.out[i], b.in[i] * b.in[i]);
                        delivered.push_back(b.in[i]);
                    }
                    workersSeen.insert(b.worker);
                    --inFlight;
                });
            int next = 0;
            for (int batch = 0; batch < 200; ++batch) {
                const int size = batch % 7;   // empty batches too
                for (int k = 0; k < size; ++k)
                    p.current().in.push_back(next++);
                const int now = ++inFlight;
                mostInFlight = std::max(mostInFlight.load(), now);
                p.submit();
                EXPECT_TRUE(p.current().in.empty() && p.current().out.empty());
            }
            p.finish();
            std::vector<int> expected(static_cast<size_t>(next));
            for (int i = 0; i < next; ++i)
                expected[size_t(i)] = i;
            EXPECT_EQ(delivered, expected) << workers << " workers";
        }
        // One more than the workers may be under way, and each is a batch
        // of its own; beyond that they are used again.
        EXPECT_LE(mostInFlight.load(), workers + 1);
        EXPECT_LE(Batch::made.load(), workers + 2) << workers << " workers";
        if (workers > 1) {
            EXPECT_GT(workersSeen.size(), 1u) << "the work was not spread";
        }
    }
}

TEST(BatchPipeline, TheFirstErrorStopsLaterBatchesAndReachesTheCaller)
{
    enum class Where { Work, Delivery };
    for (const int workers : {0, 1, 3}) {
        for (const Where where : {Where::Work, Where::Delivery}) {
            std::vector<int> delivered;
            std::atomic<int> worked{0};
            bool thrown = false;
            try {
                BatchPipeline<Batch> p(
                    workers,
                    [&](Batch &b, int) {
                        ++worked;
                        if (where == Where::Work && b.in.front() == 5)
                            throw std::runtime_error("work failed at 5");
                    },
                    [&](Batch &b) {
                        if (where == Where::Delivery && b.in.front() == 5)
                            throw std::runtime_error("delivery failed at 5");
                        delivered.push_back(b.in.front());
                    });
                for (int i = 0; i < 100; ++i) {
                    p.current().in.push_back(i);
                    p.submit();
                }
                p.finish();
            } catch (const std::runtime_error &e) {
                thrown = true;
                EXPECT_STREQ(e.what(), where == Where::Work ? "work failed at 5" : "delivery failed at 5");
            }
            EXPECT_TRUE(thrown) << workers << " workers";
            // Everything before the failing batch, in order, and nothing after.
            EXPECT_EQ(delivered, std::vector<int>({0, 1, 2, 3, 4})) << workers << " workers";
            // The caller stops soon: not every batch was even worked on.
            EXPECT_LT(worked.load(), 100);
        }
    }
}

TEST(BatchPipeline, LeftWithoutFinishingItStopsItsWorkers)
{
    std::atomic<int> delivered{0};
    {
        BatchPipeline<Batch> p(
            4, [](Batch &, int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); },
            [&](Batch &) { ++delivered; });
        for (int i = 0; i < 5; ++i) {
            p.current().in.push_back(i);
            p.submit();
        }
        // An error on the caller's side: the pipeline goes out of scope.
    }
    EXPECT_LE(delivered.load(), 5);
}

class ReadTransactionTest : public PlatformFixture {};

TEST_F(ReadTransactionTest, ASecondConnectionSeesTheSameDataUntilItEnds)
{
    sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00001', 'Csavar')");
    Connection writer;
    writer.Database = databaseFile;
    writer.setBusyTimeout(20);
    {
        ReadTransaction t(conn);
        std::unique_ptr<Connection> other = t.sameSnapshot();
        ASSERT_TRUE(other);
        // No writer commits while the transaction lasts.
        EXPECT_THROW(writer.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00002', 'Anya')"), DatabaseError);
        EXPECT_EQ(other->scalar("SELECT count(*) FROM cikktorzs").toInt(), 1);
        // Read only.
        EXPECT_THROW(other->exec("DELETE FROM cikktorzs"), DatabaseError);
        // The second connection works on another thread.
        int seen = -1;
        std::thread th([&] { seen = other->scalar("SELECT count(*) FROM cikktorzs").toInt(); });
        th.join();
        EXPECT_EQ(seen, 1);
    }
    writer.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00002', 'Anya')");
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 2);

    // Inside the caller's own transaction its changes are not seen from
    // outside: no second connection is offered.
    conn.transaction([&] {
        sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00003', 'Alátét')");
        ReadTransaction t(conn);
        EXPECT_FALSE(t.sameSnapshot());
        EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 3);
    });
    // Nor in WAL mode, where a writer may commit between the two.
    sql("PRAGMA journal_mode = WAL");
    {
        ReadTransaction t(conn);
        EXPECT_FALSE(t.sameSnapshot());
    }
    sql("PRAGMA journal_mode = DELETE");
}

}
