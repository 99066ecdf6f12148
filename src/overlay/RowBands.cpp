/*
 * Splits rows into bands that the calling thread and its helpers claim one at a time. run() writes
 * the job's fields, then the packed word in bands, then the new generation; helpers that see it
 * claim bands by compare-and-swap and count each one finished. The caller works as well, then
 * yields until the count is complete. The generation inside the packed word keeps a late helper
 * from taking a band of a newer job.
 */
#include "overlay/RowBands.h"

#include <algorithm>
#include <chrono>

namespace {

// Long enough to span the gaps between the jobs of one pointer move, short against the time between moves.
constexpr auto stayAwake = std::chrono::microseconds(1000);

// A job's generation and band count, with none of its bands taken yet.
constexpr std::uint64_t fresh(std::uint32_t generation, std::uint32_t count) {
    // Generation in the upper 32 bits, count in the next 16, next band in the lowest 16:
    // generation 5 with 3 bands is 0x500030000, and adding 1 takes a band.
    return std::uint64_t(generation) << 32 | std::uint64_t(count) << 16;
}

} // namespace

RowBands& RowBands::shared() {
    static RowBands bands;
    return bands;
}

RowBands::RowBands() {
    // hardware_concurrency() may return 0, hence the lower bound. The caller counts as worker 0,
    // so eight cores give three helpers.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, mostWorkers);
    for (int worker = 1; worker < workers; ++worker)
        helpers.emplace_back([this, worker] { help(worker); });
}

RowBands::~RowBands() {
    // Set before the generation changes, since a helper looks at it only after seeing a new one.
    stopping = true;
    generation.fetch_add(1, std::memory_order_release);
    generation.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
}

void RowBands::run(int height, int rowsPerBand, const Rows& rows) {
    if (height <= 0) return;
    // Rounded up, and capped at what 16 bits hold. 100 rows in bands of 32 give 4 bands, which are
    // then evened out to 25 rows each.
    const int count = std::min((height + rowsPerBand - 1) / rowsPerBand, 0xffff);
    if (helpers.empty() || count == 1) return rows(0, height, 0);
    std::lock_guard lock(running);
    // A pointer is enough, because run() does not return before the last band is done.
    this->rows = &rows;
    this->height = height;
    this->rowsPerBand = (height + count - 1) / count;
    finished.store(0, std::memory_order_relaxed);
    resting.store(false, std::memory_order_relaxed);
    const std::uint32_t next = generation.load(std::memory_order_relaxed) + 1;
    bands.store(fresh(next, count), std::memory_order_release);
    generation.store(next, std::memory_order_release);
    generation.notify_all();
    work(next, 0);
    // Only bands already started are left.
    while (finished.load(std::memory_order_acquire) < count)
        std::this_thread::yield();
}

void RowBands::rest() {
    resting.store(true, std::memory_order_relaxed);
}

bool RowBands::claim(std::uint32_t of, int& band) {
    std::uint64_t state = bands.load(std::memory_order_acquire);
    for (;;) {
        const auto next = std::uint32_t(state & 0xffff);
        if (std::uint32_t(state >> 32) != of || next >= std::uint32_t((state >> 16) & 0xffff)) return false;
        // A failed exchange reloads state, so both checks above run again on the new value.
        if (bands.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) {
            band = int(next);
            return true;
        }
    }
}

void RowBands::work(std::uint32_t of, int worker) {
    int band = 0;
    while (claim(of, band)) {
        const int from = band * rowsPerBand;
        (*rows)(from, std::min(from + rowsPerBand, height), worker);
        // Pairs with the acquire in run(), so the caller sees the finished rows.
        finished.fetch_add(1, std::memory_order_release);
    }
}

void RowBands::help(int worker) {
    std::uint32_t seen = 0;
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + stayAwake;
        std::uint32_t now = generation.load(std::memory_order_acquire);
        while (now == seen && !resting.load(std::memory_order_relaxed) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
            now = generation.load(std::memory_order_acquire);
        }
        if (now == seen) {
            // Returns at once if the generation has moved on since the check, so a job published
            // in between is not missed.
            generation.wait(seen, std::memory_order_acquire);
            continue;
        }
        if (stopping) return;
        seen = now;
        work(seen, worker);
    }
}
