#include "BlockCache.h"

#include <Carbon/CarbonMemoryChecks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#if CARBON_SANITIZED_BUILD
// The sanitizers' allocator hooks (GCC 12 ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace fw {
namespace {

bool aligned(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) % 16 == 0;
}

TEST(BlockCache, EveryBlockIsAlignedAndHoldsItsSize)
{
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(32), std::size_t(47),
                             BlockCache::kLargest, BlockCache::kLargest + 1, std::size_t(4096)}) {
        void* block = BlockCache::allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(aligned(block)) << size;
        std::memset(block, 0xA5, size);
        BlockCache::release(block, size);
    }
}

// A block comes back for a size of its own 16-byte class only.
TEST(BlockCache, ABlockIsReusedOnlyWithinItsSize)
{
    if (!BlockCache::keeps())
        GTEST_SKIP() << "nothing is kept while a checker watches";
    struct Case {
        std::size_t freed, asked;
        bool reused;
    } cases[] = {
        {40, 48, true},   // one class
        {40, 33, true},
        {48, 64, false},  // the next class
        {64, 48, false},
    };
    for (const Case& c : cases) {
        void* block = BlockCache::allocate(c.freed);
        BlockCache::release(block, c.freed);
        void* again = BlockCache::allocate(c.asked);
        EXPECT_EQ(again == block, c.reused) << c.freed << " then " << c.asked;
        BlockCache::release(again, c.asked);
    }
}

// Past the cap the frees go to the system: the cache stays bounded however many are freed.
TEST(BlockCache, KeepsAtMostItsCapOfOneSize)
{
    if (!BlockCache::keeps())
        GTEST_SKIP() << "nothing is kept while a checker watches";
    constexpr std::size_t kSize = 208; // a class no other test here uses
    std::vector<void*> blocks(BlockCache::kKeptPerSize + 8);
    for (void*& block : blocks)
        block = BlockCache::allocate(kSize);
    for (void* block : blocks)
        BlockCache::release(block, kSize);
    std::vector<void*> again(blocks.size());
    std::size_t reused = 0;
    for (void*& block : again) {
        block = BlockCache::allocate(kSize);
        reused += std::find(blocks.begin(), blocks.end(), block) != blocks.end();
    }
    // The system may hand back a block it had just been given; the kept ones come first.
    EXPECT_GE(reused, std::size_t(BlockCache::kKeptPerSize));
    for (void* block : again)
        BlockCache::release(block, kSize);
}

// A thread keeps its own blocks, frees them when it ends, and a block made on one thread may
// be given back on another.
TEST(BlockCache, BlocksCrossThreadsAndEndWithThem)
{
    std::vector<void*> made;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(BlockCache::allocate(96));
        BlockCache::release(BlockCache::allocate(96), 96);
    });
    maker.join();
    for (void* block : made)
        BlockCache::release(block, 96);
    std::thread other([&] {
        void* block = BlockCache::allocate(96);
        EXPECT_TRUE(aligned(block));
        BlockCache::release(block, 96);
    });
    other.join();
}

// While a checker watches, a block given back goes to free at once, so that a use after the free
// is still seen.
#if CARBON_SANITIZED_BUILD
std::atomic<const volatile void*> g_lastFreed{nullptr};

void noteMalloc(const volatile void*, std::size_t) {}
void noteFree(const volatile void* block)
{
    g_lastFreed.store(block);
}
#endif

TEST(BlockCache, InASanitizerBuildABlockGivenBackIsFreedAtOnce)
{
#if CARBON_SANITIZED_BUILD
    static const int installed = __sanitizer_install_malloc_and_free_hooks(noteMalloc, noteFree);
    ASSERT_NE(installed, 0);
    EXPECT_FALSE(BlockCache::keeps());
    for (std::size_t size : {std::size_t(1), std::size_t(48), BlockCache::kLargest}) {
        void* block = BlockCache::allocate(size);
        ASSERT_NE(block, nullptr);
        BlockCache::release(block, size);
        EXPECT_EQ(g_lastFreed.load(), block) << size << " bytes: kept instead of freed";
    }
#else
    GTEST_SKIP() << "not a sanitizer build";
#endif
}

// Valgrind is no build flag: the program run under it must find out by itself. The probe gives
// a block back and writes to it: memcheck reports the write only when the block went to free.
// Valgrind's profilers check nothing, and the benchmarks count the instructions of the program as
// it runs: under callgrind the cache keeps its blocks.
TEST(BlockCache, UnderMemcheckAWriteAfterTheBlockWasGivenBackIsReportedAndCallgrindSeesItKept)
{
    if (CARBON_SANITIZED_BUILD)
        GTEST_SKIP() << "a sanitizer build does not run under valgrind";
    if (std::system("command -v valgrind >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "valgrind is not installed";
    const struct {
        const char* tool;
        int exitCode;
        const char* said;
    } cases[] = {
        {"--tool=memcheck --error-exitcode=99", 99, "keeps=0"},
        {"--tool=callgrind --callgrind-out-file=/dev/null", 0, "keeps=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string log = testing::TempDir() + "block-cache-probe.log";
        const std::string out = testing::TempDir() + "block-cache-probe.out";
        const std::string command = std::string("valgrind ") + c.tool + " --log-file=" + log + " " +
                                    BLOCK_CACHE_PROBE + " >" + out;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << "see " << log;
        std::ifstream said(out);
        std::string line;
        std::getline(said, line);
        EXPECT_EQ(line, c.said);
    }
}

} // namespace
} // namespace fw
