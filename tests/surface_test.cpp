#include <gtest/gtest.h>

#include "platform/surface.h"

namespace salvo::platform {
namespace {

TEST(SurfaceTest, CreatesBlackPicture) {
    auto s = Surface::Create(4, 3);
    EXPECT_EQ(s->Width(), 4);
    EXPECT_EQ(s->GetPixel(3, 2), 0u);
}

}  // namespace
}  // namespace salvo::platform
