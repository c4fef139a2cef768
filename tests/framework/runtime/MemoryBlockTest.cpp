/*
 * Tests MemoryBlock through its C++ methods and through the C services a plug-in calls on its
 * handle. Runtime::start runs once for the suite, before any block or array is made. The tests
 * check zero-filling on creation and on growth, rejection of bad sizes, range checks on the typed
 * accessors, and construction by class name. They also check that the services give neutral
 * results for a handle of the wrong class, and ObjectArray's reference counting as elements are
 * added, read and removed.
 */
#include "MemoryBlock.h"
#include "ObjectArray.h"
#include "Runtime.h"
#include "RuntimeServices.h"

#include <gtest/gtest.h>

namespace {

using namespace fw;

class MemoryBlockTest : public testing::Test {
protected:
    // Runs once before all tests of the suite, so every block and array below is made after the
    // runtime has started.
    static void SetUpTestSuite() { Runtime::start(); }
};

TEST_F(MemoryBlockTest, StartsZeroedAndGrowsZeroed)
{
    auto block = MemoryBlock::create(8);
    ASSERT_TRUE(block.ok());
    Ref<MemoryBlock> b = *block;
    EXPECT_EQ(b->size(), 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(b->byte(i), 0);
    b->setInt32Value(4, -2);
    // setSize returns an error value, so false means the growth worked. The old bytes are kept and
    // the eight new ones read as zero.
    ASSERT_FALSE(b->setSize(16));
    EXPECT_EQ(b->int32Value(4), -2);
    EXPECT_EQ(b->byte(15), 0);
    // The C services must report the new size and the same data pointer as the C++ object after
    // the resize.
    EXPECT_EQ(memoryBlockGetSize(b->handle()), 16);
    EXPECT_EQ(memoryBlockGetPtr(b->handle()), b->data());
}

TEST_F(MemoryBlockTest, RefusesBadSizes)
{
    // A negative size, one past kMaxSize and INT32_MIN each fail with InvalidArgument. Size zero,
    // checked after the loop, is accepted.
    for (int32_t size : {-1, MemoryBlock::kMaxSize + 1, INT32_MIN}) {
        auto block = MemoryBlock::create(size);
        ASSERT_FALSE(block.ok());
        EXPECT_EQ(block.error().code, RuntimeErrorCode::InvalidArgument);
    }
    EXPECT_TRUE(MemoryBlock::create(0).ok());
}

TEST_F(MemoryBlockTest, TypedAccessorsCheckTheRange)
{
    Ref<MemoryBlock> b = *MemoryBlock::create(12);
    b->setDoubleValue(4, 2.5);
    EXPECT_EQ(b->doubleValue(4), 2.5);
    b->setStringValue(0, String("abcd"));
    // Two bytes from offset 1 of "abcd" give "bc", tagged with the raw-bytes encoding.
    EXPECT_EQ(b->stringValue(1, 2).bytes(), "bc");
    EXPECT_EQ(b->stringValue(1, 2).encoding(), uint32_t(kRuntimeEncodingRawBytes));
    // An int32 at offset 9 needs bytes 9 to 12 of a 12-byte block. The check covers the offset
    // plus the value's width, not only the offset.
    EXPECT_THROW(b->int32Value(9), OutOfBoundsException);
    EXPECT_THROW(b->setDoubleValue(-1, 0), OutOfBoundsException);
    EXPECT_THROW(b->byte(12), OutOfBoundsException);
    // Offset plus length here exceeds the int32 range; the test expects an exception, not a
    // wrapped sum that passes.
    EXPECT_THROW(b->stringValue(10, INT32_MAX), OutOfBoundsException);
    // Three bytes from offset 10 would end at 13, past the 12-byte end, so nothing is written.
    EXPECT_THROW(b->setStringValue(10, String("xyz")), OutOfBoundsException);
}

TEST_F(MemoryBlockTest, PluginsCanMakeOneByName)
{
    FrameworkObject handle = pluginNewInstance("MemoryBlock");
    ASSERT_NE(handle, nullptr);
    auto* block = dynamic_cast<MemoryBlock*>(Object::fromHandle(handle));
    ASSERT_NE(block, nullptr);
    // pluginNewInstance hands the caller the only reference, so the single unlockObject below
    // destroys the block.
    EXPECT_EQ(block->referenceCount(), 1);
    EXPECT_EQ(memoryBlockGetSize(handle), 0);
    unlockObject(handle);
    EXPECT_FALSE(Object::isAlive(handle));
}

TEST_F(MemoryBlockTest, ServicesRefuseOtherClasses)
{
    Ref<ObjectArray> array = ObjectArray::create();
    // A handle of another class gives a null pointer and size zero instead of being read as a
    // block. The array services likewise give -1 and null for a block.
    EXPECT_EQ(memoryBlockGetPtr(array->handle()), nullptr);
    EXPECT_EQ(memoryBlockGetSize(array->handle()), 0);
    Ref<MemoryBlock> block = *MemoryBlock::create(4);
    EXPECT_EQ(runtimeUBound(block->handle()), -1);
    EXPECT_EQ(runtimeDirectReadObjectArray(block->handle(), 0), nullptr);
}

TEST_F(MemoryBlockTest, ObjectArrayHoldsOneReferencePerElement)
{
    // The upper bound is the last index, so an n-element array reports n-1, and a null handle
    // reports -1.
    Ref<ObjectArray> array = ObjectArray::create(1); // one nil element, upper bound 0
    EXPECT_EQ(runtimeUBound(array->handle()), 0);
    EXPECT_EQ(runtimeDirectReadObjectArray(array->handle(), 0), nullptr);
    Ref<MemoryBlock> block = *MemoryBlock::create(4);
    array->append(block->handle());
    // append takes its own reference: one from the Ref plus one held by the array.
    EXPECT_EQ(block->referenceCount(), 2);
    EXPECT_EQ(runtimeUBound(array->handle()), 1);

    FrameworkObject element = runtimeDirectReadObjectArray(array->handle(), 1);
    EXPECT_EQ(element, block->handle());
    EXPECT_EQ(block->referenceCount(), 3); // one for the caller
    // Gives back the reference the read handed out, so the count returns to 2.
    unlockObject(element);
    // Index 2 is past the upper bound 1, and -1 is below zero. Both give null and take no
    // reference.
    EXPECT_EQ(runtimeDirectReadObjectArray(array->handle(), 2), nullptr);
    EXPECT_EQ(runtimeDirectReadObjectArray(array->handle(), -1), nullptr);

    // Removing the nil element shifts the block to index 0, so index 1 no longer exists and set(1)
    // throws.
    array->remove(0);
    EXPECT_EQ(array->handleAt(0), block->handle());
    EXPECT_THROW(array->set(1, nullptr), OutOfBoundsException);
    // Dropping the last Ref to the array releases the reference it held for its element, leaving
    // only the block's own Ref.
    array = nullptr;
    EXPECT_EQ(block->referenceCount(), 1);
    EXPECT_EQ(runtimeUBound(nullptr), -1);
}

} // namespace
