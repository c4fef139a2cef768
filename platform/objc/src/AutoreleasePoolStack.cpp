#include "AutoreleasePoolStack.h"

#include <atomic>
#include <unistd.h>

namespace objc
{

namespace
{

std::atomic<uintptr_t> nextToken{1};
// Initial-exec: read at a fixed offset from the thread pointer, without a call to
// __tls_get_addr on every push, pop and autorelease. The two words fit in the static TLS
// that glibc keeps spare for libraries loaded later.
thread_local __attribute__((tls_model("initial-exec"))) bool stackEnded = false;
// The thread's stack once made: a plain pointer, read on every push, pop and autorelease
// without the guard of the function-local stack below.
thread_local __attribute__((tls_model("initial-exec"))) AutoreleasePoolStack* madeStack = nullptr;

bool isMainThread()
{
    return gettid() == getpid();
}

} // namespace

AutoreleasePoolStack* AutoreleasePoolStack::current()
{
    if (AutoreleasePoolStack* stack = madeStack)
        return stack;
    if (stackEnded)
        return nullptr;
    thread_local AutoreleasePoolStack stack;
    madeStack = &stack;
    return &stack;
}

AutoreleasePoolStack::~AutoreleasePoolStack()
{
    // The main thread ends with the process: other libraries may be gone already, so its
    // objects are not sent -dealloc now.
    if (!isMainThread())
        releaseDownTo(0);
    madeStack = nullptr;
    stackEnded = true;
}

void* AutoreleasePoolStack::push()
{
    const uintptr_t token = nextToken.fetch_add(1, std::memory_order_relaxed);
    m_pools.push_back({token, m_objects.size()});
    return reinterpret_cast<void*>(token);
}

bool AutoreleasePoolStack::pop(void* token)
{
    const auto wanted = reinterpret_cast<uintptr_t>(token);
    for (size_t i = m_pools.size(); i-- > 0;) {
        if (m_pools[i].token != wanted)
            continue;
        const size_t start = m_pools[i].start;
        // The pools stay open while their objects go, so a -dealloc that pushes and pops a pool
        // of its own, or autoreleases, finds the stack as it expects.
        releaseDownTo(start);
        if (m_pools.size() > i)
            m_pools.resize(i);
        return true;
    }
    return false;
}

bool AutoreleasePoolStack::add(id obj)
{
    m_objects.push_back(obj);
    return !m_pools.empty();
}

void AutoreleasePoolStack::releaseDownTo(size_t start) noexcept
{
    while (m_objects.size() > start) {
        const id obj = m_objects.back();
        m_objects.pop_back();
        objc_release(obj);
    }
}

} // namespace objc
