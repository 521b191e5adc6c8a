// The shared-corner list of a mesh: each face reads back its own corners bit for bit, corners are
// shared only when their bits agree, and every mesh of the library comes with its list.

#include "present/Mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "present/Meshes.h"

namespace {

using engine::Vec3;
using present::Mesh;

bool sameBits(const Vec3& a, const Vec3& b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// Every face's corners, looked up through the list, are the face's own.
void expectFacesReadBack(const Mesh& m, const std::string& name) {
    ASSERT_EQ(m.faceCorners.size(), m.triangles.size()) << name;
    for (size_t f = 0; f < m.triangles.size(); ++f) {
        const Mesh::Triangle& t = m.triangles[f];
        const Vec3 own[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = m.faceCorners[f][static_cast<size_t>(k)];
            ASSERT_LT(i, m.corners.size()) << name << " face " << f;
            EXPECT_TRUE(sameBits(m.corners[i], own[k])) << name << " face " << f << " corner " << k;
        }
    }
    for (size_t i = 0; i < m.corners.size(); ++i) {
        for (size_t j = i + 1; j < m.corners.size(); ++j) {
            EXPECT_FALSE(sameBits(m.corners[i], m.corners[j])) << name << ": corners " << i << " and " << j;
        }
    }
}

TEST(MeshCorners, FacesShareOnlyCornersThatAgreeBitForBit) {
    Mesh m;
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    // Two faces of a square share the diagonal; a third meets it at a corner written as -0.
    m.triangles.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, grey});
    m.triangles.push_back({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, grey});
    m.triangles.push_back({{-0.0f, 0, 0}, {0, 1, 0}, {-1, 1, 0}, grey});
    m.indexCorners();
    EXPECT_EQ(m.corners.size(), 6u) << "four square corners, -0 apart from 0, one more";
    EXPECT_EQ(m.faceCorners[0][0], m.faceCorners[1][0]);
    EXPECT_EQ(m.faceCorners[0][2], m.faceCorners[1][1]);
    EXPECT_NE(m.faceCorners[2][0], m.faceCorners[0][0]);
    EXPECT_EQ(m.faceCorners[2][1], m.faceCorners[1][2]);
    expectFacesReadBack(m, "square");

    // Indexing again after a face moved follows the faces as they are.
    m.triangles[2].c = {0, 0, 0};
    m.indexCorners();
    EXPECT_EQ(m.corners.size(), 5u);
    expectFacesReadBack(m, "square moved");
}

TEST(MeshCorners, EveryLibraryMeshListsItsCornersAndSharesThem) {
    present::Meshes meshes;
    for (const std::string& name : meshes.names()) {
        const Mesh& m = meshes.find(name);
        expectFacesReadBack(m, name);
        EXPECT_LT(m.corners.size(), m.triangles.size() * 3) << name << ": faces meet at shared corners";
    }
    expectFacesReadBack(meshes.fallback(), "fallback");
}

}  // namespace
