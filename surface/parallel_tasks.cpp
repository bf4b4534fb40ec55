/*
 * Hands out task numbers from one shared atomic counter to a pool of threads plus the caller, and
 * counts the cores the process may use. A worker takes its next number only after finishing its
 * last task, so uneven tasks balance out. The first exception is kept under a mutex, stops further
 * handouts and leaves only after the joins.
 */
#include "surface/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

void run_tasks(std::size_t tasks, std::size_t workers, const std::function<void(std::size_t, std::size_t)>& work) {
    if (workers <= 1 || tasks <= 1) {
        for (std::size_t t = 0; t < tasks; ++t) work(0, t);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex error_mutex;
    auto worker = [&](std::size_t w) {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed)) return;
                const std::size_t t = next.fetch_add(1, std::memory_order_relaxed);
                if (t >= tasks) return;
                work(w, t);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(error_mutex);
            if (!error) error = std::current_exception();
            failed.store(true);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(worker, w);
    } catch (...) {
        // No thread to spare: the threads started so far and this one do the work.
    }
    worker(0);
    // The workers hold references to the counter, flag and error in this stack frame, so they must
    // all end before it is left.
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

std::size_t available_cores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
