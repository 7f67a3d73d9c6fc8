// Work cut into numbered blocks, produced on several threads and consumed in order on the
// calling thread: the renderers lay out ranges of pages side by side and write them in turn.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace retidos::host {

// The cores this process may run on: its affinity mask, which taskset and container limits
// narrow, else all of the machine's.
size_t UsableCores();

// Produces one block into the string it is given (empty on the call).
using BlockProducer = std::function<void(size_t block, std::string& out)>;

// Calls a producer for every block from 0 to count - 1 and consume with each block's bytes, in
// block order. Each of up to `threads` worker threads (no more than there are blocks) gets its own
// producer from makeProducer, so producers need no locks; a few blocks per thread wait for the
// consumer at most. With one thread, everything runs on the calling thread. The first exception of
// a producer or of consume stops the work and is raised once every thread has ended.
void ProduceInOrder(size_t count, size_t threads,
                    const std::function<BlockProducer()>& makeProducer,
                    const std::function<void(std::string&)>& consume);

}  // namespace retidos::host
