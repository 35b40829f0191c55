/*
 * Loads an OBJ model through objl::ModelLoader and flattens all its meshes into one set of
 * per-vertex arrays and one index array, with each mesh's indices shifted past the vertices of the
 * meshes before it. build first fills positions, normals, texture coordinates and material
 * colours, then derives tangents and bitangents from those finished arrays.
 */
#include "model/mesh_builder.h"

#include "math/math.h"
#include "model/objl.h"
#include "platform/fatal_failure.h"

#include <cstddef>

MeshBuilder::MeshBuilder(int objId, int mtlId, float scale_) : scale(scale_)
{
    // build neither reads nor updates the member scale, so a later direct call with another scale
    // leaves the member at the constructor's value.
    build(objId, mtlId, scale_);
}

void MeshBuilder::build(int objId, int mtlId, float scale_)
{
    objl::ModelLoader loader;
    if (!loader.loadModel(objId, mtlId)) {
        platform::failFatally("Failed to load mesh");
    }

    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const objl::Mesh& mesh : loader.meshes) {
        vertexTotal += mesh.vertices.size();
        indexTotal += mesh.indices.size();
    }
    vertexCount = static_cast<int>(vertexTotal);
    indexCount = static_cast<int>(indexTotal);

    // Zero-filled, so that vertices no triangle names (faces that make no
    // triangle) carry zero tangents rather than unset values.
    positions.assign(3 * vertexTotal, 0.0f);
    texCoords.assign(2 * vertexTotal, 0.0f);
    normals.assign(3 * vertexTotal, 0.0f);
    tangents.assign(3 * vertexTotal, 0.0f);
    bitangents.assign(3 * vertexTotal, 0.0f);
    ambientColors.assign(3 * vertexTotal, 0.0f);
    diffuseColors.assign(3 * vertexTotal, 0.0f);
    specularColors.assign(4 * vertexTotal, 0.0f);
    indices.assign(indexTotal, 0);

    // b counts the vertices and c the indices of the meshes already copied; with a first mesh of 6
    // vertices and 6 indices, the second mesh's index 0 is stored at indices[6] as 6.
    std::size_t b = 0;
    std::size_t c = 0;
    for (const objl::Mesh& mesh : loader.meshes) {
        const objl::Material& m = mesh.material;
        for (std::size_t j = 0; j < mesh.vertices.size(); ++j) {
            const objl::Vertex& v = mesh.vertices[j];
            const std::size_t k = b + j;
            const auto put3 = [k](std::vector<float>& to, float x, float y, float z) {
                to[3 * k] = x;
                to[3 * k + 1] = y;
                to[3 * k + 2] = z;
            };
            put3(positions, v.position.x * scale_, v.position.y * scale_, v.position.z * scale_);
            // A zero normal read from the file gives non-finite components here, since normalize
            // divides by its length.
            const Vec3 n = normalize(Vec3(v.normal.x, v.normal.y, v.normal.z));
            put3(normals, n[0], n[1], n[2]);
            texCoords[2 * k] = v.texCoord.x;
            texCoords[2 * k + 1] = v.texCoord.y;
            // Every vertex of one mesh carries the same colours, copied from that mesh's material.
            put3(ambientColors, m.ambient.x, m.ambient.y, m.ambient.z);
            put3(diffuseColors, m.diffuse.x, m.diffuse.y, m.diffuse.z);
            specularColors[4 * k] = m.specular.x;
            specularColors[4 * k + 1] = m.specular.y;
            specularColors[4 * k + 2] = m.specular.z;
            specularColors[4 * k + 3] = m.specularExponent;
        }
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            indices[c + i] = static_cast<std::uint32_t>(b + mesh.indices[i]);
        b += mesh.vertices.size();
        c += mesh.indices.size();
    }

    // Must follow the loop: it reads the finished positions, texture coordinates and global
    // indices.
    computeTangents();
}

// One tangent and bitangent per triangle, written to its three vertices
// without averaging. Indices come in threes; an incomplete last triple
// (possible when a polygon repeats a position) is left out.
void MeshBuilder::computeTangents()
{
    for (std::size_t t = 0; t + 3 <= indices.size(); t += 3) {
        const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        Vec3 p[3];
        Vec2 uv[3];
        for (int n = 0; n < 3; ++n) {
            p[n] = Vec3(positions[3 * i[n]], positions[3 * i[n] + 1], positions[3 * i[n] + 2]);
            uv[n] = Vec2(texCoords[2 * i[n]], texCoords[2 * i[n] + 1]);
        }
        const Vec3 e1 = p[1] - p[0];
        const Vec3 e2 = p[2] - p[0];
        const Vec2 d1 = uv[1] - uv[0];
        const Vec2 d2 = uv[2] - uv[0];
        // For UVs (0,0), (1,0), (0,1) the deltas are d1=(1,0) and d2=(0,1), det is 1, and the
        // tangent and bitangent come out as the edges e1 and e2 before normalising.
        float det = d1[0] * d2[1];
        det -= d2[0] * d1[1];
        const float f = 1.0f / det;

        Vec3 tangent;
        Vec3 bitangent;
        for (int n = 0; n < 3; ++n) {
            tangent[n] = (d2[1] * e1[n] - d1[1] * e2[n]) * f;
            bitangent[n] = ((-d2[0]) * e1[n] + d1[0] * e2[n]) * f;
        }
        tangent = normalize(tangent);
        bitangent = normalize(bitangent);
        // Each face corner is a vertex of its own, so only triangles of one polygon face share
        // vertices, and the later triangle's values replace the earlier one's.
        for (std::uint32_t v : i) {
            for (int n = 0; n < 3; ++n) {
                tangents[3 * v + n] = tangent[n];
                bitangents[3 * v + n] = bitangent[n];
            }
        }
    }
}
