#include <stdexcept>

#include "generators.h"

namespace assetgen {
void WriteContactSheet(const Path&, const Path&) {
    throw std::runtime_error("contact sheet not written yet");
}
}  // namespace assetgen
