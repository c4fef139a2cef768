#pragma once

#include "Exceptions.h"
#include "Object.h"
#include "RuntimeError.h"
#include "String.h"

#include <cstdint>
#include <vector>

namespace fw {

// The framework's MemoryBlock: a run of bytes of a fixed, changeable size, zero-filled when
// made or grown. Plug-ins reach its bytes through memoryBlockGetPtr and memoryBlockGetSize;
// the address stays valid until the size changes. Typed accessors read and write at a byte
// offset in the machine's byte order (little-endian); an access past the end raises
// OutOfBoundsException.
class MemoryBlock : public Object {
public:
    static constexpr int32_t kMaxSize = 1 << 30;

    // Size 0 to kMaxSize; anything else, or no memory, is an error.
    static Result<Ref<MemoryBlock>> create(int32_t size);

    int32_t size() const { return static_cast<int32_t>(m_bytes.size()); }
    RuntimeError setSize(int32_t size);
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }

    uint8_t byte(int32_t offset) const;
    void setByte(int32_t offset, uint8_t value);
    int32_t int32Value(int32_t offset) const;
    void setInt32Value(int32_t offset, int32_t value);
    double doubleValue(int32_t offset) const;
    void setDoubleValue(int32_t offset, double value);
    // `length` bytes from `offset` as raw bytes, and back.
    String stringValue(int32_t offset, int32_t length) const;
    void setStringValue(int32_t offset, const String& bytes);

    // The factory the class table uses for "MemoryBlock" (an empty block).
    static Object* createForClass(const ClassInfo& cls);

protected:
    explicit MemoryBlock(const ClassInfo& cls);
    ~MemoryBlock() override = default;

private:
    void checkRange(int32_t offset, int32_t length) const;
    template <class T> T load(int32_t offset) const;
    template <class T> void store(int32_t offset, T value);
    std::vector<uint8_t> m_bytes;
};

} // namespace fw
