#include "overlay/RowBands.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs one job and says whether every row was made exactly once and no two threads worked under one
// worker number at the same time.
bool eachRowOnce(RowBands& bands, int height, int rowsPerBand) {
    const auto made = std::make_unique<std::atomic<int>[]>(std::max(height, 1));
    std::atomic<int> busy[RowBands::mostWorkers] = {};
    std::atomic<bool> shared{false};
    bands.run(height, rowsPerBand, [&](int from, int to, int worker) {
        if (worker < 0 || worker >= RowBands::mostWorkers || busy[worker]++ != 0) shared = true;
        for (int row = from; row < to; ++row)
            ++made[row];
        --busy[worker];
    });
    bool once = !shared;
    for (int row = 0; row < height; ++row)
        once = once && made[row] == 1;
    return once;
}

} // namespace

// Jobs of every shape, many in a row as a pointer move asks for them, with the helpers awake or sent to
// sleep between them, each see every row once; bands too many to count are made larger instead.
TEST(RowBands, EveryRowOfEveryJobIsMadeOnce) {
    const struct {
        int height;
        int rowsPerBand;
    } jobs[] = {{0, 24}, {1, 24}, {24, 24}, {25, 24}, {300, 24}, {900, 32}, {7, 1}, {70000, 1}};
    RowBands bands;
    for (int round = 0; round < 100; ++round)
        for (const auto& job : jobs) {
            ASSERT_TRUE(eachRowOnce(bands, job.height, job.rowsPerBand))
                << "round " << round << ", " << job.height << " rows";
            // Sleeping helpers are woken by the next job.
            if (round % 2) bands.rest();
        }
}

// Two threads asking at once each get their own job done whole.
TEST(RowBands, JobsAskedForAtOnceDoNotMix) {
    RowBands bands;
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 2; ++caller)
        callers.emplace_back([&] {
            for (int round = 0; round < 300; ++round)
                failures += !eachRowOnce(bands, 300, 24);
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(failures, 0);
}
