#include "scan/parallel_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace lunovis {

namespace {

constexpr int eastEnd = 180;
// Places judged in one batch for each thread: enough to keep every thread
// busy, few enough that a batch takes a few milliseconds and that little is
// judged in vain when the band narrows.
constexpr std::size_t placesPerThread = 64;

// The results of an evening, one slot for every whole-degree place.
class PlaceResults {
public:
    PlaceResults() : slots_(361 * 181) {}
    void clear() { std::fill(slots_.begin(), slots_.end(), std::nullopt); }
    bool contains(int latitude, int longitude) const { return slot(latitude, longitude).has_value(); }
    const ScanPlaceResult& at(int latitude, int longitude) const { return *slot(latitude, longitude); }
    void put(int latitude, int longitude, const ScanPlaceResult& result) { slot(latitude, longitude) = result; }

private:
    std::optional<ScanPlaceResult>& slot(int latitude, int longitude) {
        return slots_[static_cast<std::size_t>((longitude + 180) * 181 + latitude + 90)];
    }
    const std::optional<ScanPlaceResult>& slot(int latitude, int longitude) const {
        return slots_[static_cast<std::size_t>((longitude + 180) * 181 + latitude + 90)];
    }
    std::vector<std::optional<ScanPlaceResult>> slots_;
};

// Hooks that answer the walk's evaluate from batches judged on the pool and
// hand every other call on.  A batch holds the places the walk asks for next
// if the band stays as it is: the rest of the current column, then the
// following columns between the lowest latitude asked in the current column
// and the highest asked in the previous one (the band only narrows within a
// pass).  Judging a place that the walk then skips costs time, never
// changes a result.
class PrefetchingHooks : public ScanWalkHooks {
public:
    PrefetchingHooks(const ScanWalkSettings& settings, const ScanPlaceJudge& judge, ScanWalkHooks& hooks,
                     WorkerPool& pool)
        : grid_(settings.grid), judge_(judge), hooks_(hooks), pool_(pool) {
        coarse_ = grid_.longitudeStep > 1 || grid_.latitudeStep > 1;
    }

    ScanPlaceResult evaluate(double evening, int latitude, int longitude) override {
        keepEvening(evening);
        if (longitude != column_) {
            if (column_) previousTop_ = columnTop_;
            column_ = longitude;
            columnBottom_ = columnTop_ = latitude;
        }
        columnTop_ = std::max(columnTop_, latitude);
        if (!results_.contains(latitude, longitude)) judgeBatch(latitude, longitude);
        return results_.at(latitude, longitude);
    }
    bool stopRequested() override { return hooks_.stopRequested(); }
    void passStarted(std::uint8_t pass, double evening) override {
        keepEvening(evening);
        // After a sighting a coarse walk refines at 1 degree.
        const bool refining = coarse_ && sightingSeen_;
        longitudeStep_ = refining ? 1 : grid_.longitudeStep;
        latitudeStep_ = refining ? 1 : grid_.latitudeStep;
        column_.reset();
        previousTop_ = grid_.latitudeMax;
        hooks_.passStarted(pass, evening);
    }
    void placeEvaluated(std::uint8_t pass, int latitude, int longitude) override {
        hooks_.placeEvaluated(pass, latitude, longitude);
    }
    void sightingFound(const ScanRecord& record) override {
        sightingSeen_ = true;
        hooks_.sightingFound(record);
    }

private:
    struct GridPlace {
        int latitude, longitude;
    };

    // The results are those of one evening (the refinement pass walks the
    // same evening again and finds them there).
    void keepEvening(double evening) {
        if (evening == evening_) return;
        evening_ = evening;
        results_.clear();
    }

    void judgeBatch(int latitude, int longitude) {
        const std::size_t size = pool_.threads() == 1 ? 1 : pool_.threads() * placesPerThread;
        std::vector<GridPlace> batch{{latitude, longitude}};
        const auto add = [&](int b, int l) {
            if (b % latitudeStep_ == 0 && !results_.contains(b, l) && !(b == latitude && l == longitude))
                batch.push_back({b, l});
        };
        for (int b = latitude + 1; b <= previousTop_ && batch.size() < size; ++b) add(b, longitude);
        for (int l = longitude + 1; l <= eastEnd && batch.size() < size; ++l) {
            if (l % longitudeStep_ != 0) continue;
            for (int b = columnBottom_; b <= previousTop_ && batch.size() < size; ++b) add(b, l);
        }
        std::vector<ScanPlaceResult> judged(batch.size());
        const double evening = evening_;
        pool_.run(batch.size(), [&](std::size_t i) { judged[i] = judge_(evening, batch[i].latitude, batch[i].longitude); });
        for (std::size_t i = 0; i < batch.size(); ++i) results_.put(batch[i].latitude, batch[i].longitude, judged[i]);
    }

    const ScanGrid grid_;
    const ScanPlaceJudge& judge_;
    ScanWalkHooks& hooks_;
    WorkerPool& pool_;
    bool coarse_ = false;
    bool sightingSeen_ = false;
    int longitudeStep_ = 1, latitudeStep_ = 1;
    double evening_ = 0;
    PlaceResults results_;
    std::optional<int> column_;  // the longitude asked last
    int columnBottom_ = 0, columnTop_ = 0;
    int previousTop_ = 0;
};

}  // namespace

unsigned hardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

WorkerPool::WorkerPool(unsigned threads) {
    const unsigned all = threads == 0 ? hardwareThreads() : threads;
    for (unsigned i = 1; i < all; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (workers_.empty() || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        busy_ = static_cast<unsigned>(workers_.size());
        ++job_;
    }
    wake_.notify_all();
    drain();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

void WorkerPool::work() {
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
            if (stopping_) return;
            seen = job_;
        }
        drain();
        const std::lock_guard lock(mutex_);
        if (--busy_ == 0) finished_.notify_one();
    }
}

void WorkerPool::drain() {
    for (std::size_t item = next_++; item < count_; item = next_++) (*task_)(item);
}

ScanPlaceJudge crescentJudge(const ObservingOptions& options, double deltaTHours, double newMoonDayNumber) {
    return [options, deltaTHours, newMoonDayNumber](double evening, int latitude, int longitude) {
        return evaluateScanPlace(options.criterion, scanEvening(options, evening, deltaTHours, newMoonDayNumber),
                                 latitude, longitude);
    };
}

ScanOutcome walkScanInParallel(const ScanWalkSettings& settings, const ScanPlaceJudge& judge, ScanWalkHooks& hooks,
                               WorkerPool& pool) {
    PrefetchingHooks prefetching(settings, judge, hooks, pool);
    return walkScan(settings, prefetching);
}

ScanOutcome walkScanInParallel(const ScanWalkSettings& settings, const ScanPlaceJudge& judge, WorkerPool& pool) {
    // The hooks' own judgement is never asked for.
    class Silent : public ScanWalkHooks {
        ScanPlaceResult evaluate(double, int, int) override { return {}; }
    } silent;
    return walkScanInParallel(settings, judge, silent, pool);
}

}  // namespace lunovis
