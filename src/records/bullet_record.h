// One salvo: three shot slots sharing a direction and a speed.
#pragma once

#include <cstdint>

namespace salvo {

struct BulletRecord {
    float X1 = 0;         ///< world x of shot 1
    float Y1 = 0;         ///< world y of shot 1
    bool Alive1 = false;  ///< shot 1 is in flight
    float X2 = 0;
    float Y2 = 0;
    bool Alive2 = false;
    float X3 = 0;
    float Y3 = 0;
    bool Alive3 = false;
    float ShotSpeed = 0;    ///< pixels per flight pass
    uint8_t Direction = 0;  ///< facing 0..23 at the moment of firing
    /// A salvo has been fired into this element. A blank one is no shot: its positions
    /// (0, 0) would otherwise hit every robot near the world's top-left corner.
    bool Filled = false;
};

}  // namespace salvo
