#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Rows of a picture made independently of each other, shared out in bands between the calling thread and a
// few helper threads of its own. A pointer move over the spotlight asks for several short jobs in a row (the
// passes of its blur, then the paint), each under a millisecond, and waking a sleeping thread costs a
// sizeable part of that; so helpers stay awake for a moment after a job, and sleep when none follows or the
// caller says that none will.
// The caller never waits for a band that no thread has started, so a busy machine costs no more than doing
// the work alone.
class RowBands {
public:
    // Rows from `from` up to `to`; `worker` tells apart the threads working at the same time (0 is the
    // caller), for scratch space of their own.
    using Rows = std::function<void(int from, int to, int worker)>;
    static constexpr int mostWorkers = 4;

    static RowBands& shared();

    RowBands();
    ~RowBands();
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;

    // Runs every band of `rowsPerBand` rows of `height` and returns once all are done.
    void run(int height, int rowsPerBand, const Rows& rows);
    // No job follows soon: the helpers go to sleep now instead of staying awake.
    void rest();

private:
    void help(int worker);
    // Takes the next band of the job of this generation, if one is left.
    bool claim(std::uint32_t generation, int& band);
    void work(std::uint32_t generation, int worker);

    std::vector<std::thread> helpers;
    // One job at a time.
    std::mutex running;
    // Published by `generation`; read by a helper only after it has claimed a band of that generation.
    const Rows* rows = nullptr;
    int height = 0;
    int rowsPerBand = 1;
    // The job's generation, its band count and its next band, updated together.
    std::atomic<std::uint64_t> bands{0};
    std::atomic<std::uint32_t> generation{0};
    std::atomic<int> finished{0};
    std::atomic<bool> resting{false};
    std::atomic<bool> stopping{false};
};
