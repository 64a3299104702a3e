#include "platform/pictures/picture_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace salvo::platform {

PictureMemory::PictureMemory(size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t length = (bytes + page - 1) / page * page;
    // One huge page more than asked for, so that the start can move to a huge page boundary.
    mappingSize_ = length + kHugePage;
    mapping_ =
        mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapping_);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    data_ = static_cast<char*>(mapping_) + (aligned - start);
    // Only a wish: where huge pages are off, the memory simply stays in small pages.
    madvise(data_, length, MADV_HUGEPAGE);
}

PictureMemory::~PictureMemory() {
    if (mapping_) munmap(mapping_, mappingSize_);
}

}  // namespace salvo::platform
