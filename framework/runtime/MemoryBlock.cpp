/*
 * Implements MemoryBlock over a std::vector of bytes. create makes an empty block of the class
 * table's "MemoryBlock" class and sizes it with setSize. setSize refuses sizes outside 0 to
 * kMaxSize and turns a failed allocation into an OutOfMemory error instead of an exception. Every
 * typed read and write runs checkRange first and then copies with memcpy, so any offset works
 * whatever its alignment.
 */
#include "MemoryBlock.h"

#include "ClassTable.h"
#include "Exceptions.h"

#include <cstring>
#include <new>

namespace fw {

MemoryBlock::MemoryBlock(const ClassInfo& cls) : Object(cls) {}

Result<Ref<MemoryBlock>> MemoryBlock::create(int32_t size)
{
    auto block = Ref<MemoryBlock>(new MemoryBlock(ClassTable::instance().require("MemoryBlock")));
    // A bad size or a failed allocation returns the error in place of the block.
    if (RuntimeError e = block->setSize(size))
        return e;
    return block;
}

Object* MemoryBlock::createForClass(const ClassInfo& cls)
{
    return new MemoryBlock(cls);
}

RuntimeError MemoryBlock::setSize(int32_t size)
{
    // For example, -1 or kMaxSize + 1 fails here, while exactly kMaxSize bytes is allowed.
    if (size < 0 || size > kMaxSize)
        return RuntimeError::make(RuntimeErrorCode::InvalidArgument,
                                  "a memory block cannot have " + std::to_string(size) + " bytes");
    try {
        // Growing fills the new bytes with zero, and shrinking keeps the first size bytes. Either
        // change may move the storage, so earlier data() pointers must not be used afterwards.
        m_bytes.resize(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return RuntimeError::make(RuntimeErrorCode::OutOfMemory,
                                  "no memory for " + std::to_string(size) + " bytes");
    }
    return {};
}

void MemoryBlock::checkRange(int32_t offset, int32_t length) const
{
    // The sum is taken in 64 bits so it cannot wrap: offset 2147483647 with length 4 gives
    // 2147483651, which exceeds every size and throws. A zero length at offset == size() passes.
    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > size())
        throw OutOfBoundsException("The memory block of " + std::to_string(size()) +
                                   " bytes has no " + std::to_string(length) + " bytes at offset " +
                                   std::to_string(offset) + ".");
}

template <class T> T MemoryBlock::load(int32_t offset) const
{
    // sizeof(T) is 1, 4 or 8 for the accessors here, so it fits in int32_t unchanged.
    checkRange(offset, sizeof(T));
    T value;
    // The bytes are copied rather than read through a cast pointer, so an odd offset such as 3 is
    // fine for a double.
    std::memcpy(&value, m_bytes.data() + offset, sizeof value);
    return value;
}

template <class T> void MemoryBlock::store(int32_t offset, T value)
{
    checkRange(offset, sizeof(T));
    std::memcpy(m_bytes.data() + offset, &value, sizeof value);
}

uint8_t MemoryBlock::byte(int32_t offset) const
{
    return load<uint8_t>(offset);
}

void MemoryBlock::setByte(int32_t offset, uint8_t value)
{
    store(offset, value);
}

int32_t MemoryBlock::int32Value(int32_t offset) const
{
    return load<int32_t>(offset);
}

void MemoryBlock::setInt32Value(int32_t offset, int32_t value)
{
    store(offset, value);
}

double MemoryBlock::doubleValue(int32_t offset) const
{
    return load<double>(offset);
}

void MemoryBlock::setDoubleValue(int32_t offset, double value)
{
    store(offset, value);
}

String MemoryBlock::stringValue(int32_t offset, int32_t length) const
{
    checkRange(offset, length);
    // The bytes are tagged as raw bytes, so no text conversion takes place.
    return String::fromBytes(std::string(reinterpret_cast<const char*>(m_bytes.data()) + offset,
                                         static_cast<std::size_t>(length)),
                             kRuntimeEncodingRawBytes);
}

void MemoryBlock::setStringValue(int32_t offset, const String& bytes)
{
    const auto length = bytes.bytes().size();
    // The length is compared while still a size_t, so the narrowing cast below cannot change its
    // value.
    if (length > static_cast<std::size_t>(kMaxSize))
        throw OutOfBoundsException("The text is longer than any memory block.");
    checkRange(offset, static_cast<int32_t>(length));
    std::memcpy(m_bytes.data() + offset, bytes.bytes().data(), length);
}

} // namespace fw
