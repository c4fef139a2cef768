// The C entry points for reference counting and autorelease pools.
#include "AutoreleasePoolStack.h"
#include "Diagnostics.h"
#include "ObjcClass.h"

#include <atomic>

using namespace objc;

namespace
{

// Reads and writes the count in place with atomic operations, though the header field is a plain
// integer.
std::atomic_ref<uintptr_t> countOf(id obj)
{
    return std::atomic_ref<uintptr_t>(retainWord(obj));
}

void sendDealloc(id obj)
{
    // Interned once, on the first deallocation.
    static const SEL dealloc = sel_registerName("dealloc");
    reinterpret_cast<void (*)(id, SEL)>(objc_msgSend)(obj, dealloc);
}

} // namespace

extern "C" {

id objc_retain(id obj)
{
    if (!obj)
        return obj;
    // A failed compare_exchange reloads `value`, so each retry rechecks the 0 and constant cases
    // against the current count.
    auto count = countOf(obj);
    uintptr_t value = count.load(std::memory_order_relaxed);
    do {
        // 0: the object is being deallocated and cannot be kept alive any more.
        if (value == 0 || value == OBJC_CONSTANT_RETAIN_COUNT)
            return obj;
    } while (!count.compare_exchange_weak(value, value + 1, std::memory_order_relaxed));
    return obj;
}

void objc_release(id obj)
{
    if (!obj)
        return;
    auto count = countOf(obj);
    uintptr_t value = count.load(std::memory_order_relaxed);
    do {
        if (value == 0 || value == OBJC_CONSTANT_RETAIN_COUNT)
            return;
    } while (!count.compare_exchange_weak(value, value - 1, std::memory_order_acq_rel,
                                          std::memory_order_relaxed));
    // On success `value` keeps the count seen before the decrement, so 1 means this call took it
    // to 0 and so sends dealloc.
    if (value == 1)
        sendDealloc(obj);
}

id objc_autorelease(id obj)
{
    // Objects with the constant count are never counted, so a pool would never free them either.
    if (!obj || countOf(obj).load(std::memory_order_relaxed) == OBJC_CONSTANT_RETAIN_COUNT)
        return obj;
    AutoreleasePoolStack* stack = AutoreleasePoolStack::current();
    if (!stack) {
        reportError("objc_autorelease", "the thread is ending; the object is kept");
        return obj;
    }
    // The fallback is true so that an allocation failure, already reported by guarded, is not
    // reported again as a missing pool.
    const bool inPool = guarded("objc_autorelease", true, [&] { return stack->add(obj); });
    // One warning per process: exchange returns false only to the first caller.
    static std::atomic<bool> warned{false};
    if (!inPool && !warned.exchange(true))
        reportError("objc_autorelease", "no pool in place; the object lives until its thread ends");
    return obj;
}

uintptr_t objc_retainCount(id obj)
{
    // Nil gives 0, as does an object already being deallocated.
    return obj ? countOf(obj).load(std::memory_order_relaxed) : 0;
}

void* objc_autoreleasePoolPush(void)
{
    AutoreleasePoolStack* stack = AutoreleasePoolStack::current();
    if (!stack) {
        reportError("objc_autoreleasePoolPush", "the thread is ending");
        return nullptr;
    }
    // Gives nullptr if the push cannot allocate.
    return guarded("objc_autoreleasePoolPush", static_cast<void*>(nullptr),
                   [&] { return stack->push(); });
}

void objc_autoreleasePoolPop(void* pool)
{
    AutoreleasePoolStack* stack = AutoreleasePoolStack::current();
    // Also reports a nullptr pool, such as the result of a failed push.
    if (!stack || !stack->pop(pool))
        reportError("objc_autoreleasePoolPop", "no such pool open on this thread");
}

} // extern "C"
