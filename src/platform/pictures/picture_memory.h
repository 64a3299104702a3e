// Pixel memory for the big pictures, in huge pages where the system allows them. Start-up
// fills some forty megabytes of pictures; touching fresh memory page by page costs more than
// reading them, above all in a virtual machine, and a huge page is one touch for 512.
#pragma once

#include <cstddef>

namespace salvo::platform {

class PictureMemory {
  public:
    /// Big enough for huge pages: smaller pictures are better left to the ordinary allocator.
    static constexpr size_t kHugePage = size_t{2} << 20;

    /// `bytes` of zeroed memory. Throws std::bad_alloc when the system has none.
    explicit PictureMemory(size_t bytes);
    ~PictureMemory();
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    void* Data() const { return data_; }

  private:
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    void* data_ = nullptr;
};

}  // namespace salvo::platform
