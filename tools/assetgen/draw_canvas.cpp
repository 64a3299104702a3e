/*
 * Rasterises shapes into scalar fields, filters those fields into softer masks or height maps, and
 * reads heights back as lighting factors for a caller to combine with canvas colours. Shapes and
 * stamps raise a field by maximum, so their order does not matter. Height maps feed NormalAt,
 * which Lambert and Specular share, while CastShadow walks the same heights towards the light.
 * Plain pixel access throws outside the picture; filters go through the clamped or wrapped reads
 * instead. Colours may exceed 1 while drawing and are limited only when ToImage turns them into
 * bytes.
 */
#include "draw_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace assetgen::draw {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The edges must differ, because their difference is the divisor. Passing e0 above e1 gives a
// falling ramp. With edges 0.46 and 0.54, v = 0.48 gives t = 0.25 and a result of about 0.156.
float Smoothstep(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

namespace {
// Both axes are tested before the row-major index is formed: in a 10 x 10 picture (10, 0) would
// otherwise become index 10, a valid slot that belongs to (0, 1).
size_t CheckedIndex(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("drawing: pixel outside the picture");
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

void CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("drawing: empty size");
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// The remainder in C++ keeps the sign of v, hence the second step: with n = 8, -1 gives -1, then
// 7. n must be positive.
int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}
}  // namespace

// The comma expression runs CheckSize before the vector is sized, so a negative dimension throws
// there rather than turning into a huge element count.
Canvas::Canvas(int width, int height, Color fill)
    : width_(width),
      height_(height),
      pixels_((CheckSize(width, height), size_t(width) * height), fill) {}

Color& Canvas::At(int x, int y) {
    return pixels_.at(CheckedIndex(x, y, width_, height_));
}
const Color& Canvas::At(int x, int y) const {
    return pixels_.at(CheckedIndex(x, y, width_, height_));
}

void Canvas::Blend(int x, int y, Color c, float alpha) {
    if (!Contains(x, y)) return;
    Color& p = At(x, y);
    p = Mix(p, c, Clamp01(alpha));
}

// The rectangle is clipped to the canvas by the loop bounds; an empty or reversed one paints
// nothing.
void Canvas::FillRect(int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) At(x, y) = c;
}

Image Canvas::ToImage(const std::function<bool(int, int)>& opaque) const {
    Image image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Skipped pixels keep whatever a new Image holds, so transparency rests on its initial
            // fill.
            if (!opaque(x, y)) continue;
            const Color& c = At(x, y);
            // The lift below applies only when all three bytes are under their near-black values,
            // and then yields exactly kNearBlack. One channel at or above its limit keeps the
            // colour as it is.
            Rgb out{ToByte(c.r), ToByte(c.g), ToByte(c.b)};
            // Anything darker would vanish under the colour key or read as a hole.
            if (out.r < kNearBlack.r && out.g < kNearBlack.g && out.b < kNearBlack.b)
                out = Rgb{std::max(out.r, kNearBlack.r), std::max(out.g, kNearBlack.g),
                          std::max(out.b, kNearBlack.b)};
            image.At(x, y) = out;
        }
    return image;
}

Image Canvas::ToImage() const {
    return ToImage([](int, int) { return true; });
}

Field::Field(int width, int height, float fill)
    : width_(width),
      height_(height),
      values_((CheckSize(width, height), size_t(width) * height), fill) {}

float& Field::At(int x, int y) {
    return values_.at(CheckedIndex(x, y, width_, height_));
}
float Field::At(int x, int y) const {
    return values_.at(CheckedIndex(x, y, width_, height_));
}

float Field::Clamped(int x, int y) const {
    return At(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
}

float Field::Wrapped(int x, int y) const {
    return At(Wrap(x, width_), Wrap(y, height_));
}

float Field::Sample(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float top = Clamped(ix, iy) * (1 - tx) + Clamped(ix + 1, iy) * tx;
    const float bottom = Clamped(ix, iy + 1) * (1 - tx) + Clamped(ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

float TileNoise::Lattice(int x, int y) const {
    // Unsigned arithmetic makes the overflow well defined, so a seed and cell give the same value
    // on each call.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed_ * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24-bit integers exactly, so the masked hash converts without rounding and both
    // 0 and 1 can occur.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float TileNoise::At(float x, float y, int period) const {
    const float fx = std::floor(x), fy = std::floor(y);
    // Wrapping the corners, not the position, closes the seam: with period 4, x = 3.5 blends
    // column 3 with column 0. The period must be positive.
    const int x0 = Wrap(static_cast<int>(fx), period), y0 = Wrap(static_cast<int>(fy), period);
    const int x1 = Wrap(x0 + 1, period), y1 = Wrap(y0 + 1, period);
    // Easing the fractions flattens the slope at lattice points, which hides the grid that
    // straight interpolation would show.
    const float tx = Smoothstep(0, 1, x - fx), ty = Smoothstep(0, 1, y - fy);
    const float top = Lattice(x0, y0) * (1 - tx) + Lattice(x1, y0) * tx;
    const float bottom = Lattice(x0, y1) * (1 - tx) + Lattice(x1, y1) * tx;
    return top * (1 - ty) + bottom * ty;
}

float TileNoise::Fractal(float px, float py, int size, int cells, int octaves, float gain) const {
    float sum = 0, weight = 1, total = 0;
    for (int k = 0; k < octaves; ++k) {
        // With size 64 and 4 cells, the first octave has scale 1/16, so px = 64 lands on 4.0 and
        // wraps to column 0. Each further octave doubles both the frequency and its period.
        const int n = cells << k;
        const float scale = static_cast<float>(n) / static_cast<float>(size);
        sum += weight * At(px * scale, py * scale, n);
        total += weight;
        weight *= gain;
    }
    // Dividing by the summed weights keeps the result in 0..1; three octaves at gain 0.5 weigh
    // 1.75. At least one octave is needed, or this divides zero by zero.
    return sum / total;
}

// Each draw advances the state, so adding or reordering calls changes everything placed
// afterwards. A zero state would stay zero; the constructor's + 1 keeps seed 0 away from it.
uint32_t Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Rng::Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// hi must not be below lo. Int(2, 5) takes the remainder by 4 and returns 2 to 5; Int(3, 3)
// returns 3 but still uses up a draw.
int Rng::Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}

namespace {
// Even-odd test: counts the edges crossed by a ray running right from the point, so areas that the
// outline covers twice become holes.
bool InsidePolygon(const std::vector<Point>& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // The one-sided comparison counts a vertex shared by two edges once, and rejects
        // horizontal edges before the division by their zero height.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Calls `cover(x, y, fraction)` for each pixel of the box with the share of 4 x 4 subsamples
// that `inside` accepts.
template <typename Inside>
void Supersample(Field& mask, float minX, float minY, float maxX, float maxY, Inside inside) {
    // The box is clipped to the mask; a shape wholly outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(mask.Width() - 1, static_cast<int>(std::ceil(maxX)));
    const int y1 = std::min(mask.Height() - 1, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            // Subsamples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel, so pixel 8 spans 8 to 9 and a
            // disc centred on it needs cx = 8.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
            // Taking the maximum keeps overlaps from adding up past full coverage. Two shapes that
            // each cover half of a shared pixel therefore leave it at 0.5.
            mask.At(x, y) = std::max(mask.At(x, y), hits / 16.0f);
        }
}
}  // namespace

void FillPolygon(Field& mask, const std::vector<Point>& polygon) {
    if (polygon.size() < 3) return;
    float minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const Point& p : polygon) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    Supersample(mask, minX, minY, maxX, maxY,
                [&](float x, float y) { return InsidePolygon(polygon, x, y); });
}

void FillDisc(Field& mask, float cx, float cy, float radius) {
    Supersample(mask, cx - radius, cy - radius, cx + radius, cy + radius, [&](float x, float y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

void FillSegment(Field& mask, Point a, Point b, float halfWidth) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The floor keeps the division defined when both ends coincide; t is then 0 and the segment
    // becomes a disc around a.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    Supersample(mask, std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth,
                std::max(a.x, b.x) + halfWidth, std::max(a.y, b.y) + halfWidth,
                [&](float x, float y) {
                    // Clamping the projection to the segment measures distance to the nearer end
                    // beyond it, which rounds the caps.
                    const float t = Clamp01(((x - a.x) * dx + (y - a.y) * dy) / len2);
                    const float ex = a.x + t * dx - x, ey = a.y + t * dy - y;
                    return ex * ex + ey * ey <= halfWidth * halfWidth;
                });
}

void Stamp(Field& dst, const Field& src, int x, int y) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
            dst.At(dx, dy) = std::max(dst.At(dx, dy), src.At(sx, sy));
        }
}

namespace {
// Averages rows into h, then columns of h into out, costing two runs of 2r + 1 reads per pixel
// instead of a full square. Separate fields are needed because neighbours must still hold their
// unblurred values.
Field BoxBlurOnce(const Field& f, int r) {
    Field h(f.Width(), f.Height()), out(f.Width(), f.Height());
    const float n = static_cast<float>(2 * r + 1);
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += f.Clamped(x + k, y);
            h.At(x, y) = s / n;
        }
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x) {
            float s = 0;
            for (int k = -r; k <= r; ++k) s += h.Clamped(x, y + k);
            out.At(x, y) = s / n;
        }
    return out;
}
}  // namespace

Field Blur(const Field& f, int radius) {
    if (radius <= 0) return f;
    // Radius 4 gives r = 2, and three passes then spread a value up to 6 pixels. The minimum of 1
    // lets radius 1 still blur.
    const int r = std::max(1, radius / 2);
    return BoxBlurOnce(BoxBlurOnce(BoxBlurOnce(f, r), r), r);
}

Field Dilate(const Field& mask, int radius) {
    Field out(mask.Width(), mask.Height());
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius)
                        best = std::max(best, mask.Clamped(x + dx, y + dy));
            out.At(x, y) = best;
        }
    return out;
}

Field DistanceInside(const Field& mask) {
    // Two-pass chamfer transform with 3-4 weights, scaled back to pixels.
    const int w = mask.Width(), h = mask.Height();
    const float big = std::numeric_limits<float>::max() / 4;
    Field d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.At(x, y) = mask.At(x, y) > 0.5f ? big : 0;
    // Beyond the picture counts as uncovered, so a shape cut off by the border also gets a rim
    // there.
    auto at = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : d.At(x, y); };
    // This pass reads only neighbours it has already visited, left and above; the next one mirrors
    // it from the opposite corner. Across a long bar five pixels wide they settle on 3, 6, 9, 6,
    // 3, which becomes 1, 2, 3, 2, 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = d.At(x, y);
            if (v == 0) continue;
            v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4,
                          at(x + 1, y - 1) + 4});
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = d.At(x, y);
            if (v == 0) continue;
            v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4,
                          at(x - 1, y + 1) + 4});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.At(x, y) /= 3;
    return d;
}

Vec3 NormalAt(const Field& height, int x, int y, float scale, bool wrap) {
    auto h = [&](int px, int py) { return wrap ? height.Wrapped(px, py) : height.Clamped(px, py); };
    // Sobel gradient: smoother than a plain difference on small pictures.
    const float gx = (h(x + 1, y - 1) + 2 * h(x + 1, y) + h(x + 1, y + 1)) -
                     (h(x - 1, y - 1) + 2 * h(x - 1, y) + h(x - 1, y + 1));
    const float gy = (h(x - 1, y + 1) + 2 * h(x, y + 1) + h(x + 1, y + 1)) -
                     (h(x - 1, y - 1) + 2 * h(x, y - 1) + h(x + 1, y - 1));
    // The Sobel weights add up to 4 a side over samples two pixels apart, so dividing by 8 gives
    // the rise per pixel. The fixed z of 1 keeps the length from being zero.
    Vec3 n{-gx * scale / 8, -gy * scale / 8, 1};
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / len, n.y / len, n.z / len};
}

Vec3 TowardsLight() {
    const Light l;
    const float len = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    return {l.x / len, l.y / len, l.z / len};
}

float Lambert(const Field& height, int x, int y, float scale, bool wrap) {
    const Vec3 n = NormalAt(height, x, y, scale, wrap);
    const Vec3 l = TowardsLight();
    const float flat = l.z;  // a level surface's term: normalised to 1
    // The result is a multiplier that can exceed 1, up to about 1.7 on a slope facing the light
    // squarely, and is 0 on slopes turned away.
    return std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z) / flat;
}

float Specular(const Field& height, int x, int y, float scale, float shininess, bool wrap) {
    const Vec3 n = NormalAt(height, x, y, scale, wrap);
    const Vec3 l = TowardsLight();
    // Half vector between the light and a viewer straight above.
    Vec3 hv{l.x, l.y, l.z + 1};
    const float len = std::sqrt(hv.x * hv.x + hv.y * hv.y + hv.z * hv.z);
    const float d = std::max(0.0f, (n.x * hv.x + n.y * hv.y + n.z * hv.z) / len);
    // A level surface is not free of highlight: d is about 0.89 there, which shininess 30 reduces
    // to about 0.03.
    return std::pow(d, shininess);
}

float CastShadow(const Field& height, int x, int y, float rise, int reach, float softness,
                 bool wrap) {
    const Light l;
    // Only the horizontal part is normalised, so each step travels one pixel and rise keeps its
    // per-pixel meaning.
    const float len = std::sqrt(l.x * l.x + l.y * l.y);
    const float sx = l.x / len, sy = l.y / len;  // towards the light
    auto h = [&](float px, float py) {
        if (wrap) {
            const float w = static_cast<float>(height.Width());
            const float hh = static_cast<float>(height.Height());
            // fmod keeps the sign, so the width is added and reduced again: -1 becomes 63 for a
            // width of 64.
            px = std::fmod(std::fmod(px, w) + w, w);
            py = std::fmod(std::fmod(py, hh) + hh, hh);
        }
        return height.Sample(px, py);
    };
    const float base = height.At(x, y);
    float light = 1;
    for (int step = 1; step <= reach; ++step) {
        const float above = h(x + sx * step, y + sy * step) - (base + rise * step);
        // The deepest obstruction along the ray wins. With rise 0.5 and softness 1.5, ground 2.75
        // higher at step 4 stands 0.75 above the ray and leaves half the light.
        if (above > 0) light = std::min(light, 1 - Clamp01(above / softness));
    }
    return light;
}

}  // namespace assetgen::draw
