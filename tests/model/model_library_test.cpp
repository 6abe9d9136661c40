#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/engine/engine.h"
#include "platform/model/model_instance.h"
#include "platform/model/model_library.h"
#include "platform/render/frame_view.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"

namespace {

using platform::ModelLibrary;
using platform::Service;
using testing_support::TestScene;

std::string Shipped(const char* name) {
    return platform::PathJoin(platform::PathJoin(STUNTYARD_CONTENT_DIR, "models"), name);
}

TEST(ModelLibrary, ReadsAFileOnceAndWarnsOnceAboutABadOne) {
    TestScene scene;
    auto& library = Service<ModelLibrary>();
    auto coin = library.Get(Shipped("coin.glb"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(library.Get(Shipped("coin.glb")), coin);

    const std::string bad = platform::PathJoin(scene.dataPath(), "bad.glb");
    ASSERT_TRUE(platform::WriteFileAtomic(bad, "not a model"));
    EXPECT_FALSE(library.Get(bad));
    EXPECT_FALSE(library.Get(bad));
    EXPECT_FALSE(library.Get(platform::PathJoin(scene.dataPath(), "missing.glb")));
    // A model without a node the caller drives is refused for that caller only.
    EXPECT_FALSE(library.Get(Shipped("coin.glb"), {{"WheelFL"}}));
    EXPECT_FALSE(library.Get(Shipped("coin.glb"), {{"WheelFL"}}));
    EXPECT_TRUE(library.Get(Shipped("coin.glb"), {{"Coin"}}));
    const auto warnings = scene.LogTexts(platform::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "Model " + bad + " refused: not a glTF binary file");
    EXPECT_NE(warnings[1].find("missing.glb refused: "), std::string::npos);
    EXPECT_NE(warnings[2].find("coin.glb refused: no node named \"WheelFL\""), std::string::npos);
}

// A car made from its model: an object per node, named after it and placed as it is, and the
// meshes in the frame view where the nodes put them (the same wheel mesh drawn for two wheels).
TEST(ModelInstance, MakesAnObjectPerNodeDrawnInTheFrameView) {
    TestScene scene;
    auto car = Service<ModelLibrary>().Get(Shipped("car_runabout.glb"));
    ASSERT_TRUE(car);
    platform::GameObject* holder = scene.Make("Holder");
    holder->transform().SetPosition({10.0f, 0.0f, 0.0f});
    const auto objects = platform::InstantiateModel(*car, holder);
    ASSERT_EQ(objects.size(), car->nodes.size());
    const int fl = car->FindNode("WheelFL");
    platform::GameObject* wheel = objects[static_cast<std::size_t>(fl)];
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->name(), "WheelFL");
    EXPECT_EQ(wheel->transform().position(),
              glm::vec3(10.0f, 0.0f, 0.0f) + car->nodes[static_cast<std::size_t>(fl)].translation);
    scene.Frame();
    const platform::FrameView& view = scene.engine().UpdateFrameView({1280.0f, 720.0f});
    std::size_t drawn = 0;
    int wheelsAtFl = 0;
    for (const platform::MeshInstance& m : view.generalMeshes) {
        drawn += m.mesh->triangleCount();
        if (m.mesh == car->meshes[static_cast<std::size_t>(car->nodes[fl].mesh)].mesh.get() &&
            glm::distance(glm::vec3(m.model[3]), wheel->transform().position()) < 1e-4f)
            ++wheelsAtFl;
    }
    EXPECT_EQ(drawn, car->TriangleCount());
    EXPECT_EQ(wheelsAtFl, 1);
    // The body's number plates travel in the view with its mesh, for the window to draw.
    const platform::Mesh* body =
        car->meshes[static_cast<std::size_t>(car->nodes[car->FindNode("Body")].mesh)].mesh.get();
    int bodies = 0;
    for (const platform::MeshInstance& m : view.generalMeshes) {
        if (m.mesh != body)
            continue;
        ++bodies;
        ASSERT_TRUE(m.mesh->picture());
        EXPECT_EQ(m.mesh->picture(), car->images[0]);
    }
    EXPECT_EQ(bodies, 1);
}

}  // namespace
