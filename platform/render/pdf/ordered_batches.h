// Work split into numbered batches, made side by side on worker threads and taken in order on
// the calling thread.
#pragma once

#include <cstddef>
#include <functional>

// The cores this process may run on: its affinity mask, which taskset and container limits
// narrow, else all of the machine's.
size_t UsableCores();

// Makes batches 0 .. count-1 with make(worker, index) on `threads` worker threads (worker is
// 0 .. threads-1), and calls take(index) on the calling thread in index order, each as soon as
// it is made. A batch is made only when the one `window` places before it has been taken, so
// the caller can keep batches in `window` slots (index % window) and memory stays bounded.
// The first exception, from either side, stops the work; it is raised once every thread has
// ended.
// REQUIRES: threads >= 1 and window >= 1.
void MakeInOrder(size_t count, size_t threads, size_t window,
                 const std::function<void(size_t worker, size_t index)>& make,
                 const std::function<void(size_t index)>& take);
