#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/model/model.h"

namespace platform {

// What the caller needs of a model beyond being one: nodes it drives by name (a car's wheels).
struct ModelRequirements {
    std::vector<std::string> nodes;
};

// Limits far above any model of ours; a file past them is refused before anything large is
// made from it.
inline constexpr std::size_t kMaxModelFileBytes = 16u << 20;
inline constexpr std::size_t kMaxModelJsonBytes = 4u << 20;
inline constexpr std::size_t kMaxModelVertices = 1u << 20;
inline constexpr std::size_t kMaxModelNodes = 4096;
inline constexpr int kMaxModelDepth = 32;
inline constexpr int kMaxModelImageSide = 4096;
// Pixels of all a file's pictures together: a small file can hold pictures that decode to far
// more memory than the file takes (the window shrinks each to 256 x 256 anyway).
inline constexpr std::size_t kMaxModelImagePixels = 4096u * 4096u;

// Reads a glTF 2.0 binary file (.glb) from its bytes: the scene's node hierarchy, its triangle
// meshes (base colour folded into the vertex colours), materials and embedded pictures, in the
// engine's axes. Only the file's own binary chunk is read: a buffer or picture that names a
// file or URI is refused, as are bounds outside the buffers, absurd counts, loops in the
// hierarchy and a missing required node. nullopt with the reason (one line) when refused;
// never throws.
std::optional<Model> LoadModel(std::span<const std::uint8_t> bytes,
                               const ModelRequirements& required, std::string* error);
// The same for a file on disk; the reason does not repeat the path.
std::optional<Model> LoadModelFile(const std::string& path, const ModelRequirements& required,
                                   std::string* error);

}  // namespace platform
