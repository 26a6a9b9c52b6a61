/*
 * Loads scenes from a temporary asset folder to check how renderers get their materials from
 * files. The fixture writes a material file and a scene file, loads the scene into a test world
 * and finds renderers by object name. One test checks that a loaded material is shared until a
 * renderer is given a copy; the other checks that a malformed file fails the load with a message
 * that locates the mistake.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestWorld.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"

namespace tiedown {
namespace {

/// An asset folder with one material file, and a scene loader that knows renderers.
class MaterialTest : public ::testing::Test {
 protected:
  MaterialTest() : assets(dir.Path() / "assets", registry) {
    // Both registrations must come before a load: the scene names the component type MeshRenderer,
    // and its sharedMaterials entries need a loader for material files.
    RegisterRenderComponents(registry);
    RegisterMaterialLoader(assets);
  }
  Result<void> LoadScene(const std::string& material, const std::string& objects) {
    dir.Write("assets/materials/crate.material.json", material);
    dir.Write("assets/scenes/test.json", R"({"objects": )" + objects + "}");
    // Loading takes paths relative to the asset folder, while dir.Write above starts one level
    // higher, hence its "assets/" prefix.
    return LoadSceneFile("scenes/test.json", world.scene(), assets);
  }
  // The object must exist and hold a MeshRenderer, since both lookups are dereferenced directly.
  MeshRenderer& Renderer(const std::string& name) { return *world.scene().Find(name)->GetComponent<MeshRenderer>(); }

  // Declaration order matters here: assets is built from dir's path and the registry, so both must
  // stand above it.
  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
  test::TestWorld world;
};

TEST_F(MaterialTest, RenderersNamingOneFileShareItAndACopyStaysLocal) {
  auto loaded = LoadScene(R"({"colors": {"_Color": [0.85, 0.63, 0.4, 1]}})", R"([
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": 10, "sharedMaterials": ["materials/crate.material.json"]}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "sharedMaterials": ["materials/crate.material.json"]}]}])");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  MeshRenderer& a = Renderer("A");
  MeshRenderer& b = Renderer("B");
  EXPECT_EQ(a.mesh, PrimitiveMesh::Sphere);
  ASSERT_TRUE(a.SharedMaterial());
  EXPECT_EQ(a.SharedMaterial(), b.SharedMaterial()) << "one file, one material";
  EXPECT_EQ(a.SharedMaterial()->GetColor(), (Color{0.85f, 0.63f, 0.4f, 1}));

  // B keeps holding the loaded material, so recolouring the copy and giving it to A must leave B's
  // colour alone.
  auto own = a.SharedMaterial()->Copy();
  own->SetColor({1, 0, 0, 1});
  a.SetSharedMaterial(own);
  EXPECT_EQ(b.SharedMaterial()->GetColor(), (Color{0.85f, 0.63f, 0.4f, 1})) << "the copy changed nothing shared";
  EXPECT_EQ(a.SharedMaterial()->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Material().GetColor("_Missing"), Color{}) << "an unset property reads white";
}

TEST_F(MaterialTest, AMalformedMaterialNamesItsFileAndPlace) {
  struct Case {
    const char* material;
    const char* message;
  };
  const Case cases[] = {
      {R"({"colours": {}})", "/colours: unknown key \"colours\"; a material holds \"colors\""},
      {R"({"colors": {"_Color": [1, 0]}})", "/colors/_Color: expected [r, g, b, a], got [1,0]"},
      {R"([1, 2])", "/: expected an object {\"colors\": {...}}, got [1,2]"},
  };
  const std::string objects =
      R"([{"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterials": ["materials/crate.material.json"]}]}])";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    // Every case writes the same material path, so each one gets its own world and database and
    // starts from the file just written.
    test::TestWorld fresh;
    dir.Write("assets/materials/crate.material.json", c.material);
    dir.Write("assets/scenes/test.json", R"({"objects": )" + objects + "}");
    AssetDatabase folder(dir.Path() / "assets", registry);
    RegisterMaterialLoader(folder);
    auto loaded = LoadSceneFile("scenes/test.json", fresh.scene(), folder);
    ASSERT_FALSE(loaded.Ok());
    // The message nests two places: the scene file with the JSON path of the reference, then the
    // material file with the path inside it. The first case therefore ends in
    // "crate.material.json: /colours: unknown key" and so on.
    EXPECT_EQ(loaded.ErrorMessage(), std::string("assets/scenes/test.json: /objects/0/components/0/sharedMaterials/0: "
                                                 "assets/materials/crate.material.json: ") +
                                         c.message);
  }
}

}  // namespace
}  // namespace tiedown
