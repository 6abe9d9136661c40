#pragma once

namespace desktop::shaders {

// The GLSL 3.30 programs of the scene renderer. Attribute places shared by the shapes and the
// general meshes: 0 position, 7 normal, 8 texture coordinates, 9 vertex colour, 11 which of
// the instance's axes scale u and v into metres (3: none) and whether the sides may show
// their own texture, 13 (general meshes) whether the corner shows its mesh's picture; per
// instance: 1-4 the model matrix, 5 the colour, 6 the texture offset and scale, 10 the texture
// layers (the last: the mesh's picture).

// `float Sunlit(vec3 shadow)`: how much of the sun reaches a point, from the shadow map with
// SHADOW_TAPS filtered lookups. No version line: it follows one that defines SHADOW_TAPS.
extern const char* const kShadowLookup;
// Lit, textured, shadowed and fogged surfaces, a matte one lit and fogged at its corners; with
// PIXEL_FOG, fogged per pixel (faces too wide for the fog to change linearly across them); with
// MATERIALS, lit per pixel by how metallic and rough each corner is (place 12). Neither
// program has a version line: each follows one that defines SHADOW_TAPS, MATERIALS and
// PIXEL_FOG, and the fragment program kShadowLookup too.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, from the sun.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// The sky dome on one screen-covering triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Soft puffs, camera-facing.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace desktop::shaders
