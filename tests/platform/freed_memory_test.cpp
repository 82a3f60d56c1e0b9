#include "platform/freed_memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(FreedMemoryTest, FreedHeapPagesGoBackToTheSystem) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only the GNU C library keeps freed pages resident";
#endif
    // Blocks under the allocator's mmap threshold come from the heap. The last
    // one stays, so freeing the others leaves a hole that free() alone keeps.
    constexpr std::size_t kBlock = 16 * 1024;
    constexpr int kCount = 2048;  // 32 MB
    std::vector<char*> blocks;
    for (int i = 0; i <= kCount; ++i) {
        auto* block = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, i & 0xff, kBlock);
        blocks.push_back(block);
    }
    for (int i = 0; i < kCount; ++i) std::free(blocks[i]);
    const long before = residentKiB();

    releaseFreedMemory();

    const long released = before - residentKiB();
    std::free(blocks.back());
    EXPECT_GT(released, 16 * 1024) << "KiB released of the 32 MB freed";
}

}  // namespace
}  // namespace vantrel
