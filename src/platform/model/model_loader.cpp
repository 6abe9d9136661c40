/*
 * Turns the bytes of a binary glTF file into a Model in the engine's axes, or into an error text
 * and no model. File size, chunk header, list counts and URIs are checked before tinygltf parses,
 * and each picture is measured before it is decoded. The parsed document is then converted in a
 * fixed order, since materials look up images, meshes look up materials and pictures, and the
 * scene needs the parents that the node step fills in. A failed step leaves its reason in `error`
 * and the whole model is dropped.
 */
#include "platform/model/model_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <stb/stb_image.h>
#include <tiny_gltf.h>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace platform {

namespace {

// glTF is right-handed with +X to the model's left; the engine's +X is to the right. Positions,
// normals and translations mirror x, rotations follow the mirror, and each triangle's winding
// turns round so that it still faces out.
glm::vec3 Mirror(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

// Returning false lets a check fail in one statement; functions that return an optional ignore the
// result and return nullopt themselves. `error` may be null, and the text is then dropped.
bool Fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

// The sRGB curve: a straight line near black, a power above it. Linear 0.002 gives about 0.026 and
// linear 0.5 about 0.735. Input outside [0, 1] is clamped first, so the power never sees a
// negative base.
float SrgbFromLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Alpha is coverage, not light, so it is clamped but does not go through the curve.
glm::vec4 SrgbFromLinear(glm::vec4 c) {
    return {SrgbFromLinear(c.r), SrgbFromLinear(c.g), SrgbFromLinear(c.b),
            std::clamp(c.a, 0.0f, 1.0f)};
}

// The JSON chunk of a binary glTF file, when the header says there is one within the bytes.
std::optional<std::string_view> JsonChunk(std::span<const std::uint8_t> bytes, std::string* error) {
    // Copies the four bytes instead of casting the pointer, because the span need not be aligned
    // for a 32-bit read. It checks no bounds itself: the 20-byte test below has to come before the
    // first use, whose furthest read is bytes 16 to 19.
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        Fail(error, "not a glTF binary file");
        return std::nullopt;
    }
    if (word(4) != 2) {
        Fail(error, "glTF version " + std::to_string(word(4)) + ", not 2");
        return std::nullopt;
    }
    // Held in 64 bits so that the sum with the 20 bytes in front of the chunk cannot wrap. In 32
    // bits a claimed length of 4294967295 would add up to 19 and pass the test.
    const std::uint64_t length = word(12);
    if (word(16) != 0x4E4F534Au || 20 + length > bytes.size()) {
        Fail(error, "truncated: the JSON chunk runs past the end of the file");
        return std::nullopt;
    }
    if (length > kMaxModelJsonBytes) {
        Fail(error, "a JSON chunk of " + std::to_string(length) + " bytes");
        return std::nullopt;
    }
    // The view points into the caller's bytes, so it is valid only as long as they are.
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + 20, length);
}

// Refuses what tinygltf would make large or read from elsewhere, before it sees the file: counts
// past the limits and any buffer or picture that names a URI (a path, a web address or inline
// data: only the file's own binary chunk is read).
bool CheckDocument(std::string_view text, std::string* error) {
    std::string why;
    auto doc = ParseJson(text, &why);
    if (!doc || !doc->is_object())
        return Fail(error, "the JSON chunk is " + (why.empty() ? "not an object" : why));
    static const std::pair<const char*, std::size_t> kCounts[] = {
        {"nodes", kMaxModelNodes}, {"meshes", 1024},    {"accessors", 16384},
        {"bufferViews", 16384},    {"materials", 1024}, {"images", 64},
        {"textures", 256},         {"buffers", 16},     {"scenes", 64}};
    // A count equal to its limit passes: 64 images are accepted and 65 refused. A list that is
    // absent or not an array is passed over here and left to tinygltf.
    for (const auto& [name, limit] : kCounts) {
        auto it = doc->find(name);
        if (it != doc->end() && it->is_array() && it->size() > limit)
            return Fail(error, std::to_string(it->size()) + " " + name + ", more than " +
                                   std::to_string(limit));
    }
    for (const char* list : {"buffers", "images"}) {
        auto it = doc->find(list);
        if (it == doc->end() || !it->is_array())
            continue;
        for (std::size_t i = 0; i < it->size(); ++i) {
            if ((*it)[i].is_object() && (*it)[i].contains("uri"))
                return Fail(error, std::string(list) + "[" + std::to_string(i) +
                                       "] refers to an outside file or URI; only data inside "
                                       "the file is read");
        }
    }
    return true;
}

// Embedded pictures are decoded by tinygltf through stb_image; one larger than the limits (on
// its own, or with the file's pictures before it) is refused from its header before any pixel
// is decoded. `user`: the pixels decoded so far, a std::size_t.
bool LoadPicture(tinygltf::Image* image, const int index, std::string* err, std::string* warn,
                 int reqWidth, int reqHeight, const unsigned char* bytes, int size, void* user) {
    int w = 0, h = 0, channels = 0;
    // Reads just the picture's header, which is enough for its size and costs no pixel memory.
    if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
        if (err)
            *err = "image " + std::to_string(index) + " is not a picture stb_image reads";
        return false;
    }
    // The total lives in LoadModel and is shared by the file's pictures through `user`, so many
    // pictures that are each within the limits still cannot add up past kMaxModelImagePixels.
    auto& decoded = *static_cast<std::size_t*>(user);
    // Widened before multiplying, since the product of two int sides could overflow an int.
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (w > kMaxModelImageSide || h > kMaxModelImageSide ||
        decoded + pixels > kMaxModelImagePixels) {
        if (err)
            *err = "image " + std::to_string(index) + " is " + std::to_string(w) + "x" +
                   std::to_string(h) + " pixels" +
                   (decoded > 0 ? ", more than the file's pictures may take together" : "");
        return false;
    }
    decoded += pixels;
    // The last argument must not be `user`: tinygltf's own loader would take that pointer for its
    // options structure, while here it points to the pixel count. With nullptr it uses its
    // defaults, which give four channels, as ReadImages requires.
    return tinygltf::LoadImageData(image, index, err, warn, reqWidth, reqHeight, bytes, size,
                                   nullptr);
}

// One accessor's elements where they lie in the buffer, checked to lie within it.
struct AccessorData {
    // Borrowed from the parsed document's buffer, so it must not outlive the tinygltf::Model it
    // was read from.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next; larger than the element itself
    // when attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
};

// Follows the accessor to its buffer view and on to the buffer, testing each index before using
// it. `out` is filled only after the last check, so on failure it keeps what it had. No element is
// copied; the callers read them through `out`.
bool ReadAccessor(const tinygltf::Model& m, int index, std::size_t maxCount, AccessorData* out,
                  std::string* error) {
    const std::string what = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        return Fail(error, "a primitive names " + what + ", which does not exist");
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse)
        return Fail(error, what + " is sparse, which is not read");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        return Fail(error, what + " has no buffer view");
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
        return Fail(error, what + " lies in a buffer that does not exist");
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // Vectors of up to four components fit the glm::vec4 that ReadVectors fills; a 3x3 or 4x4
    // matrix has 9 or 16 and is refused.
    if (components <= 0 || components > 4 || size <= 0)
        return Fail(error, what + " has a type that is not read");
    // Tested before the callers size their arrays by this count.
    if (a.count > maxCount)
        return Fail(error, what + " claims " + std::to_string(a.count) + " elements");
    // A stride of 0 in the view means tightly packed. The last element needs no padding after it:
    // four positions of three floats span 12 * 3 + 12 = 48 bytes when packed, and 32 * 3 + 12 =
    // 108 with a stride of 32.
    const std::uint64_t element = static_cast<std::uint64_t>(components) * size;
    const std::uint64_t stride = v.byteStride != 0 ? v.byteStride : element;
    const std::uint64_t span = a.count == 0 ? 0 : stride * (a.count - 1) + element;
    const std::vector<unsigned char>& buffer = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    // Two nested ranges: the elements must end within their view, and the view within its buffer.
    // A stride shorter than an element would make neighbours overlap and is refused too.
    if (stride < element || static_cast<std::uint64_t>(a.byteOffset) + span > v.byteLength ||
        static_cast<std::uint64_t>(v.byteOffset) + v.byteLength > buffer.size())
        return Fail(error, what + " points outside its buffer");
    out->data = buffer.data() + v.byteOffset + a.byteOffset;
    out->stride = static_cast<std::size_t>(stride);
    out->count = a.count;
    out->componentType = a.componentType;
    out->components = components;
    out->normalized = a.normalized;
    return true;
}

// Reads a value at any address; an accessor's offsets may leave it unaligned, where reading
// through a cast pointer would be undefined.
template <class T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// One component as a float: floats as they are, normalised integers scaled to [0, 1] or
// [-1, 1], other integers as their value.
float Component(const AccessorData& a, std::size_t i, int c) {
    // Expects `i` below the accessor's count and `c` below its component count; neither is checked
    // here.
    const unsigned char* p = a.data + i * a.stride;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return Load<float>(p + 4 * c);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const float v = p[c];
            return a.normalized ? v / 255.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const float v = Load<std::uint16_t>(p + 2 * c);
            return a.normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            // The cast gives the byte its sign back: 0xFF is -1, not 255.
            const float v = static_cast<std::int8_t>(p[c]);
            // Signed types reach one step further down than up: -128 / 127 is about -1.008, so it
            // is raised to -1.
            return a.normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const float v = Load<std::int16_t>(p + 2 * c);
            return a.normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        default:
            return 0.0f;  // 32-bit integers are indices, read apart
    }
}

// Every element of an accessor of `fewest` to `most` components as floats (missing ones 0,
// alpha 1).
bool ReadVectors(const tinygltf::Model& m, int index, int fewest, int most, std::size_t count,
                 std::vector<glm::vec4>* out, std::string* error) {
    // Goes through ReadAccessor for the bounds, then adds what is particular to vertex attributes:
    // the exact element count, the allowed number of components and finite values.
    AccessorData a;
    if (!ReadAccessor(m, index, kMaxModelVertices, &a, error))
        return false;
    // Attributes are matched to positions by index, so a shorter list would leave vertices without
    // a value and a longer one would not belong to them.
    if (a.count != count)
        return Fail(error, "accessor " + std::to_string(index) + " has " + std::to_string(a.count) +
                               " elements, not " + std::to_string(count));
    if (a.components < fewest || a.components > most ||
        a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ||
        a.componentType == TINYGLTF_COMPONENT_TYPE_INT)
        return Fail(error, "accessor " + std::to_string(index) + " has the wrong type");
    // Filled with the defaults first, so components the accessor lacks need no case of their own:
    // a three-component colour keeps the alpha of 1 set here.
    out->assign(count, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < a.components; ++c) {
            const float v = Component(a, i, c);
            // Infinity is refused along with NaN; either one would spread into whatever is
            // computed from the vertex.
            if (!std::isfinite(v))
                return Fail(error, "accessor " + std::to_string(index) +
                                       " holds a value that "
                                       "is not a number");
            (*out)[i][c] = v;
        }
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& m, int index, std::size_t vertexCount,
                 std::vector<std::uint32_t>* out, std::string* error) {
    // Without an index accessor the vertices are taken in the order they are stored: 0, 1, 2 and
    // so on.
    if (index < 0) {
        out->resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i)
            (*out)[i] = static_cast<std::uint32_t>(i);
        return true;
    }
    AccessorData a;
    if (!ReadAccessor(m, index, kMaxModelVertices * 3, &a, error))
        return false;
    if (a.components != 1)
        return Fail(error, "indices in accessor " + std::to_string(index) + " are not scalars");
    out->resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        // Steps by the stride, as for attributes, so padded indices are read correctly as well.
        const unsigned char* p = a.data + i * a.stride;
        std::uint32_t v = 0;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = p[0];
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                v = Load<std::uint16_t>(p);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                v = Load<std::uint32_t>(p);
                break;
            default:
                return Fail(error, "indices in accessor " + std::to_string(index) +
                                       " are not unsigned integers");
        }
        // The largest index allowed for 100 vertices is 99. FaceNormals uses these values to index
        // its arrays without testing them again.
        if (v >= vertexCount)
            return Fail(error, "accessor " + std::to_string(index) + " indexes past its " +
                                   std::to_string(vertexCount) + " vertices");
        (*out)[i] = v;
    }
    if (a.count % 3 != 0)
        return Fail(error,
                    "accessor " + std::to_string(index) + " is not a whole number of triangles");
    return true;
}

// The accessor's index for an attribute, or -1 when the primitive does not have it. AddPrimitive
// takes -1 as absent for normals, texture coordinates and colours, but refuses it for positions.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Normals for a primitive without them: each vertex gets the sum of its triangles' normals.
void FaceNormals(std::vector<MeshVertex>& vertices, std::size_t first,
                 const std::vector<std::uint32_t>& indices) {
    // One sum for each vertex from `first` to the end of the list, so this has to run while the
    // primitive is still the last one appended. `indices` count from that primitive's own first
    // vertex.
    std::vector<glm::vec3> sum(vertices.size() - first, glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = vertices[first + indices[t]].position;
        const glm::vec3 b = vertices[first + indices[t + 1]].position;
        const glm::vec3 c = vertices[first + indices[t + 2]].position;
        // Left at its own length, which is twice the triangle's area, so larger triangles weigh
        // more in a shared vertex's normal. A triangle without area adds nothing.
        const glm::vec3 n = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k)
            sum[indices[t + k]] += n;
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const float length = glm::length(sum[i]);
        // A vertex that no triangle uses, or whose normals cancel out, has no direction to
        // normalise and gets straight up instead of a division by zero.
        vertices[first + i].normal = length > 0.0f ? sum[i] / length : glm::vec3(0, 1, 0);
    }
}

// Collects a mesh while its primitives are appended one after another; ReadMeshes then moves the
// lists into the finished ModelMesh. Indices here count from the start of the whole mesh, not of a
// primitive.
struct MeshBuild {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ModelSubmesh> parts;
};

// Appends one triangle primitive: its vertices in the engine's axes with the material's colour.
// `picture`: the mesh's picture (into Model::images, or -1), shown by the corners whose
// material's texture it is.
bool AddPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p,
                  const std::vector<ModelMaterial>& materials, int picture,
                  std::size_t* vertexBudget, MeshBuild* build, std::string* error) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES)
        return Fail(error, "a primitive of mode " + std::to_string(p.mode) +
                               "; only triangle lists are read");
    // Only the upper end is tested: a negative index means the primitive has no material, and the
    // plain one below is used.
    if (p.material >= static_cast<int>(materials.size()))
        return Fail(error, "a primitive names material " + std::to_string(p.material) +
                               ", which does not exist");
    const int position = Attribute(p, "POSITION");
    AccessorData positions;
    if (position < 0)
        return Fail(error, "a primitive without positions");
    // Measured against what is left of the file's vertex budget before anything is copied. The
    // count found here is then what every other attribute must match.
    if (!ReadAccessor(m, position, *vertexBudget, &positions, error))
        return false;
    const std::size_t count = positions.count;
    *vertexBudget -= count;
    std::vector<glm::vec4> pos, normal, uv, colour;
    if (!ReadVectors(m, position, 3, 3, count, &pos, error))
        return false;
    const bool hasNormals = Attribute(p, "NORMAL") >= 0;
    // The attributes may be missing, and a missing one leaves its vector empty. One that is
    // present but malformed refuses the model rather than being ignored.
    if ((hasNormals && !ReadVectors(m, Attribute(p, "NORMAL"), 3, 3, count, &normal, error)) ||
        (Attribute(p, "TEXCOORD_0") >= 0 &&
         !ReadVectors(m, Attribute(p, "TEXCOORD_0"), 2, 2, count, &uv, error)) ||
        (Attribute(p, "COLOR_0") >= 0 &&
         !ReadVectors(m, Attribute(p, "COLOR_0"), 3, 4, count, &colour, error)))
        return false;
    std::vector<std::uint32_t> indices;
    if (!ReadIndices(m, p.indices, count, &indices, error))
        return false;
    // Without a material a primitive is plain: white, matte, not metallic.
    const ModelMaterial plain{"", glm::vec4(1.0f), 0.0f, 1.0f, glm::vec3(0.0f), -1};
    const ModelMaterial& material =
        p.material >= 0 ? materials[static_cast<std::size_t>(p.material)] : plain;
    const glm::vec4 base = material.baseColor;
    // All three must hold: the mesh shows a picture, this material uses that same picture, and
    // there are coordinates to place it by. Otherwise the corners keep their colour alone.
    const bool pictured = picture >= 0 && material.baseColorImage == picture && !uv.empty();
    // Taken before the loop appends, so it is the index of this primitive's first vertex within
    // the mesh.
    const std::size_t first = build->vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        MeshVertex v;
        v.position = Mirror(glm::vec3(pos[i]));
        if (hasNormals)
            v.normal = Mirror(glm::vec3(normal[i]));
        if (!uv.empty())
            v.uv = glm::vec2(uv[i]);
        // The file's vertex colours are linear while `base` is already sRGB, so they are converted
        // before the two are multiplied.
        v.color = colour.empty() ? base : base * SrgbFromLinear(colour[i]);
        v.metallic = material.metallic;
        v.roughness = material.roughness;
        v.picture = pictured ? 1.0f : 0.0f;
        build->vertices.push_back(v);
    }
    ModelSubmesh part;
    part.firstIndex = static_cast<std::uint32_t>(build->indices.size());
    part.indexCount = static_cast<std::uint32_t>(indices.size());
    part.material = p.material;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        // Swapping the second and third corner reverses the winding, and adding `first` moves the
        // index into the mesh: with `first` 10, the triangle 4, 5, 6 becomes 14, 16, 15.
        for (std::size_t k : {0u, 2u, 1u})
            build->indices.push_back(static_cast<std::uint32_t>(first) + indices[t + k]);
    }
    if (!hasNormals) {
        // Uses the indices just appended, not the file's own, because the positions are mirrored
        // by now: only the reversed winding gives cross products that face out. FaceNormals adds
        // `first` itself, so it is taken off again here.
        std::vector<std::uint32_t> mirrored(build->indices.begin() + part.firstIndex,
                                            build->indices.end());
        for (std::uint32_t& i : mirrored)
            i -= static_cast<std::uint32_t>(first);
        FaceNormals(build->vertices, first, mirrored);
    }
    build->parts.push_back(part);
    return true;
}

// Pushes one entry for each material of the file, in order, so a primitive's material index works
// unchanged on Model::materials. ReadImages must have run, since picture indices are checked
// against out->images.
bool ReadMaterials(const tinygltf::Model& m, Model* out, std::string* error) {
    for (const tinygltf::Material& src : m.materials) {
        ModelMaterial mat;
        mat.name = src.name;
        const tinygltf::PbrMetallicRoughness& pbr = src.pbrMetallicRoughness;
        // A factor without exactly four values leaves the default white.
        if (pbr.baseColorFactor.size() == 4) {
            mat.baseColor = SrgbFromLinear(glm::vec4(static_cast<float>(pbr.baseColorFactor[0]),
                                                     static_cast<float>(pbr.baseColorFactor[1]),
                                                     static_cast<float>(pbr.baseColorFactor[2]),
                                                     static_cast<float>(pbr.baseColorFactor[3])));
        }
        mat.metallic = std::clamp(static_cast<float>(pbr.metallicFactor), 0.0f, 1.0f);
        mat.roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
        if (src.emissiveFactor.size() == 3) {
            mat.emissive = glm::clamp(glm::vec3(static_cast<float>(src.emissiveFactor[0]),
                                                static_cast<float>(src.emissiveFactor[1]),
                                                static_cast<float>(src.emissiveFactor[2])),
                                      0.0f, 1.0f);
        }
        // A material names a texture, and the texture names the picture as its source. Both steps
        // are checked, and only the picture's index is kept.
        const int texture = pbr.baseColorTexture.index;
        if (texture >= 0) {
            if (static_cast<std::size_t>(texture) >= m.textures.size() ||
                m.textures[static_cast<std::size_t>(texture)].source < 0 ||
                static_cast<std::size_t>(m.textures[static_cast<std::size_t>(texture)].source) >=
                    out->images.size())
                return Fail(error, "material \"" + src.name +
                                       "\" names a texture or picture "
                                       "that does not exist");
            mat.baseColorImage = m.textures[static_cast<std::size_t>(texture)].source;
        }
        out->materials.push_back(std::move(mat));
    }
    return true;
}

bool ReadImages(const tinygltf::Model& m, Model* out, std::string* error) {
    for (const tinygltf::Image& src : m.images) {
        // Widened before multiplying: a 2x3 picture needs 2 * 3 * 4 = 24 bytes. A negative side
        // would wrap to a huge number here, but the sign tests below refuse it.
        const std::size_t expected =
            static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height) * 4;
        if (src.width <= 0 || src.height <= 0 || src.component != 4 || src.bits != 8 ||
            src.image.size() != expected)
            return Fail(error, "image \"" + src.name + "\" did not decode to 8-bit RGBA");
        out->images.push_back(
            std::make_shared<const ModelImage>(ModelImage{src.width, src.height, src.image}));
    }
    return true;
}

// The picture a mesh shows: its first textured material's (one picture a mesh, so that each
// mesh still draws in one call), or -1.
int MeshPictureIndex(const tinygltf::Mesh& mesh, const std::vector<ModelMaterial>& materials) {
    // Runs before AddPrimitive has checked the material indices, so one that is out of range is
    // skipped here and refused there.
    for (const tinygltf::Primitive& p : mesh.primitives) {
        if (p.material >= 0 && static_cast<std::size_t>(p.material) < materials.size() &&
            materials[static_cast<std::size_t>(p.material)].baseColorImage >= 0)
            return materials[static_cast<std::size_t>(p.material)].baseColorImage;
    }
    return -1;
}

bool ReadMeshes(const tinygltf::Model& m, Model* out, std::string* error) {
    // One budget for the whole file, which AddPrimitive lowers with each primitive. Two primitives
    // that share a position accessor both pay for it, as each gets its own copy of the vertices.
    std::size_t budget = kMaxModelVertices;
    for (const tinygltf::Mesh& src : m.meshes) {
        const int picture = MeshPictureIndex(src, out->materials);
        MeshBuild build;
        for (const tinygltf::Primitive& p : src.primitives) {
            // The new text is put together from the old one before Fail overwrites it, so the
            // mesh's name ends up in front of the primitive's reason.
            if (!AddPrimitive(m, p, out->materials, picture, &budget, &build, error))
                return Fail(error, "mesh \"" + src.name + "\": " + (error ? *error : ""));
        }
        ModelMesh mesh;
        mesh.name = src.name;
        // The picture is shared with Model::images, not copied; a mesh without one is given
        // nullptr.
        mesh.mesh =
            MakeMesh(std::move(build.vertices), std::move(build.indices),
                     picture >= 0 ? out->images[static_cast<std::size_t>(picture)] : nullptr);
        mesh.parts = std::move(build.parts);
        out->meshes.push_back(std::move(mesh));
    }
    return true;
}

// A node's placement in the engine's axes: the mirror applied on both sides of its transform.
bool Placement(const tinygltf::Node& src, ModelNode* node, std::string* error) {
    // A node may give a whole matrix or separate parts. The matrix is tried first, and when it is
    // there the parts are not read.
    if (src.matrix.size() == 16) {
        glm::mat4 matrix;
        // Both glTF and glm store matrices by column, so element 12 lands in matrix[3][0], the x
        // translation.
        for (int i = 0; i < 16; ++i)
            matrix[i / 4][i % 4] = static_cast<float>(src.matrix[static_cast<std::size_t>(i)]);
        // The mirror is its own inverse, so mirror * matrix * mirror takes engine axes to the
        // file's, applies the transform and comes back. In a chain of nodes the inner mirrors
        // cancel, so each node can be converted alone.
        const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        glm::vec3 skew;
        glm::vec4 perspective;
        // Fails for a matrix that cannot be inverted, such as one with a scale of zero on an axis.
        // Skew and perspective are dropped, as ModelNode has no field for them.
        if (!glm::decompose(mirror * matrix * mirror, node->scale, node->rotation,
                            node->translation, skew, perspective))
            return Fail(error, "node \"" + src.name + "\" has a matrix that is not a placement");
        return true;
    }
    if (src.translation.size() == 3)
        node->translation =
            Mirror(glm::vec3(src.translation[0], src.translation[1], src.translation[2]));
    if (src.rotation.size() == 4) {
        // glTF stores x, y, z, w; mirroring x keeps the x part and negates y and z.
        node->rotation = glm::normalize(
            glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                      -static_cast<float>(src.rotation[1]), -static_cast<float>(src.rotation[2])));
    }
    // Scale has no direction along its axis, so mirroring x leaves it as it is.
    if (src.scale.size() == 3)
        node->scale = glm::vec3(src.scale[0], src.scale[1], src.scale[2]);
    const glm::vec3 t = node->translation, s = node->scale;
    const glm::quat q = node->rotation;
    // One test covers all ten numbers, since a NaN or an infinity in any of them makes the sum not
    // finite.
    if (!std::isfinite(t.x + t.y + t.z + s.x + s.y + s.z + q.w + q.x + q.y + q.z))
        return Fail(error, "node \"" + src.name + "\" has a placement that is not a number");
    return true;
}

bool ReadNodes(const tinygltf::Model& m, Model* out, std::string* error) {
    const std::size_t count = m.nodes.size();
    // Sized once, before the loop: `node` below is a reference into this list, and children are
    // given their parent by index even before their own turn comes.
    out->nodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const tinygltf::Node& src = m.nodes[i];
        ModelNode& node = out->nodes[i];
        node.name = src.name;
        if (src.mesh >= static_cast<int>(m.meshes.size()))
            return Fail(error, "node \"" + src.name + "\" names a mesh that does not exist");
        node.mesh = src.mesh;
        if (!Placement(src, &node, error))
            return false;
        for (int child : src.children) {
            if (child < 0 || static_cast<std::size_t>(child) >= count)
                return Fail(error, "node \"" + src.name + "\" names a child that does not exist");
            // A parent that is already set also catches a child listed twice by the same node. The
            // second test catches a node that lists itself.
            if (out->nodes[static_cast<std::size_t>(child)].parent >= 0 ||
                static_cast<std::size_t>(child) == i)
                return Fail(error, "node " + std::to_string(child) + " has more than one parent");
            out->nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
            node.children.push_back(child);
        }
    }
    // With one parent each, a chain that climbs further than the limit is a loop or too deep.
    for (std::size_t i = 0; i < count; ++i) {
        int depth = 0;
        for (int at = static_cast<int>(i); at >= 0;
             at = out->nodes[static_cast<std::size_t>(at)].parent) {
            // Counts the node itself, so a chain of exactly kMaxModelDepth nodes passes. Two nodes
            // that are each other's child both have one parent and no end to climb to, so the
            // count runs past the limit and ends the loop.
            if (++depth > kMaxModelDepth)
                return Fail(error, "the node hierarchy loops or nests deeper than " +
                                       std::to_string(kMaxModelDepth) + " levels");
        }
    }
    return true;
}

bool ReadScene(const tinygltf::Model& m, Model* out, std::string* error) {
    // A file without scenes shows everything: each node without a parent becomes a root.
    if (m.scenes.empty()) {
        for (std::size_t i = 0; i < out->nodes.size(); ++i) {
            if (out->nodes[i].parent < 0)
                out->roots.push_back(static_cast<int>(i));
        }
        return true;
    }
    // When the file names no default, the first scene is used.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<std::size_t>(scene) >= m.scenes.size())
        return Fail(error, "the default scene does not exist");
    // Roots must be parentless and listed once, as InstantiateModel makes an object each time it
    // reaches a node: a root that was also a child, or listed twice, would appear twice.
    for (int root : m.scenes[static_cast<std::size_t>(scene)].nodes) {
        if (root < 0 || static_cast<std::size_t>(root) >= out->nodes.size() ||
            out->nodes[static_cast<std::size_t>(root)].parent >= 0 ||
            std::find(out->roots.begin(), out->roots.end(), root) != out->roots.end())
            return Fail(error, "the scene lists node " + std::to_string(root) +
                                   ", which is not a root node");
        out->roots.push_back(root);
    }
    return true;
}

std::optional<Model> Convert(const tinygltf::Model& m, const ModelRequirements& required,
                             std::string* error) {
    Model model;
    if (!ReadImages(m, &model, error) || !ReadMaterials(m, &model, error) ||
        !ReadMeshes(m, &model, error) || !ReadNodes(m, &model, error) ||
        !ReadScene(m, &model, error))
        return std::nullopt;
    // Checked last, against the converted nodes. One missing name refuses the whole model.
    for (const std::string& name : required.nodes) {
        if (model.FindNode(name) < 0) {
            Fail(error, "no node named \"" + name + "\"");
            return std::nullopt;
        }
    }
    return model;
}

}  // namespace

std::optional<Model> LoadModel(std::span<const std::uint8_t> bytes,
                               const ModelRequirements& required, std::string* error) {
    // Tested here as well as in LoadModelFile, for callers that bring their own bytes and for a
    // file whose size could not be asked.
    if (bytes.size() > kMaxModelFileBytes) {
        Fail(error, "a file of " + std::to_string(bytes.size()) + " bytes");
        return std::nullopt;
    }
    // These checks must come before the parser runs, since it is the parser's allocations and
    // reads from elsewhere that they bound.
    auto json = JsonChunk(bytes, error);
    if (!json || !CheckDocument(*json, error))
        return std::nullopt;
    tinygltf::Model parsed;
    std::string err, warn;
    // Starts at zero for each file, and must live until the load returns because LoadPicture
    // writes to it through a pointer.
    std::size_t decodedPixels = 0;
    bool ok = false;
    // An exception thrown while parsing becomes an ordinary refusal with its message. The
    // conversion below is outside this block.
    try {
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(LoadPicture, &decodedPixels);
        ok = loader.LoadBinaryFromMemory(&parsed, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& e) {
        err = e.what();
    } catch (...) {
        err = "the glTF reader failed";
    }
    if (!ok) {
        // tinygltf ends its messages with a new line; the warning is one line.
        err.erase(std::remove(err.begin(), err.end(), '\n'), err.end());
        Fail(error, err.empty() ? "not a glTF file tinygltf reads" : err);
        return std::nullopt;
    }
    // `parsed` still owns the buffers that the accessors point into, so it has to live through the
    // conversion. The Model that comes back holds its own copies.
    return Convert(parsed, required, error);
}

std::optional<Model> LoadModelFile(const std::string& path, const ModelRequirements& required,
                                   std::string* error) {
    std::error_code ec;
    // Asked first so that an oversized file is refused without being read. If the size cannot be
    // had, ReadFile is still tried and gives the reason for a failure.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxModelFileBytes) {
        Fail(error, "a file of " + std::to_string(size) + " bytes");
        return std::nullopt;
    }
    auto bytes = ReadFile(path, error);
    if (!bytes)
        return std::nullopt;
    return LoadModel(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                     required, error);
}

}  // namespace platform
