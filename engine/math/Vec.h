/*
 * Supplies float arithmetic for points, directions, rotations and colours as plain values without
 * shared state. The scalar helpers come first because the types below clamp and interpolate
 * through them. Normalising guards against tiny lengths: a vector becomes zero and a quaternion
 * the identity. Rotations are built from an axis and an angle, combined by multiplication and
 * applied to vectors with the same operator, which expects unit length.
 */
#pragma once
// Small vector, quaternion and colour types of the engine (left-handed, Y up, Z forward, angles in degrees).

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Scalar helpers in the style game code expects.
namespace mathf {
// The upper bound is applied last, so it wins when the range is inverted: Clamp(5, 10, 0) gives 0.
// NaN passes through.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Landing on target when it is within reach prevents overshoot: with a step of 3 towards 10, 9
// gives 10 and 0 gives 3.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// The tolerance is relative for large values and has a floor of 1e-5: near 1000 it is 0.001, and
// the floor takes over below a magnitude of 10.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
// Shortest signed difference between two angles in degrees, in [-180, 180].
inline float DeltaAngle(float a, float b) {
    // fmod keeps the sign of b - a and stays inside (-360, 360), so one correction is enough: from
    // 350 to 10, -340 becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace mathf

// A 2D vector (screen and UI positions).
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector, so a caller cannot assume the result has
    // unit length.
    Vec2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
};

// A 3D vector (world positions and directions).
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison by component, with no tolerance; a vector holding NaN is not even equal to
    // itself.
    constexpr bool operator==(const Vec3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Right x up gives forward; swapping the operands flips the sign.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * mathf::Clamp01(t); }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
        Vec3 d = target - cur;
        float m = d.magnitude();
        // The second test keeps coinciding points from dividing by zero when maxDelta is negative.
        if (m <= maxDelta || m < 1e-6f) return target;
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b) {
        float den = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A zero-length input has no direction, so the angle is reported as 0.
        if (den < 1e-15f) return 0.0f;
        // Rounding can push the cosine just past 1, where acos would return NaN.
        return std::acos(mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
    }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// A rotation. Euler angles follow the usual game-engine order: Z first, then X, then Y.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    // Hamilton product: in a * b the rotation b acts first, so the order of operands matters.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2 u x (u x v), u = (x, y, z)
        Vec3 u{x, y, z};
        // Turning forward by 90 degrees about up gives t = (1.414, 0, 0); t * w adds (1, 0, 0) and
        // the last product adds (0, 0, -1), which leaves right.
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // This is the conjugate, which equals the inverse only at unit length.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-8f ? Quat{x / m, y / m, z / m, w / m} : Quat{};
    }

    // Half the angle is stored because applying a quaternion uses it twice: 90 degrees about up
    // gives y = w = 0.707. A zero axis leaves x, y and z at 0, which turns no vector.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // The rightmost factor acts first. eulerAngles takes this same product apart, so the two must
    // keep one order.
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::up()) * AngleAxis(ex, Vec3::right()) * AngleAxis(ez, Vec3::forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    // Rotation whose forward axis looks along `forward` with `up` as close to up as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // LookRotation({x, 0, z}) with the default up, bit for bit, at about half the divisions (for
    // characters that turn on the ground every frame).
    static Quat LookRotationFlat(float x, float z);
    // Clamps t to [0, 1] and negates b when the dot product is negative, which takes the shorter
    // arc. Nearly aligned inputs are blended linearly and normalised, avoiding a division by a
    // tiny sine.
    static Quat Slerp(Quat a, Quat b, float t);
    // Degrees between two unit rotations, from 0 to 180. The sign of the dot product is dropped
    // because q and -q are the same rotation.
    static float Angle(Quat a, Quat b);
    // Slerps by maxDegrees / angle, capped at 1 so it cannot pass `to`: 30 out of 90 degrees gives
    // t = 1/3.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
};

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Only t is clamped, and alpha is blended independently of the colour channels.
    static Color Lerp(Color a, Color b, float t) {
        t = mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace engine
