#pragma once

#include "MainThread.h"
#include "PluginSDK.h"

#include <cstddef>
#include <cstdint>

namespace fw {

class ClassInfo;
class Object;

// The block of a framework object: this header, then the instance data (zero-filled) of every
// plug-in class of its chain at the class's dataOffset, counted from kInstanceDataStart.
struct ObjectHeader {
    int32_t refCount;
    uint32_t liveMark; // kLiveMark while the block is allocated
    const ClassInfo* cls;
    Object* cppObject;
    uint32_t state;
    uint32_t blockSize; // as allocated, for BlockCache
};

// Owns every object block: creation, reference counts, destruction and the live set.
// Main-thread only, as the objects' classes, their C++ parts and their plain reference counts
// are: every entry checks its caller in debug and sanitizer builds (MainThread), naming it.
class ObjectStore {
public:
    using Caller = CallSite;
    enum State : uint32_t { Alive = 1, Dying = 2 };
    static constexpr uint32_t kLiveMark = 0x4f424a21; // "OBJ!"
    static constexpr std::size_t kInstanceDataStart = 32; // the header, rounded up to 16

    // A new block of `cls` with its plug-in constructors run root-first, or null when the
    // memory cannot be had. The count starts at `initialCount`.
    static FrameworkObject create(const ClassInfo& cls, int32_t initialCount,
                                  Caller caller = Caller::current());
    // The header of a live (not dying) object, or null for null, dead and dying handles.
    static ObjectHeader* liveHeader(FrameworkObject handle, Caller caller = Caller::current());
    // The header of an allocated block, dying ones included (for the object's own destructor).
    static ObjectHeader* header(FrameworkObject handle, Caller caller = Caller::current());
    static bool isAlive(FrameworkObject handle, Caller caller = Caller::current());

    // The header of the block of a C++ part that exists: that block is allocated as long as
    // the part is, so it is read without a look-up in the live set.
    static ObjectHeader* ownHeader(FrameworkObject handle, Caller caller = Caller::current());

    static bool retain(FrameworkObject handle, Caller caller = Caller::current());
    static bool release(FrameworkObject handle, Caller caller = Caller::current());
    // The same for the handle of a C++ part that exists (Object's own reference counting).
    static bool retainOwn(FrameworkObject handle, Caller caller = Caller::current());
    static bool releaseOwn(FrameworkObject handle, Caller caller = Caller::current());

    static unsigned char* instanceBase(FrameworkObject handle);
    // Frees a block whose C++ part is being destroyed outside the runtime (a throwing
    // constructor): plug-in destructors, then the block.
    static void destroyWithoutCppPart(FrameworkObject handle, Caller caller = Caller::current());
    static std::size_t liveCount(Caller caller = Caller::current());

private:
    static ObjectHeader* aliveOnly(ObjectHeader* h);
    static bool retainAt(ObjectHeader* h);
    static bool releaseAt(ObjectHeader* h);
    static void destroy(FrameworkObject handle);
    static void runPluginDestructors(FrameworkObject handle, const ClassInfo& cls);
    static void freeBlock(FrameworkObject handle);
};

} // namespace fw
