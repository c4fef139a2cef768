#include <Carbon/CarbonLentHandles.h>
#include <Carbon/MacMemory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace
{

std::string contents(Handle h)
{
    return std::string(*h, size_t(GetHandleSize(h)));
}

Handle handleWith(const std::string& text)
{
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(text.data(), &h, long(text.size())), noErr);
    return h;
}

TEST(MemoryPointers, NewPtrKeepsItsSizeAndClearVariantZeroes)
{
    Ptr p = NewPtr(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetPtrSize(p), 100);
    DisposePtr(p);
    EXPECT_EQ(MemError(), noErr);

    Ptr zeroed = NewPtrClear(64);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + 64, [](char c) { return c == 0; }));
    DisposePtr(zeroed);

    Ptr empty = NewPtr(0);
    EXPECT_NE(empty, nullptr) << "a zero-length block still has an address";
    EXPECT_EQ(GetPtrSize(empty), 0);
    DisposePtr(empty);
}

TEST(MemoryPointers, BadPointersAreRefusedNotFreed)
{
    EXPECT_EQ(NewPtr(-1), nullptr);
    EXPECT_EQ(MemError(), memFullErr);

    Ptr p = NewPtr(8);
    DisposePtr(p);
    DisposePtr(p);
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_EQ(GetPtrSize(p), 0);
    EXPECT_EQ(MemError(), memWZErr);

    char onStack[8];
    DisposePtr(onStack);
    EXPECT_EQ(MemError(), memWZErr);
    DisposePtr(nullptr);
    EXPECT_EQ(MemError(), nilHandleErr);
}

TEST(MemoryHandles, ResizingKeepsContents)
{
    Handle h = handleWith("abc");
    SetHandleSize(h, 1000);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 1000);
    EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);
    SetHandleSize(h, 2);
    EXPECT_EQ(contents(h), "ab");
    SetHandleSize(h, -5);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(contents(h), "ab");
    DisposeHandle(h);
}

TEST(MemoryHandles, LockedBlockNeverMoves)
{
    Handle h = handleWith("0123456789");
    HLock(h);
    EXPECT_TRUE(HGetState(h) & 0x80);
    Ptr block = *h;

    SetHandleSize(h, 4);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, block);
    SetHandleSize(h, 10);
    EXPECT_EQ(MemError(), noErr) << "growing back within the block it had";
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), memLockedErr);
    EXPECT_EQ(*h, block);
    EXPECT_EQ(GetHandleSize(h), 10);
    EmptyHandle(h);
    EXPECT_EQ(MemError(), memLockedErr);

    HUnlock(h);
    EXPECT_FALSE(HGetState(h) & 0x80);
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(*h, "0123", 4), 0);
    DisposeHandle(h);
}

TEST(MemoryHandles, EmptyHandleHasNoBlockUntilResized)
{
    Handle h = NewEmptyHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(*h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    SetHandleSize(h, 3);
    ASSERT_NE(*h, nullptr);
    EmptyHandle(h);
    EXPECT_EQ(*h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
}

TEST(MemoryHandles, StateKeepsOnlyTheFlagBits)
{
    Handle h = NewHandleClear(4);
    EXPECT_EQ(std::string(*h, 4), std::string(4, '\0'));
    HSetState(h, SInt8(0xFF));
    EXPECT_EQ(HGetState(h), SInt8(0xE0));
    HSetState(h, 0);
    EXPECT_EQ(HGetState(h), 0);
    DisposeHandle(h);
}

TEST(MemoryHandles, CopyingAndAppending)
{
    Handle a = handleWith("abc");
    Handle copy = a;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(copy, a);
    (*copy)[0] = 'X';
    EXPECT_EQ(contents(a), "abc") << "the copy is independent";

    EXPECT_EQ(PtrAndHand("de", a, 2), noErr);
    EXPECT_EQ(contents(a), "abcde");
    EXPECT_EQ(HandAndHand(copy, a), noErr);
    EXPECT_EQ(contents(a), "abcdeXbc");
    EXPECT_EQ(HandAndHand(a, a), noErr) << "appending a handle to itself while it grows";
    EXPECT_EQ(contents(a), "abcdeXbcabcdeXbc");
    EXPECT_EQ(PtrToXHand("zz", copy, 2), noErr);
    EXPECT_EQ(contents(copy), "zz");
    EXPECT_EQ(PtrToXHand(*a + 5, a, 6), noErr) << "replacing a handle by a part of itself";
    EXPECT_EQ(contents(a), "Xbcabc");

    DisposeHandle(a);
    DisposeHandle(copy);
}

TEST(MemoryHandles, StaleOrNullHandlesAreRefused)
{
    Handle h = NewHandle(4);
    DisposeHandle(h);
    struct Case {
        const char* what;
        Handle handle;
        OSErr expected;
    };
    for (const Case& c : {Case{"disposed", h, memWZErr}, Case{"null", nullptr, nilHandleErr}}) {
        SCOPED_TRACE(c.what);
        DisposeHandle(c.handle);
        EXPECT_EQ(MemError(), c.expected);
        EXPECT_EQ(GetHandleSize(c.handle), 0);
        EXPECT_EQ(MemError(), c.expected);
        SetHandleSize(c.handle, 8);
        EXPECT_EQ(MemError(), c.expected);
        HLock(c.handle);
        EXPECT_EQ(MemError(), c.expected);
        EXPECT_EQ(PtrAndHand("x", c.handle, 1), c.expected);
    }
    Handle out = nullptr;
    EXPECT_EQ(PtrToHand(nullptr, &out, 4), paramErr);
    EXPECT_EQ(PtrToHand("abc", &out, -1), paramErr);
}

TEST(MemoryLentHandles, AreTheMakersBytesUntilTheyChange)
{
    const std::string maker = "lent bytes";
    Handle h = CarbonNewLentHandle(maker.data(), Size(maker.size()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, maker.data()) << "not copied";
    EXPECT_EQ(GetHandleSize(h), Size(maker.size()));
    Handle copy = h;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(*copy, maker.data());
    EXPECT_EQ(contents(copy), maker);
    DisposeHandle(copy);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr) << "disposing frees nothing of the maker's";
    EXPECT_EQ(maker, "lent bytes");

    Handle empty = CarbonNewLentHandle(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);
    DisposeHandle(empty);
    EXPECT_EQ(CarbonNewLentHandle(nullptr, 4), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(CarbonNewLentHandle(maker.data(), -1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
}

// Every change of size or contents moves a lent handle into a block of its own first, and a
// locked one refuses it: the maker's bytes are never written.
TEST(MemoryLentHandles, ChangesNeverReachTheMakersBytes)
{
    struct Case {
        const char* what;
        bool locked;
        std::function<OSErr(Handle)> change;
        OSErr expected;
        std::string after; // the handle's bytes then (grown: the ones it kept)
        Size size;
    };
    const auto resize = [](Size size) {
        return [size](Handle h) {
            SetHandleSize(h, size);
            return MemError();
        };
    };
    const auto empty = [](Handle h) {
        EmptyHandle(h);
        return MemError();
    };
    const Case cases[] = {
        {"grown", false, resize(9), noErr, "abcdef", 9},
        {"shrunk", false, resize(2), noErr, "ab", 2},
        {"same size", false, resize(6), noErr, "abcdef", 6},
        {"appended", false, [](Handle h) { return PtrAndHand("gh", h, 2); }, noErr, "abcdefgh", 8},
        {"appended to itself", false, [](Handle h) { return HandAndHand(h, h); }, noErr, "abcdefabcdef", 12},
        {"replaced", false, [](Handle h) { return PtrToXHand("xyz", h, 3); }, noErr, "xyz", 3},
        {"replaced by a part of itself", false, [](Handle h) { return PtrToXHand(*h + 2, h, 3); }, noErr, "cde", 3},
        {"emptied", false, empty, noErr, "", 0},
        {"locked, shrunk", true, resize(2), memLockedErr, "abcdef", 6},
        {"locked, appended", true, [](Handle h) { return PtrAndHand("gh", h, 2); }, memLockedErr, "abcdef", 6},
        {"locked, emptied", true, empty, memLockedErr, "abcdef", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char maker[] = "abcdef";
        Handle h = CarbonNewLentHandle(maker, 6);
        ASSERT_NE(h, nullptr);
        if (c.locked)
            HLock(h);
        EXPECT_EQ(c.change(h), c.expected);
        ASSERT_EQ(GetHandleSize(h), c.size);
        if (c.size > 0) {
            EXPECT_EQ(std::string(*h, c.after.size()), c.after);
            EXPECT_EQ(*h == maker, c.expected != noErr) << "changed: a block of its own";
        }
        EXPECT_STREQ(maker, "abcdef");
        DisposeHandle(h);
        EXPECT_EQ(MemError(), noErr);
    }
}

TEST(MemoryErrors, MemErrorBelongsToTheCallingThread)
{
    Ptr p = NewPtr(1);
    ASSERT_EQ(MemError(), noErr);
    std::thread([] {
        DisposePtr(nullptr);
        EXPECT_EQ(MemError(), nilHandleErr);
    }).join();
    EXPECT_EQ(MemError(), noErr);
    DisposePtr(p);
}

} // namespace
