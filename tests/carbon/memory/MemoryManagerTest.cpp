/*
 * Exercises the memory manager: pointers and handles keep their sizes, zero when asked, resize
 * while keeping their bytes, and refuse stale, null, locked or bad-sized requests. Each call
 * leaves its result in MemError, which the tests read at once, and which is kept for each thread
 * separately. Read-only handles, whether lent the maker's bytes or made read-only, refuse every
 * change, and borrowed bytes keep a handle from being disposed of until each borrow is given back.
 */
#include <Carbon/CarbonReadOnlyHandles.h>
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
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and only
    // work in one that returns void.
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
    // NewPtr(0) still returns a block, and GetPtrSize reports 0 for it.
    EXPECT_NE(empty, nullptr) << "a zero-length block still has an address";
    EXPECT_EQ(GetPtrSize(empty), 0);
    DisposePtr(empty);
}

TEST(MemoryPointers, BadPointersAreRefusedNotFreed)
{
    EXPECT_EQ(NewPtr(-1), nullptr);
    // A negative size is refused as memFullErr and yields null.
    EXPECT_EQ(MemError(), memFullErr);

    Ptr p = NewPtr(8);
    DisposePtr(p);
    // The second dispose is refused with memWZErr rather than freeing the block again, and
    // GetPtrSize on the same pointer then returns 0 with the same error.
    DisposePtr(p);
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_EQ(GetPtrSize(p), 0);
    EXPECT_EQ(MemError(), memWZErr);

    char onStack[8];
    // A pointer that NewPtr never returned, here a stack array, is refused the same way; null gets
    // nilHandleErr instead.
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
    // A negative size sets memFullErr and leaves the two bytes unchanged.
    SetHandleSize(h, -5);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(contents(h), "ab");
    DisposeHandle(h);
}

TEST(MemoryHandles, LockedBlockNeverMoves)
{
    Handle h = handleWith("0123456789");
    HLock(h);
    // After HLock the test expects bit 0x80 of the state to be set, and after HUnlock it expects
    // it clear.
    EXPECT_TRUE(HGetState(h) & 0x80);
    Ptr block = *h;

    SetHandleSize(h, 4);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, block);
    SetHandleSize(h, 10);
    // Shrinking to 4 and growing back to 10 stays inside the original block, so the locked handle
    // allows it; growing to 1 MB would need a move and is refused with memLockedErr, leaving the
    // size at 10.
    EXPECT_EQ(MemError(), noErr) << "growing back within the block it had";
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), memLockedErr);
    EXPECT_EQ(*h, block);
    EXPECT_EQ(GetHandleSize(h), 10);
    EmptyHandle(h);
    // Emptying would free the block, so a locked handle refuses it too.
    EXPECT_EQ(MemError(), memLockedErr);

    HUnlock(h);
    EXPECT_FALSE(HGetState(h) & 0x80);
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), noErr);
    // Only "0123" is checked because the handle was shrunk to 4 bytes before growing back; the
    // rest of the bytes were not kept.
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
    // Only the top three flag bits survive: writing 0xFF reads back as 0xE0.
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
    // The source is the destination, so the 8 bytes "abcdeXbc" must be read while the block grows,
    // giving 16 bytes.
    EXPECT_EQ(HandAndHand(a, a), noErr) << "appending a handle to itself while it grows";
    EXPECT_EQ(contents(a), "abcdeXbcabcdeXbc");
    EXPECT_EQ(PtrToXHand("zz", copy, 2), noErr);
    EXPECT_EQ(contents(copy), "zz");
    // Offset 5 of "abcdeXbcabcdeXbc" for 6 bytes is "Xbcabc", so the handle is replaced by part of
    // its own old bytes.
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
    // Each call below is run on a disposed handle and on null: the first is refused with memWZErr
    // and the second with nilHandleErr, and the same code also comes back in MemError.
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
    // A null source or a negative length is paramErr rather than a memory error.
    EXPECT_EQ(PtrToHand(nullptr, &out, 4), paramErr);
    EXPECT_EQ(PtrToHand("abc", &out, -1), paramErr);
}

TEST(MemoryReadOnlyHandles, ALentHandleIsTheMakersBytes)
{
    const std::string maker = "lent bytes";
    // The handle points straight at the maker's bytes, so they must outlive it; copying it with
    // HandToHand yields an ordinary handle with bytes of its own.
    Handle h = CarbonNewLentHandle(maker.data(), Size(maker.size()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, maker.data()) << "not copied";
    EXPECT_EQ(GetHandleSize(h), Size(maker.size()));
    Handle copy = h;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(*copy, maker.data());
    EXPECT_EQ(PtrAndHand("!", copy, 1), noErr) << "the copy is an ordinary handle";
    EXPECT_EQ(contents(copy), maker + "!");
    DisposeHandle(copy);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr) << "disposing frees nothing of the maker's";
    EXPECT_EQ(maker, "lent bytes");

    // A null pointer is accepted only with size 0; null with 4 bytes and a negative size both fail
    // with paramErr.
    Handle empty = CarbonNewLentHandle(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);
    DisposeHandle(empty);
    EXPECT_EQ(CarbonNewLentHandle(nullptr, 4), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(CarbonNewLentHandle(maker.data(), -1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
}

// A read-only handle, lent or made so, refuses every change of its size or bytes.
TEST(MemoryReadOnlyHandles, RefuseEveryChange)
{
    // Records the block address, runs one change, and expects memLockedErr with the same address
    // and the same six bytes afterwards.
    const auto expectNoChange = [](Handle h, std::function<OSErr(Handle)> change) {
        const Ptr block = *h;
        EXPECT_EQ(change(h), memLockedErr);
        EXPECT_EQ(*h, block);
        EXPECT_EQ(contents(h), "abcdef");
    };
    const auto resize = [](Size size) {
        return [size](Handle h) {
            SetHandleSize(h, size);
            return MemError();
        };
    };
    // Even a resize to the current size of 6 is refused, as are appending, replacing and emptying.
    const std::pair<const char*, std::function<OSErr(Handle)>> changes[] = {
        {"grown", resize(9)},
        {"shrunk", resize(2)},
        {"same size", resize(6)},
        {"appended", [](Handle h) { return PtrAndHand("gh", h, 2); }},
        {"appended to itself", [](Handle h) { return HandAndHand(h, h); }},
        {"replaced", [](Handle h) { return PtrToXHand("xyz", h, 3); }},
        {"emptied",
         [](Handle h) {
             EmptyHandle(h);
             return MemError();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A fresh array for each case; only its first 6 bytes are lent, and afterwards it must
        // still read "abcdef".
        char maker[] = "abcdef";
        Handle lent = CarbonNewLentHandle(maker, 6);
        expectNoChange(lent, change);
        EXPECT_STREQ(maker, "abcdef");
        DisposeHandle(lent);
        Handle made = handleWith("abcdef");
        EXPECT_EQ(CarbonMakeHandleReadOnly(made), noErr);
        expectNoChange(made, change);
        DisposeHandle(made);
        // Disposing of a read-only handle with no borrowers succeeds with noErr.
        EXPECT_EQ(MemError(), noErr);
    }
}

TEST(MemoryReadOnlyHandles, BorrowedBytesAreNeverDisposedOf)
{
    Handle h = handleWith("abcdef");
    const void* bytes = nullptr;
    Size size = 0;
    // Borrowing and giving back need a read-only handle; an ordinary one gets paramErr.
    EXPECT_EQ(CarbonBorrowHandleBytes(h, &bytes, &size), paramErr) << "not read-only yet";
    EXPECT_EQ(CarbonGiveBackHandleBytes(h), paramErr);
    ASSERT_EQ(CarbonMakeHandleReadOnly(h), noErr);
    // Two readers borrow, so the borrow count is 2; each borrow yields the block address and size
    // 6.
    for (int reader = 0; reader < 2; ++reader) {
        ASSERT_EQ(CarbonBorrowHandleBytes(h, &bytes, &size), noErr);
        EXPECT_EQ(bytes, *h);
        EXPECT_EQ(size, 6);
    }
    DisposeHandle(h);
    // Disposal is refused with memLockedErr while any borrow is out and the bytes stay intact;
    // only after both give-backs does it succeed, and a third give-back is paramErr.
    EXPECT_EQ(MemError(), memLockedErr);
    EXPECT_EQ(CarbonGiveBackHandleBytes(h), noErr);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), memLockedErr) << "one reader left";
    EXPECT_EQ(contents(h), "abcdef");
    EXPECT_EQ(CarbonGiveBackHandleBytes(h), noErr);
    EXPECT_EQ(CarbonGiveBackHandleBytes(h), paramErr);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr);

    // After disposal h is stale, so borrowing or making it read-only gets memWZErr.
    EXPECT_EQ(CarbonBorrowHandleBytes(h, &bytes, &size), memWZErr);
    EXPECT_EQ(CarbonBorrowHandleBytes(nullptr, &bytes, &size), nilHandleErr);
    EXPECT_EQ(CarbonMakeHandleReadOnly(h), memWZErr);
}

TEST(MemoryErrors, MemErrorBelongsToTheCallingThread)
{
    Ptr p = NewPtr(1);
    ASSERT_EQ(MemError(), noErr);
    // The error set on the other thread does not change the main thread's MemError, which still
    // reads noErr.
    std::thread([] {
        DisposePtr(nullptr);
        EXPECT_EQ(MemError(), nilHandleErr);
    }).join();
    EXPECT_EQ(MemError(), noErr);
    DisposePtr(p);
}

} // namespace
