/*
 * Carries a map from a named value kind to a finished surface: callers register the kind, compute
 * one result per point, store the results and then have them projected and interpolated. The pool
 * hands out point indices through a shared counter, while the calling thread reports finished
 * points in order and keeps the user interface responsive. Storing goes through the map's shared
 * values table and therefore belongs after the pool has returned.
 */
#include "surface/egm_maps_frame.h"
#include "surface/parallel_tasks.h"

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace egm_maps {

void project_value(Surface_Class& map, int set, int value_index) {
    map.project_data_points_specific_value(set, value_index);
}

int add_value_kind(Surface_Class& map, const std::string& name, const std::string& unit, bool inverted,
                   int value_type, int interpolation_type) {
    map.Values_List.add_value(Value_Description_Class::defined(
        name, {.unit = unit, .value_type = value_type, .interpolation_type = interpolation_type, .inverted = inverted}));
    return map.Values_List.get_value_ptr(name);
}

bool set_index_valid(const Surface_Class& map, int set) {
    return valid_index(set, map.Data_Point_Set.size());
}

Data_Point_Set_Class* set_at(Surface_Class& map, int set) {
    return set_index_valid(map, set) ? &map.Data_Point_Set[static_cast<std::size_t>(set)] : nullptr;
}

const Data_Point_Set_Class* set_at(const Surface_Class& map, int set) {
    return set_index_valid(map, set) ? &map.Data_Point_Set[static_cast<std::size_t>(set)] : nullptr;
}

int points_in(const Surface_Class& map, int set) {
    const Data_Point_Set_Class* s = set_at(map, set);
    return s ? static_cast<int>(s->Data_Points.size()) : 0;
}

void store_values(Surface_Class& map, int set, const std::string& name, const std::vector<double>& values) {
    Data_Point_Set_Class* s = set_at(map, set);
    if (!s) return;
    auto& table = map.Values_List.get_values_table_ref();
    // A shorter vector is allowed: the points beyond it keep what they had, as after an AFCL run
    // that stopped early.
    const std::size_t n = std::min(values.size(), s->Data_Points.size());
    for (std::size_t i = 0; i < n; ++i) s->Data_Points[i].set_value(name, values[i], table);
}

void complete_value(Surface_Class& map, int set, int value_index, User_Interaction* ui) {
    map.interpolate_specific_value(0, set, value_index, ui);
}

int worker_threads(const Surface_Class& map) {
    int t = map.Egm_Maps_Threads;
    if (t <= 0) t = static_cast<int>(available_cores());
    // Guards against a core count of 0.
    return t < 1 ? 1 : t;
}

void for_each_point(int n, int threads, const std::function<void(int, Tamrel_Numerical_Library&)>& work,
                    const std::function<void(int)>& report, User_Interaction* ui) {
    if (n <= 0) return;
    // More workers than points would have nothing to do.
    if (threads > n) threads = n;
    if (threads <= 1) {
        Tamrel_Numerical_Library library;
        for (int i = 0; i < n; ++i) {
            work(i, library);
            report(i);
        }
        return;
    }

    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    // Items finish in any order, so each has its own flag from which the caller rebuilds index
    // order.
    std::vector<std::atomic<unsigned char>> done(static_cast<std::size_t>(n));
    std::mutex mutex;
    std::condition_variable finished_one;
    std::exception_ptr error;

    auto worker = [&] {
        Tamrel_Numerical_Library library;
        for (;;) {
            if (failed.load()) break;
            const int i = next.fetch_add(1);
            if (i >= n) break;
            try {
                work(i, library);
                // Pairs with the acquire load in next_done, so report(i) sees everything work(i)
                // wrote.
                done[static_cast<std::size_t>(i)].store(1, std::memory_order_release);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                // Only the first exception is kept; later ones are dropped.
                if (!error) error = std::current_exception();
                failed.store(true);
            }
            {
                // Taking the lock, even for nothing, keeps the notification from falling between
                // the waiter's test and its sleep, where it would be lost until the timeout.
                std::lock_guard<std::mutex> lock(mutex);
            }
            finished_one.notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
        }
        finished_one.notify_one();
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    try {
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    } catch (...) {
        failed.store(true);
        // Destroying a joinable thread ends the program, so those already started are joined
        // before the exception leaves.
        for (auto& th : pool) th.join();
        throw;
    }

    int reported = 0;
    auto next_done = [&] {
        return reported < n && done[static_cast<std::size_t>(reported)].load(std::memory_order_acquire) != 0;
    };
    try {
        while (reported < n && !failed.load()) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The wait ends when the next point in order is done, not just any point. The 100
                // ms limit lets ui be pumped during long items.
                finished_one.wait_for(lock, std::chrono::milliseconds(100),
                                      [&] { return failed.load() || next_done(); });
            }
            if (failed.load()) break;
            if (!next_done()) {
                if (ui) ui->pump();
                continue;
            }
            while (next_done()) report(reported++);
        }
    } catch (...) {
        // An exception from report or pump lands here. The workers use locals of this call by
        // reference, so they must have stopped before it unwinds.
        failed.store(true);
        for (auto& th : pool) th.join();
        throw;
    }
    // After the joins no worker can write error any more, so it is read without the lock.
    for (auto& th : pool) th.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace egm_maps
