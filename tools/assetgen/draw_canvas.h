// Floating-point drawing surfaces for the interface art: colour canvases, scalar fields (masks
// and height maps), tileable noise, antialiased shapes and relief shading lit from the top left.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image.h"

namespace assetgen::draw {

struct Color {
    float r = 0, g = 0, b = 0;
};
inline Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator*(Color a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Color Mix(Color a, Color b, float t) {
    return a * (1 - t) + b * t;
}
/// Colour from 0..255 components.
inline Color Rgb255(float r, float g, float b) {
    return {r / 255, g / 255, b / 255};
}

float Clamp01(float v);
float Smoothstep(float e0, float e1, float v);

/// A picture in linear 0..1 floats; converted to an Image only at the end.
class Canvas {
  public:
    Canvas(int width, int height, Color fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Color& At(int x, int y);
    const Color& At(int x, int y) const;
    /// Mixes `c` over the pixel with weight `alpha`; pixels outside are ignored.
    void Blend(int x, int y, Color c, float alpha);
    void FillRect(int x0, int y0, int x1, int y1, Color c);  // [x0, x1) x [y0, y1)

    /// Every pixel with `opaque` true becomes a visible colour (never darker than near-black),
    /// the others pure black, the transparent colour.
    Image ToImage(const std::function<bool(int, int)>& opaque) const;
    /// A fully opaque picture.
    Image ToImage() const;

  private:
    int width_, height_;
    std::vector<Color> pixels_;
};

/// A scalar per pixel: coverage masks (0..1) and height maps.
class Field {
  public:
    Field(int width, int height, float fill = 0);
    int Width() const { return width_; }
    int Height() const { return height_; }
    float& At(int x, int y);
    float At(int x, int y) const;
    /// Clamped to the border: for filters that look past the edge.
    float Clamped(int x, int y) const;
    /// Wrapped around: for pictures that repeat.
    float Wrapped(int x, int y) const;
    /// The value at fractional coordinates, bilinear, clamped to the border.
    float Sample(float x, float y) const;

  private:
    int width_, height_;
    std::vector<float> values_;
};

/// Value noise on a lattice that repeats every `period` cells, so a picture built of octaves
/// whose periods divide its size tiles without seams.
class TileNoise {
  public:
    explicit TileNoise(uint32_t seed) : seed_(seed) {}
    /// Noise in 0..1 at (x, y) in lattice cells.
    float At(float x, float y, int period) const;
    /// Fractal sum over a picture of `size` pixels: octave k has 2^k * `cells` lattice cells across
    /// the picture, a whole number, so the sum repeats every `size` pixels.
    float Fractal(float px, float py, int size, int cells, int octaves, float gain = 0.5f) const;

  private:
    float Lattice(int x, int y) const;
    uint32_t seed_;
};

/// A deterministic stream of random numbers for placing details.
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next();
    float Uniform(float lo, float hi);
    int Int(int lo, int hi);  // inclusive

  private:
    uint32_t state_;
};

struct Point {
    float x = 0, y = 0;
};

/// Antialiased coverage of a polygon, supersampled 4 x 4 per pixel; raises `mask` to the coverage.
void FillPolygon(Field& mask, const std::vector<Point>& polygon);
/// Antialiased disc.
void FillDisc(Field& mask, float cx, float cy, float radius);
/// Antialiased thick segment with round ends.
void FillSegment(Field& mask, Point a, Point b, float halfWidth);
/// Raises `dst` to `src` placed with its top-left corner at (x, y); parts outside are dropped.
void Stamp(Field& dst, const Field& src, int x, int y);
/// Box blur repeated three times (close to a Gaussian of the given radius).
Field Blur(const Field& f, int radius);
/// Pixels within `radius` of a covered pixel (coverage above one half).
Field Dilate(const Field& mask, int radius);
/// Distance in pixels from each covered pixel to the nearest uncovered one (0 outside).
Field DistanceInside(const Field& mask);

/// Direction from the surface towards the light: the top left, and well above.
struct Light {
    float x = -0.55f, y = -0.6f, z = 0.58f;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
/// Unit normal of the height map at a pixel; `scale` exaggerates the relief.
Vec3 NormalAt(const Field& height, int x, int y, float scale, bool wrap = false);
/// Unit vector from the surface towards the light.
Vec3 TowardsLight();

/// Lambert term of the height map at a pixel (1 for a flat surface facing up, brighter on slopes
/// that face the light). `scale` exaggerates the relief.
float Lambert(const Field& height, int x, int y, float scale, bool wrap = false);
/// Specular highlight of the same surface for a viewer straight above.
float Specular(const Field& height, int x, int y, float scale, float shininess, bool wrap = false);
/// 1 where the pixel sees the light, down to 0 in the shadow of higher ground towards the light.
/// `rise` is the height the light ray climbs per pixel travelled; `softness` the height over
/// which the shadow fades in, for a soft edge.
float CastShadow(const Field& height, int x, int y, float rise, int reach, float softness = 1.5f,
                 bool wrap = false);

}  // namespace assetgen::draw
