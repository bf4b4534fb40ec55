// The small thread pool of the threaded loops.

#include "surface/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

// The worker counts include both extremes: 0 must still run the work, and 64 is more than the 37
// tasks.
TEST(ParallelTasks, EveryTaskRunsOnceWhateverTheWorkerCount) {
    for (const std::size_t workers : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        std::vector<std::atomic<int>> runs(37);
        std::atomic<std::size_t> bad_worker{0};
        run_tasks(runs.size(), workers, [&](std::size_t w, std::size_t t) {
            // Worker numbers stay below the worker count, with 0 counted as 1, so for 0 workers
            // the only valid w is 0.
            if (w >= std::max<std::size_t>(workers, 1)) ++bad_worker;
            ++runs[t];
        });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1) << workers << " workers";
        EXPECT_EQ(bad_worker.load(), 0u);
    }
    EXPECT_GE(available_cores(), 1u);
}

TEST(ParallelTasks, ExceptionOfATaskReachesTheCaller) {
    for (const std::size_t workers : {std::size_t{1}, std::size_t{4}}) {
        try {
            // Just one of the 200 tasks throws; its exception must arrive with type and text
            // intact, for one worker as for four.
            run_tasks(200, workers, [&](std::size_t, std::size_t t) {
                if (t == 5) throw std::runtime_error("task 5 failed");
            });
            ADD_FAILURE() << "no exception with " << workers << " workers";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 5 failed");
        }
    }
}
