// SPDX-License-Identifier: MIT
#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace platform {

namespace {

quintptr PageSize() {
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

void ReleaseReadPages(const void* begin, qint64 size) {
    const quintptr page = PageSize();
    const quintptr from = (quintptr(begin) + page - 1) / page * page;
    const quintptr to = (quintptr(begin) + quintptr(size)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
}

void PreferHugePages() {
    // The allocator keeps this much room at the top of the heap whenever it grows it, and keeps it
    // when memory is freed. A growth is a new mapping that would not carry the advice, so the room
    // is made large; untouched, it costs nothing.
    constexpr int kRoom = 1 << 30;
    if (mallopt(M_TOP_PAD, kRoom) == 0) return;
    // Blocks below the allocator's mapping threshold come from the heap: take them until the heap
    // grows, so the room is there to advise, then give them back (the room stays).
    std::array<void*, 64> blocks{};
    void* const top = sbrk(0);
    size_t taken = 0;
    while (taken < blocks.size() && sbrk(0) == top) {
        blocks[taken] = std::malloc(64 << 10);
        if (!blocks[taken]) break;
        ++taken;
    }
    const quintptr page = PageSize();
    const quintptr from = (quintptr(top) + page - 1) / page * page;
    const quintptr to = quintptr(sbrk(0)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
    for (size_t i = 0; i < taken; ++i) std::free(blocks[i]);
}

}  // namespace platform
