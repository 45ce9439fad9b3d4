// Large blocks of memory that read as zero and take physical pages only where they are written:
// a hash table that a search never reaches costs nothing, and clearing one hands its pages back
// instead of writing zeros over them.
#pragma once

#include <cstddef>

namespace engine {

// nullptr when the memory cannot be had. The block is aligned to at least 64 bytes.
void* allocateZeroPages(std::size_t bytes);
void releaseZeroPages(void* block, std::size_t bytes);
// Makes every byte of the block zero again; the block may move, so use the pointer returned
// (nullptr when fresh memory could not be had; the old block is then gone).
void* rezeroPages(void* block, std::size_t bytes);

// The three operations above as an object, so that a test can stand in a system that refuses
// large blocks.
class PageSource {
  public:
    virtual ~PageSource() = default;
    virtual void* allocate(std::size_t bytes) = 0;
    virtual void release(void* block, std::size_t bytes) = 0;
    virtual void* rezero(void* block, std::size_t bytes) = 0;
};
PageSource& systemPages();

}  // namespace engine
