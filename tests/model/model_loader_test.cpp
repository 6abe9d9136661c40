/*
 * Checks the glTF loader on two sorts of input: small GLB files put together in memory, and the
 * models that ship with the game. TinyGlb holds a JSON document and a binary chunk that a test may
 * edit; Bytes() packs them into a container and Load() hands the result to LoadModel. Textured()
 * extends the same file with pictures made by Png(), and Change() gives the table of broken files
 * a freshly edited copy per case. The shipped-model tests read the content folder and hold the car
 * models against the car catalogue, so a change to either can fail them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include <glm/gtc/quaternion.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "content/car_catalogue.h"
#include "platform/model/model_loader.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace {

using platform::Json;
using platform::LoadModel;
using platform::Model;

// A one-triangle model written the way a tool would: glTF's axes (+X to the model's left), one
// buffer in the binary chunk. Tests change `doc` or `bin` before `Bytes()` to break one thing.
struct TinyGlb {
    // Turned into text only when Bytes() runs, so edits made before that call reach the file and
    // later ones do not.
    Json doc;
    // Positions take bytes 0 to 35, normals 36 to 71, indices 72 to 77 and padding 78 to 79. The
    // views in `doc` and the tests that patch single bytes rely on these offsets.
    std::vector<std::uint8_t> bin;

    TinyGlb() {
        // Positions (3 x vec3), normals (3 x vec3), indices (3 x u16 + padding).
        const float positions[] = {1, 0, 0, 2, 0, 0, 1, 1, 0};
        // All three point along +Z, the side from which the corners run counter-clockwise: (1,0,0)
        // x (0,1,0) = (0,0,1).
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        // The fourth value is padding that no accessor reads: 36 + 36 + 8 = 80 bytes, a multiple
        // of four, which matches the declared buffer length.
        const std::uint16_t indices[] = {0, 1, 2, 0};
        Append(positions, sizeof positions);
        Append(normals, sizeof normals);
        Append(indices, sizeof indices);
        doc = Json::parse(R"({
          "asset": {"version": "2.0"},
          "scene": 0,
          "scenes": [{"nodes": [0]}],
          "nodes": [{"name": "Root", "children": [1]},
                    {"name": "Part", "mesh": 0, "translation": [1, 0, 0]}],
          "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1},
                      "indices": 2, "material": 0}]}],
          "materials": [{"name": "paint", "pbrMetallicRoughness": {
                      "baseColorFactor": [0.5, 0.5, 0.5, 1], "metallicFactor": 0.25,
                      "roughnessFactor": 0.75}}],
          "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
             "min": [1, 0, 0], "max": [2, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
          "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 36},
            {"buffer": 0, "byteOffset": 36, "byteLength": 36},
            {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
          "buffers": [{"byteLength": 80}]
        })");
    }

    // Copies the bytes in the host's order. glTF data is little-endian, so the files are valid
    // only when built on a little-endian machine.
    void Append(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + size);
    }

    std::vector<std::uint8_t> Bytes() const { return Pack(doc.dump()); }

    // A GLB container around any JSON text and this binary chunk.
    std::vector<std::uint8_t> Pack(std::string json) const {
        // GLB chunks must be a multiple of four bytes long. Spaces fill the JSON chunk because
        // they leave its meaning unchanged; the binary chunk is written as it is, so whoever
        // appends to `bin` has to keep it padded.
        while (json.size() % 4)
            json += ' ';
        std::vector<std::uint8_t> out;
        auto word = [&](std::uint32_t v) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
            out.insert(out.end(), p, p + 4);
        };
        word(0x46546C67u);  // "glTF"
        word(2);
        // The total covers the 12-byte header and an 8-byte head for each of the two chunks
        // besides their contents. It is worked out after the padding, or it would fall short by up
        // to three bytes.
        word(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        word(static_cast<std::uint32_t>(json.size()));
        word(0x4E4F534Au);  // "JSON"
        out.insert(out.end(), json.begin(), json.end());
        word(static_cast<std::uint32_t>(bin.size()));
        word(0x004E4942u);  // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }
};

// With no names given, the model is accepted whatever its nodes are called.
std::optional<Model> Load(const std::vector<std::uint8_t>& bytes, std::string* error,
                          std::vector<std::string> required = {}) {
    return LoadModel(bytes, platform::ModelRequirements{std::move(required)}, error);
}

TEST(ModelLoader, ReadsTheHierarchyMeshAndMaterialInTheEnginesAxes) {
    std::string error;
    auto model = Load(TinyGlb().Bytes(), &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->roots, std::vector<int>{0});
    const int part = model->FindNode("Part");
    // Nodes keep their place in the file, which is why the checks below can use index 1 directly.
    ASSERT_EQ(part, 1);
    EXPECT_EQ(model->nodes[1].parent, 0);
    // glTF's +X is the model's left: the engine's -X.
    EXPECT_EQ(model->nodes[1].translation, glm::vec3(-1, 0, 0));
    const platform::Mesh& mesh = *model->meshes[0].mesh;
    ASSERT_EQ(mesh.triangleCount(), 1u);
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    EXPECT_EQ(v[0].position, glm::vec3(-1, 0, 0));
    EXPECT_EQ(v[1].position, glm::vec3(-2, 0, 0));
    // Still facing out of its visible side after the mirror: the winding turned round.
    const glm::vec3 face =
        glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
    // Mirrored, the corners are (-1,0), (-2,0) and (-1,1). In the file's order their cross product
    // would be (-1,0,0) x (0,1,0) = (0,0,-1), against the +Z normal; swapping two indices makes
    // the product positive again.
    EXPECT_GT(glm::dot(face, v[0].normal), 0.0f);
    EXPECT_GT(v[0].normal.z, 0.0f);
    // Linear 0.5 is sRGB 0.735; metallic and roughness kept for the renderer.
    EXPECT_NEAR(v[0].color.r, 0.735f, 0.002f);
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_FLOAT_EQ(model->materials[0].metallic, 0.25f);
    EXPECT_FLOAT_EQ(model->materials[0].roughness, 0.75f);
    ASSERT_EQ(model->meshes[0].parts.size(), 1u);
    EXPECT_EQ(model->meshes[0].parts[0].indexCount, 3u);
    EXPECT_EQ(model->TriangleCount(), 1u);
}

// A PNG of `width` x `height` pixels: red rising to the right, green down, blue 50, opaque.
std::vector<std::uint8_t> Png(int width, int height) {
    // The cast comes first so that the multiplication is done in size_t rather than int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Spreads the columns over 0 to 255: a width of 4 gives 0, 85, 170 and 255. The lower
            // bound of 1 avoids dividing by zero for a picture one pixel wide.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1));
            p[2] = 50;
            p[3] = 255;
        }
    }
    std::vector<std::uint8_t> png;
    // The encoder hands its output to the callback, which gets `&png` back as its first argument
    // and appends to it. The lambda captures nothing, as it has to convert to a plain function
    // pointer.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(out)->insert(
                static_cast<std::vector<std::uint8_t>*>(out)->end(), bytes, bytes + size);
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// The tiny model with texture coordinates on its triangle, a second (plain) triangle in the
// same mesh, and the pictures `pngs` embedded; the first material shows picture 0.
TinyGlb Textured(const std::vector<std::vector<std::uint8_t>>& pngs) {
    TinyGlb g;
    const float uvs[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    g.Append(uvs, sizeof uvs);  // at 80
    // Becomes accessor 3, reading view 3, which is pushed next; the attribute below refers to it
    // by that number.
    g.doc["accessors"].push_back(
        Json::parse(R"({"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC2"})"));
    g.doc["bufferViews"].push_back(Json::parse(R"({"buffer": 0, "byteOffset": 80,
                                                   "byteLength": 24})"));
    auto& primitives = g.doc["meshes"][0]["primitives"];
    primitives[0]["attributes"]["TEXCOORD_0"] = 3;
    // Copied after TEXCOORD_0 is set, so both triangles have texture coordinates and differ only
    // in their material. That lets a test tell whether the picture follows the material or the
    // mere presence of coordinates.
    primitives.push_back(primitives[0]);
    primitives[1]["material"] = 1;
    g.doc["materials"].push_back(Json::parse(R"({"name": "plain"})"));
    g.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    g.doc["images"] = Json::array();
    g.doc["textures"] = Json::array();
    for (const std::vector<std::uint8_t>& png : pngs) {
        // Pads before the offset is read, so that each picture starts on a multiple of four. The
        // first one needs none: 80 + 24 = 104.
        while (g.bin.size() % 4)
            g.bin.push_back(0);
        // The offset is the size of `bin` before the picture goes in, so this must come before the
        // Append. The first picture gets view 4.
        g.doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", g.bin.size()}, {"byteLength", png.size()}});
        g.Append(png.data(), png.size());
        g.doc["images"].push_back(
            {{"bufferView", g.doc["bufferViews"].size() - 1}, {"mimeType", "image/png"}});
        // One texture per picture, pushed in step, so texture n shows image n.
        g.doc["textures"].push_back({{"source", g.doc["images"].size() - 1}});
    }
    while (g.bin.size() % 4)
        g.bin.push_back(0);
    // The declared length has to be renewed after the last append; it still says 80, and the new
    // views lie beyond that.
    g.doc["buffers"][0]["byteLength"] = g.bin.size();
    return g;
}

// The mesh carries the picture, as decoded pixels, for the corners of the textured material
// only, which keep the file's texture coordinates.
TEST(ModelLoader, ReadsATexturedMaterialsPictureAndTextureCoordinates) {
    std::string error;
    auto model = Load(Textured({Png(4, 2)}).Bytes(), &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->images.size(), 1u);
    const platform::ModelImage& image = *model->images[0];
    ASSERT_EQ(image.width, 4);
    // Pixel 3 of the first row fills bytes 12 to 15: red is 3 * 255 / 3 = 255 and green is 0 in
    // row 0.
    ASSERT_EQ(image.height, 2);
    // The top right pixel: full red, no green.
    EXPECT_EQ(std::vector<std::uint8_t>(image.rgba.begin() + 12, image.rgba.begin() + 16),
              (std::vector<std::uint8_t>{255, 0, 50, 255}));
    EXPECT_EQ(model->materials[0].baseColorImage, 0);
    EXPECT_EQ(model->materials[1].baseColorImage, -1);
    const platform::Mesh& mesh = *model->meshes[0].mesh;
    // Compares pointers: the mesh shares the model's picture and has no copy of its own.
    EXPECT_EQ(mesh.picture(), model->images[0]);
    // The two triangles read the same accessors but keep separate corners, 3 + 3, because the
    // picture flag is stored per vertex.
    ASSERT_EQ(mesh.vertices().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(mesh.vertices()[i].picture, i < 3 ? 1.0f : 0.0f) << i;
    // The coordinates arrive unflipped; the mirror applies to space and not to the picture.
    EXPECT_EQ(mesh.vertices()[1].uv, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(mesh.vertices()[2].uv, glm::vec2(0.0f, 1.0f));
    // A mesh without a textured material has no picture.
    auto plain = Load(TinyGlb().Bytes(), &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->meshes[0].mesh->picture());
}

TEST(ModelLoader, RotationsAndMatricesFollowTheMirror) {
    // A quarter turn about +Y in glTF turns its forward (+Z) to its left (+X): the engine's -X.
    const double s = std::sqrt(0.5);
    TinyGlb turned;
    // glTF orders a quaternion x, y, z, w. A quarter turn has sin 45° on the Y axis and cos 45° as
    // w, both `s`.
    turned.doc["nodes"][1]["rotation"] = {0.0, s, 0.0, s};
    TinyGlb matrix;
    // glTF does not allow a matrix beside a separate translation, so the move goes into the
    // matrix's last column.
    matrix.doc["nodes"][1].erase("translation");
    // Column by column: the third column (1, 0, 0) is where +Z goes and the last one is the
    // translation (1, 0, 0), so this is the same pose as in `turned`.
    matrix.doc["nodes"][1]["matrix"] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    for (const TinyGlb* glb : {&turned, &matrix}) {
        std::string error;
        auto model = Load(glb->Bytes(), &error);
        ASSERT_TRUE(model) << error;
        const platform::ModelNode& node = model->nodes[1];
        const glm::vec3 forward = node.rotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(forward.x, -1.0f, 1e-5f);
        EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
        EXPECT_NEAR(node.translation.x, -1.0f, 1e-5f);
        // The mirror must not be left behind as a negative scale when the matrix is taken apart.
        EXPECT_NEAR(node.scale.x, 1.0f, 1e-5f);
    }
}

struct BadFile {
    const char* what;
    // A function rather than ready bytes, so a file is built when its case runs.
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* reason;  // a part of the one-line message
};

// Starts from a new TinyGlb each time, so an edit cannot leak into another case.
std::vector<std::uint8_t> Change(const std::function<void(TinyGlb&)>& edit) {
    TinyGlb glb;
    edit(glb);
    return glb.Bytes();
}

TEST(ModelLoader, RefusesBadFilesWithOneLineSayingWhy) {
    // The brackets balance, so this is valid JSON 200 levels deep and the depth alone is the
    // reason to refuse it. It goes through Pack() because it replaces the whole document.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const BadFile cases[] = {
        {"plain text", [] { return std::vector<std::uint8_t>(40, 'x'); }, "not a glTF binary"},
        {"truncated",
         [] {
             auto b = TinyGlb().Bytes();
             // The header still states the full length, which no longer agrees with the bytes
             // present.
             b.resize(b.size() / 2);
             return b;
         },
         "truncated"},
        {"truncated binary chunk",
         [] {
             auto b = TinyGlb().Bytes();
             // The binary chunk is 80 bytes and comes last, so this cuts it in half and leaves the
             // JSON chunk whole.
             b.resize(b.size() - 40);
             return b;
         },
         ""},
        {"accessor past its buffer",
         [] { return Change([](TinyGlb& g) { g.doc["accessors"][0]["byteOffset"] = 64; }); },
         "points outside its buffer"},
        {"view past the buffer",
         [] { return Change([](TinyGlb& g) { g.doc["bufferViews"][1]["byteOffset"] = 4000; }); },
         ""},
        {"absurd count",
         [] { return Change([](TinyGlb& g) { g.doc["accessors"][1]["count"] = 2000000000; }); },
         "claims 2000000000"},
        {"index past the vertices",
         [] {
             return Change([](TinyGlb& g) {
                 // The indices start at byte 72 and take two bytes each, so byte 76 holds the
                 // third. The mesh has vertices 0 to 2 only.
                 const std::uint16_t big = 7;
                 std::memcpy(&g.bin[76], &big, 2);
             });
         },
         "indexes past"},
        {"buffer naming a file",
         [] { return Change([](TinyGlb& g) { g.doc["buffers"][0]["uri"] = "../../etc/passwd"; }); },
         "refers to an outside file or URI"},
        {"buffer of inline data",
         [] {
             return Change([](TinyGlb& g) {
                 g.doc["buffers"][0]["uri"] = "data:application/octet-stream;base64,AAAA";
             });
         },
         "refers to an outside file or URI"},
        {"picture from the web",
         [] {
             return Change([](TinyGlb& g) {
                 g.doc["images"] = Json::parse(R"([{"uri": "https://example.org/a.png"}])");
             });
         },
         "images[0] refers to an outside file or URI"},
        {"picture that does not decode",
         [] {
             auto png = Png(4, 4);
             // The first 40 bytes hold the signature and the size header, and the last 12 are the
             // closing chunk. With those kept, the picture's size can still be read and the
             // failure comes from decoding its contents.
             std::fill(png.begin() + 40, png.end() - 12, 0x5a);
             return Textured({png}).Bytes();
         },
         "cannot decode image data for image[0]"},
        {"absurdly large picture",
         [] {
             // The header claims 5000 pixels across; refused before anything is decoded.
             auto png = Png(2, 2);
             // PNG stores the width big-endian in bytes 16 to 19, so 0x13 0x88 in the last two
             // reads as 5000. The height stays 2, as the expected message shows.
             png[18] = 0x13;
             png[19] = 0x88;
             return Textured({png}).Bytes();
         },
         "5000x2 pixels"},
        {"pictures too large together",
         [] {
             auto big = Png(2, 2);
             // Sets width and height (bytes 20 to 23) to 0x1000 = 4096. At four bytes a pixel the
             // header claims 64 MiB, on top of 4 MiB for the genuine 1024 x 1024 picture; the
             // message expected is the one about their sum.
             big[18] = big[22] = 0x10;
             big[19] = big[23] = 0x00;
             return Textured({Png(1024, 1024), big}).Bytes();
         },
         "the file's pictures may take together"},
        {"texture that does not exist",
         [] {
             auto g = Textured({Png(2, 2)});
             // Textured() made a single texture, so index 0 is the only valid one.
             g.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 4;
             return g.Bytes();
         },
         "texture"},
        {"texture of a picture that does not exist",
         [] {
             auto g = Textured({Png(2, 2)});
             g.doc["textures"][0]["source"] = 3;
             return g.Bytes();
         },
         ""},
        {"hierarchy loop",
         [] { return Change([](TinyGlb& g) { g.doc["nodes"][1]["children"] = {0}; }); }, "loops"},
        {"node its own child",
         [] { return Change([](TinyGlb& g) { g.doc["nodes"][1]["children"] = {1}; }); },
         "more than one parent"},
        {"too many nodes",
         [] {
             return Change([](TinyGlb& g) {
                 // With the two nodes already there this makes 5002. The added ones are empty
                 // objects that no scene or parent refers to, and they count all the same.
                 for (int i = 0; i < 5000; ++i)
                     g.doc["nodes"].push_back(Json::object());
             });
         },
         "more than 4096"},
        {"nested too deep", [deep] { return TinyGlb().Pack(deep); }, "nested deeper"},
        {"lines, not triangles",
         [] { return Change([](TinyGlb& g) { g.doc["meshes"][0]["primitives"][0]["mode"] = 1; }); },
         "only triangle lists"},
        {"missing mesh", [] { return Change([](TinyGlb& g) { g.doc["nodes"][1]["mesh"] = 3; }); },
         ""},
        {"not a number",
         [] {
             return Change([](TinyGlb& g) {
                 const float nan = std::numeric_limits<float>::quiet_NaN();
                 // Byte 4 is the y coordinate of the first position.
                 std::memcpy(&g.bin[4], &nan, 4);
             });
         },
         "not a number"},
    };
    for (const BadFile& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(Load(c.bytes(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ModelLoader, RefusesAModelWithoutANodeTheCallerDrives) {
    std::string error;
    EXPECT_TRUE(Load(TinyGlb().Bytes(), &error, {"Part"}));
    // The same file passes with "Part" alone, so the added name is what gets it refused, and the
    // message names just the missing node.
    EXPECT_FALSE(Load(TinyGlb().Bytes(), &error, {"Part", "WheelFL"}));
    EXPECT_EQ(error, "no node named \"WheelFL\"");
}

std::string ModelsDir() {
    return platform::PathJoin(STUNTYARD_CONTENT_DIR, "models");
}

// The shipped cars: each carries the nodes the game drives, stays within the triangle budget
// and has its wheels where the car data puts them (front left is left and in front).
TEST(ShippedModels, CarsFitTheirCarData) {
    std::string error;
    auto cars =
        game::LoadCarCatalogue(platform::PathJoin(STUNTYARD_CONTENT_DIR, "cars.json"), &error);
    ASSERT_TRUE(cars) << error;
    const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // Collects the distinct triangle counts, as a cheap sign that the cars are different models.
    std::set<std::size_t> triangleCounts;
    for (const game::CarRecord& car : *cars) {
        std::string file = car.Name;
        // Builds the file name from the display name: one such as "Mud Hopper" would become
        // car_mud_hopper.glb. Renaming a car in the catalogue therefore means renaming its model.
        std::transform(file.begin(), file.end(), file.begin(),
                       [](char c) { return c == ' ' ? '_' : static_cast<char>(std::tolower(c)); });
        const std::string path = platform::PathJoin(ModelsDir(), "car_" + file + ".glb");
        // The nodes used below are demanded here, so the results of FindNode can serve as indices
        // without a check for a missing node.
        auto model = platform::LoadModelFile(
            path, {{"WheelFL", "WheelFR", "WheelRL", "WheelRR", "Body", "BrakeLights", "Exhaust"}},
            &error);
        ASSERT_TRUE(model) << path << ": " << error;
        EXPECT_LE(model->TriangleCount(), 5000u) << car.Name;
        triangleCounts.insert(model->TriangleCount());
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec3 at = model->nodes[model->FindNode(wheels[i])].translation;
            // The catalogue's position is the top of the suspension travel and the model shows the
            // wheel at full droop: a mount at height 0.6 with a travel of 0.2 puts the wheel at
            // 0.4.
            const glm::vec3 expected =
                car.wheelPositions[i] - glm::vec3(0.0f, car.suspensionDistance, 0.0f);
            EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-4f) << car.Name << " " << wheels[i];
        }
        const platform::ModelNode& body = model->nodes[model->FindNode("Body")];
        EXPECT_GE(body.mesh, 0) << car.Name;
        // Being a child of the body, the lights move along with it.
        EXPECT_EQ(model->nodes[model->FindNode("BrakeLights")].parent, model->FindNode("Body"));
    }
    // Six bodies, not one drawn six times.
    EXPECT_EQ(triangleCounts.size(), cars->size());
}

// The finish banner, the crate's planks and the nitro label are pictures the props show.
TEST(ShippedModels, PropsShowTheirPictures) {
    for (const char* name : {"finish.glb", "crate.glb", "nitro.glb"}) {
        std::string error;
        auto model = platform::LoadModelFile(platform::PathJoin(ModelsDir(), name), {}, &error);
        ASSERT_TRUE(model) << name << ": " << error;
        ASSERT_EQ(model->images.size(), 1u) << name;
        EXPECT_EQ(model->images[0]->width, 256) << name;
        const platform::Mesh& mesh = *model->meshes[0].mesh;
        EXPECT_EQ(mesh.picture(), model->images[0]) << name;
        std::size_t pictured = 0;
        // Starts inside out, so the first pictured corner sets both bounds.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const platform::MeshVertex& v : mesh.vertices()) {
            // The flag is a float holding 1 for pictured corners and 0 for plain ones; 0.5
            // separates them.
            if (v.picture > 0.5f) {
                ++pictured;
                lo = glm::min(lo, v.uv);
                hi = glm::max(hi, v.uv);
            }
        }
        EXPECT_GT(pictured, 0u) << name;
        EXPECT_LT(pictured, mesh.vertices().size()) << name << ": some parts are plain";
        // The picture spans its corners, not one texel of it.
        EXPECT_GT(hi.x - lo.x, 0.9f) << name;
        EXPECT_GT(hi.y - lo.y, 0.9f) << name;
    }
}

// Every car carries the same sheet of number plates (so the window keeps one copy of it) and
// shows its own plate of it.
TEST(ShippedModels, EachCarShowsItsOwnNumberFromOneSharedSheet) {
    std::string error;
    auto cars =
        game::LoadCarCatalogue(platform::PathJoin(STUNTYARD_CONTENT_DIR, "cars.json"), &error);
    ASSERT_TRUE(cars) << error;
    // Filled by the first car and compared with the later ones.
    std::vector<std::uint8_t> sheet;
    std::set<std::pair<int, int>> plates;
    for (const game::CarRecord& car : *cars) {
        // Here the file name comes from the record's `model` field, not from the display name.
        auto model = platform::LoadModelFile(platform::PathJoin(ModelsDir(), car.model + ".glb"),
                                             {}, &error);
        ASSERT_TRUE(model) << car.Name << ": " << error;
        ASSERT_EQ(model->images.size(), 1u) << car.Name;
        if (sheet.empty())
            sheet = model->images[0]->rgba;
        // Compares pixels, since each file is decoded into a picture of its own.
        EXPECT_EQ(model->images[0]->rgba, sheet) << car.Name;
        const platform::Mesh& body =
            *model->meshes[static_cast<std::size_t>(model->nodes[model->FindNode("Body")].mesh)]
                 .mesh;
        ASSERT_EQ(body.picture(), model->images[0]) << car.Name;
        glm::vec2 centre(0.0f);
        int corners = 0;
        for (const platform::MeshVertex& v : body.vertices()) {
            if (v.picture > 0.5f) {
                centre += v.uv;
                ++corners;
            }
        }
        // Two plates of four corners each. Another count would also shift the average taken below.
        ASSERT_EQ(corners, 8) << car.Name << ": a plate on either side";
        centre /= static_cast<float>(corners);
        // Turns the centre into a cell of a sheet two columns wide and three rows high: (0.75,
        // 0.17) gives 1.5 and 0.51, so column 1, row 0. Both sides must show the same plate for
        // the average to fall inside its cell.
        plates.insert({static_cast<int>(centre.x * 2.0f), static_cast<int>(centre.y * 3.0f)});
    }
    // Two cars with the same plate would share one entry and make the set smaller.
    EXPECT_EQ(plates.size(), cars->size());
}

TEST(ShippedModels, EveryModelLoads) {
    int files = 0;
    // Looks at the folder itself and not below it. Whatever lies there is loaded as a model, so a
    // file of another kind would fail the test.
    for (const auto& entry : std::filesystem::directory_iterator(ModelsDir())) {
        std::string error;
        auto model = platform::LoadModelFile(entry.path().string(), {}, &error);
        // Does not stop the test, so one run reports all the files that fail to load.
        EXPECT_TRUE(model) << entry.path() << ": " << error;
        if (model) {
            EXPECT_GT(model->TriangleCount(), 0u) << entry.path();
        }
        ++files;
    }
    // Without a minimum, an empty folder would pass with nothing checked. More models may be added
    // freely.
    EXPECT_GE(files, 14);
}

}  // namespace
