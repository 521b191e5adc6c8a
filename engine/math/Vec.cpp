#include "engine/math/Vec.h"

namespace engine {

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    Quat q = normalized();
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float sx = mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward is parallel to up: pick any perpendicular right axis.
        r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::LookRotationFlat(float x, float z) {
    // The steps of LookRotation((x, +0, z), (+0, 1, +0)), with what that input makes of them:
    // products with the zero and unit components, the right axis whose squared length is the
    // forward's, and the components that stay signed zeros, which every division by a positive
    // finite length leaves as they are. Whatever does not fit (not finite, too short, the two
    // branches a turn about the up axis never takes) goes the general way.
    if (!std::isfinite(x) || !std::isfinite(z)) return LookRotation({x, 0.0f, z});
    // forward.normalized(): (x*x + 0*0) + z*z is x*x + z*z for finite x.
    const float m = std::sqrt(x * x + z * z);
    if (!(m > 1e-5f)) return identity();  // a zero forward
    const float fx = x / m, fz = z / m;   // f.y = +0 / m = +0
    const float fsq = fx * fx + fz * fz;  // f.sqrMagnitude()
    if (fsq < 1e-10f) return identity();
    // r = Cross(up, f) = (fz - 0*0, 0*fx - 0*fz, 0*0 - fx); its squared length (fz*fz + 0) +
    // fx*fx is fsq (a sum of two terms in either order), so the parallel-axis fallback is not taken.
    const float ry = 0.0f * fx - 0.0f * fz;  // a signed zero
    const float rz = 0.0f - fx;
    const float mr = std::sqrt(fsq);
    if (!(mr > 1e-5f)) return LookRotation({x, 0.0f, z});
    const float rnx = fz / mr, rny = ry, rnz = rz / mr;  // ry / mr is ry
    // u = Cross(f, r) with f.y = +0.
    const float ux = 0.0f * rnz - fz * rny;  // a signed zero
    const float uy = fz * rnx - fx * rnz;
    const float uz = fx * rny - 0.0f * rnx;  // a signed zero
    // Columns r, u, f: m00 = rnx, m01 = ux, m02 = fx, m10 = rny, m11 = uy, m12 = +0, m20 = rnz,
    // m21 = uz, m22 = fz.
    const float trace = rnx + uy + fz;
    float qx, qy, qz, qw;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;  // above 2: finite and positive
        qx = uz - 0.0f;                               // (m21 - m12) / s, a signed zero
        qy = (fx - rnz) / s;
        qz = rny - ux;  // (m10 - m01) / s, a signed zero
        qw = 0.25f * s;
    } else if (rnx > uy && rnx > fz) {
        return LookRotation({x, 0.0f, z});
    } else if (uy > fz) {
        const float s = std::sqrt(1.0f + uy - rnx - fz) * 2;
        if (!(s > 0.0f)) return LookRotation({x, 0.0f, z});
        qx = ux + rny;  // (m01 + m10) / s, a signed zero
        qy = 0.25f * s;
        qz = 0.0f + uz;  // (m12 + m21) / s, a signed zero
        qw = (fx - rnz) / s;
    } else {
        return LookRotation({x, 0.0f, z});
    }
    // q.normalized(): the signed zeros divided by the positive finite length stay as they are.
    const float mq = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (!(mq > 1e-8f)) return Quat{};
    return {qx, qy / mq, qz, qw / mq};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float ang = Angle(from, to);
    if (ang <= 1e-4f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

}  // namespace engine
