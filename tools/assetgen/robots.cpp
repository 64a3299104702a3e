#include "generators.h"
#include "placeholder.h"

namespace assetgen {
void GenerateRobotSheets(const Path& out) {
    WritePlaceholder(out / "robot1.bmp", 164, 1968, {70, 110, 170});
    WritePlaceholder(out / "robot.bmp", 144, 1728, {70, 110, 170});
    WritePlaceholder(out / "robot0.bmp", 164, 1968, {170, 70, 50});
    WritePlaceholder(out / "robot3.bmp", 160, 1920, {170, 70, 50});
}
}  // namespace assetgen
