#pragma once

#include <atomic>
#include <thread>

namespace fw {

// A lock for a few instructions' work that is almost never contended (the live set's changes):
// taking and giving it up is one atomic exchange and one store, against a call into pthreads
// each way for a mutex. A waiter yields, so a holder that was preempted gets to run.
class SpinLock {
public:
    void lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

} // namespace fw
