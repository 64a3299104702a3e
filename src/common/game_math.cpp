#include "common/game_math.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

namespace salvo::common {

namespace {

/// kAtanSteps[k - 1] is the smallest ratio whose rounded angle is k degrees or more, as
/// glibc's atan places it (found by bisection; tests/game_math_test.cpp checks every step and
/// the ratios around it against the C library). Away from these steps an error of an ulp in
/// atan cannot change the rounded angle, so between them the angle is the same on every
/// build.
constexpr std::array<double, 90> kAtanSteps = {
    0x1.1df645e10066bp-7, 0x1.ad07b730567cbp-6, 0x1.65aba23cf2568p-5, 0x1.f50b4fa916881p-5,
    0x1.425cb88f37c55p-4, 0x1.8a66628f8ad64p-4, 0x1.d2ae24f81641p-4,  0x1.0d9fd31c98bf4p-3,
    0x1.32135dd9310f7p-3, 0x1.56b7b8c9db278p-3, 0x1.7b93098538f68p-3, 0x1.a0ab996290f9p-3,
    0x1.c607d9edfe518p-3, 0x1.ebae6995b4f64p-3, 0x1.08d30c4bea911p-2, 0x1.1bfaf71c75e1p-2,
    0x1.2f529725fbe5fp-2, 0x1.42ddaf8ad0874p-2, 0x1.56a027ca9fd1dp-2, 0x1.6a9e0f1fb3c37p-2,
    0x1.7edba01b73619p-2, 0x1.935d4489459cep-2, 0x1.a827999fcef2bp-2, 0x1.bd3f748969c6bp-2,
    0x1.d2a9e74dc3928p-2, 0x1.e86c4627b91cep-2, 0x1.fe8c2d53e803ap-2, 0x1.0a87c3b2fd671p-1,
    0x1.15fe4a1a3f6d9p-1, 0x1.21acf836912b1p-1, 0x1.2d974ef2cbccdp-1, 0x1.39c106600c4d9p-1,
    0x1.462e12bed841p-1,  0x1.52e2aa0e0f691p-1, 0x1.5fe34a30b7046p-1, 0x1.6d34bfbe298b7p-1,
    0x1.7adc2d931ee6bp-1, 0x1.88df153d6a66cp-1, 0x1.974360604de03p-1, 0x1.a60f6b33fa5b3p-1,
    0x1.b54a10486bf43p-1, 0x1.c4fab5ba6ce9bp-1, 0x1.d5295c116b93fp-1, 0x1.e5deaf0634d84p-1,
    0x1.f724187de6b3dp-1, 0x1.0481eb08fbabdp+0, 0x1.0dc488c741aa9p+0, 0x1.175ffe71f0759p+0,
    0x1.215af91046af3p+0, 0x1.2bbccc12fd381p+0, 0x1.368d867774684p+0, 0x1.41d60b354b46p+0,
    0x1.4da02d93ab9dbp+0, 0x1.59f6d2260ecd8p+0, 0x1.66e6155b7575cp+0, 0x1.747b78c18869bp+0,
    0x1.82c6186238c8ep+0, 0x1.91d6e9fab8f53p+0, 0x1.a1c1083c23fbcp+0, 0x1.b29a0cd921817p+0,
    0x1.c47a7ce3a38e7p+0, 0x1.d77e4bfa3d167p+0, 0x1.ebc57c138aa9dp+0, 0x1.00ba70bb72b84p+1,
    0x1.0c5b8a685c649p+1, 0x1.18ded0477cd9ep+1, 0x1.26613d972a1dbp+1, 0x1.3504f333f9dd3p+1,
    0x1.44f26a0bf7fc2p+1, 0x1.5659ff42cc12cp+1, 0x1.6975fa393445fp+1, 0x1.7e8d3a968389fp+1,
    0x1.95f6d1882821bp+1, 0x1.b01eea00967afp+1, 0x1.cd8d973fa8244p+1, 0x1.eef07466cd6e1p+1,
    0x1.0a94457ca4c5ap+2, 0x1.20af72b8411ebp+2, 0x1.3a91eecbc9eep+2,  0x1.595027442d3cfp+2,
    0x1.7e72ec6075e44p+2, 0x1.ac3be75ffff54p+2, 0x1.e620d5dba725cp+2, 0x1.18dc42dfcdd0fp+3,
    0x1.4c552c41e5549p+3, 0x1.96993aacc4c87p+3, 0x1.0599020e42c44p+4, 0x1.6e75d2dd1c27dp+4,
    0x1.3181f6f2aabeep+5, 0x1.ca5ac71978511p+6,
};

struct ShotAngle {
    double degrees;
    double sine;
    double cosine;
};
/// glibc's sine and cosine of each angle times kGamePi / 180.
constexpr ShotAngle kShotAngles[] = {
    {14, 0x1.ef74bf2e4b914p-3, 0x1.f0ca99f79ba26p-1},
    {29, 0x1.f071eedefa0e4p-2, 0x1.bfce277d339c9p-1},
    {59, 0x1.b6dea1e76ead9p-1, 0x1.07b3120fddf1bp-1},
    {74, 0x1.ec2a7e35e7b7cp-1, 0x1.1a40add328e4p-2},
};

const ShotAngle& Find(double degrees) {
    for (const ShotAngle& angle : kShotAngles)
        if (angle.degrees == degrees) return angle;
    throw std::out_of_range("no shot flies at " + std::to_string(degrees) + " degrees");
}

}  // namespace

int16_t AtanDegrees(double ratio) {
    return static_cast<int16_t>(std::upper_bound(kAtanSteps.begin(), kAtanSteps.end(), ratio) -
                                kAtanSteps.begin());
}

double ShotSine(double degrees) {
    return Find(degrees).sine;
}

double ShotCosine(double degrees) {
    return Find(degrees).cosine;
}

}  // namespace salvo::common
