#pragma once
// Work shared among a few threads, for loops whose items are independent.

#include <cstddef>
#include <functional>

// Runs work(worker, task) for the tasks 0 .. tasks - 1 on `workers` threads (the
// calling thread is worker 0); every task runs once, in no particular order. The first
// exception thrown by a task is rethrown once all threads have stopped.
void run_tasks(std::size_t tasks, std::size_t workers, const std::function<void(std::size_t, std::size_t)>& work);

// The cores this process may run on (its CPU affinity where the system tells it, else the
// hardware's count), at least 1: work shared among threads uses that many at most.
std::size_t available_cores();
