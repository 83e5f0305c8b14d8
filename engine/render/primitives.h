#pragma once
// Ready-made meshes for tests, benches, placeholders and debug markers. Each call returns the
// same shared mesh for the same arguments (so copies batch); take a copy (Mesh::Clone) to edit.
#include <memory>

#include "engine/render/mesh.h"

namespace engine::Primitives {

// 1 m cube centred on the origin, one face per side (flat normals, 0..1 texture coordinates).
const std::shared_ptr<Mesh>& Cube();
// 1 m square in the XY plane facing -Z (seen by a camera looking along +Z), single sided.
const std::shared_ptr<Mesh>& Quad();
// 10 m square in the XZ plane facing up, split into 10 x 10 cells.
const std::shared_ptr<Mesh>& Plane();
// Sphere of 0.5 m radius, smooth normals.
const std::shared_ptr<Mesh>& Sphere();

}  // namespace engine::Primitives
