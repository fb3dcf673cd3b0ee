// The global scan's walk with the places judged on several threads.  The
// judgement of a place is pure, so batches of the places the walk is about
// to ask for are judged at once; the walk then takes the results in its own
// order.  The narrowing band, the youngest and the most easterly sightings,
// the order of the records (scan.dat) and every call the hooks receive are
// those of the serial walk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "scan/scan_engine.h"

namespace lunovis {

// The number of threads the machine runs at once (at least 1).
unsigned hardwareThreads();

// Threads that run the items of a job together with the caller.
class WorkerPool {
public:
    // threads in all, the caller's included; 0 means hardwareThreads().
    explicit WorkerPool(unsigned threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }
    // Runs task(i) for every i in [0, count), in any order and on any of the
    // threads, and returns when all are done.  The task must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    void work();
    void drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_ = 0;  // the next item to take
    unsigned busy_ = 0;         // workers still on the current job
    unsigned long job_ = 0;     // counts the jobs handed out
    bool stopping_ = false;
};

// The judgement of one place on the evening of a date (0h day number); it
// is called on several threads at once.
using ScanPlaceJudge = std::function<ScanPlaceResult(double evening, int latitude, int longitude)>;

// The scan's own judgement (scanEvening, evaluateScanPlace) under the
// options, with the Delta T and the new moon given.
ScanPlaceJudge crescentJudge(const ObservingOptions& options, double deltaTHours, double newMoonDayNumber);

// walkScan with the places judged by judge on the pool's threads.  hooks
// receive every call of the walk in its order except evaluate, which is not
// called; the walk asks stopRequested before every place, and a batch is
// small enough (64 places for each thread, a millisecond or two) that a stop
// is seen soon.
ScanOutcome walkScanInParallel(const ScanWalkSettings& settings, const ScanPlaceJudge& judge, ScanWalkHooks& hooks,
                               WorkerPool& pool);
// The same with nothing to tell along the way.
ScanOutcome walkScanInParallel(const ScanWalkSettings& settings, const ScanPlaceJudge& judge, WorkerPool& pool);

}  // namespace lunovis
