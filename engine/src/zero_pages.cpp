#include "engine/zero_pages.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define CORVINA_MMAP 1
#endif

namespace engine {

#if defined(_WIN32)

void* allocateZeroPages(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseZeroPages(void* block, std::size_t) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

void* rezeroPages(void* block, std::size_t bytes) {
    releaseZeroPages(block, bytes);
    return allocateZeroPages(bytes);
}

#elif defined(CORVINA_MMAP)

namespace {

void adviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    // Probes land anywhere in the table: large pages save most of the address translation misses.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace

void* allocateZeroPages(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    adviseHugePages(block, bytes);
    return block;
}

void releaseZeroPages(void* block, std::size_t bytes) {
    if (block) munmap(block, bytes);
}

void* rezeroPages(void* block, std::size_t bytes) {
    // A fixed mapping over the same range replaces its pages with fresh zero ones at once.
    void* fresh =
        mmap(block, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (fresh == MAP_FAILED) {
        releaseZeroPages(block, bytes);
        return allocateZeroPages(bytes);
    }
    adviseHugePages(fresh, bytes);
    return fresh;
}

#else

// Elsewhere calloc is the best portable promise: large blocks come fresh from the system.
void* allocateZeroPages(std::size_t bytes) {
    return std::calloc(1, bytes);
}

void releaseZeroPages(void* block, std::size_t) {
    std::free(block);
}

void* rezeroPages(void* block, std::size_t bytes) {
    std::free(block);
    return std::calloc(1, bytes);
}

#endif

namespace {

class SystemPages final : public PageSource {
  public:
    void* allocate(std::size_t bytes) override { return allocateZeroPages(bytes); }
    void release(void* block, std::size_t bytes) override { releaseZeroPages(block, bytes); }
    void* rezero(void* block, std::size_t bytes) override { return rezeroPages(block, bytes); }
};

}  // namespace

PageSource& systemPages() {
    static SystemPages pages;
    return pages;
}

}  // namespace engine
