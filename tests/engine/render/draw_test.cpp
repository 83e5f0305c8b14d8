// What gets drawn and how: culling, uploads of changed meshes, batching of copies, sub-mesh
// materials, per-instance material copies and mirrored objects.
#include "engine/core/log.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

class DrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = MakeCamera(Vector3{0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    cam->farClipPlane = 100;
  }
  Camera* cam = nullptr;
};

TEST_F(DrawTest, OnlyWhatTheCameraCanSeeIsDrawn) {
  struct Case {
    const char* name;
    Vector3 position;
    int layer;
    bool active;
    bool visible;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 0, true, true},
      {"behind", {0, 0, -10}, 0, true, false},
      {"beyond far plane", {0, 0, 150}, 0, true, false},
      {"far left", {-80, 0, 10}, 0, true, false},
      {"masked layer", {2, 0, 10}, 5, true, false},
      {"inactive", {-2, 0, 10}, 0, false, false},
  };
  cam->cullingMask = ~(1 << 5);
  std::vector<MeshRenderer*> renderers;
  for (const Case& c : cases) {
    GameObject* go = Draw(c.name, Primitives::Cube(), Solid(Color::white(), true), c.position);
    go->SetLayer(c.layer);
    go->SetActive(c.active);
    renderers.push_back(go->GetComponent<MeshRenderer>());
  }
  view->Draw();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(renderers[i]->isVisible, cases[i].visible) << cases[i].name;
  EXPECT_EQ(view->renderer().stats().visibleRenderers, 1);
  EXPECT_EQ(view->renderer().stats().culledRenderers, 4);  // the inactive one is not even listed
}

TEST_F(DrawTest, ChangedMeshesAreUploadedAgainAndOthersAreNot) {
  auto mesh = Primitives::Quad()->Clone();
  GameObject* go = Draw("Quad", mesh, Solid(Color::white(), true), Vector3{0, 0, 5}, Vector3{2, 2, 1});
  Image img = view->Render();
  EXPECT_GE(view->renderer().stats().uploads, 1);
  EXPECT_GT(img.At(kWidth / 2, kHeight / 2).r, 0.9f);
  img = view->Render();
  EXPECT_EQ(view->renderer().stats().uploads, 0);

  // Move every vertex 1 m to the right (2 m in the world): the centre goes dark, the right lights.
  for (Vector3& v : mesh->vertices) v.x += 1;
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  img = view->Render();
  EXPECT_EQ(view->renderer().stats().uploads, 1);
  EXPECT_LT(img.At(kWidth / 2 - 8, kHeight / 2).r, 0.1f);
  EXPECT_GT(img.At(kWidth / 2 + 20, kHeight / 2).r, 0.9f);

  // A dynamic mesh rewritten with more vertices than before still draws all of them.
  mesh->dynamic = true;
  for (int copy = 1; copy <= 2; ++copy) {
    const int base = mesh->vertexCount();
    for (int i = 0; i < 4; ++i) mesh->vertices.push_back(mesh->vertices[static_cast<size_t>(i)] + Vector3{-2.0f * copy, 0, 0});
    mesh->normals.resize(mesh->vertices.size(), Vector3::back());
    mesh->uv.resize(mesh->vertices.size());
    mesh->tangents.resize(mesh->vertices.size(), Vector4{1, 0, 0, 1});
    for (int k : {0, 1, 2, 0, 2, 3}) mesh->subMeshes[0].push_back(base + k);
  }
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  img = view->Render();
  EXPECT_GT(img.At(kWidth / 2 - 24, kHeight / 2).r, 0.9f);  // the first added copy, left of centre
  (void)go;
}

TEST_F(DrawTest, CopiesOfOneMeshBatchWithoutChangingThePicture) {
  Sun(Vector3{40, 30, 0}, 0.8f);
  auto shared = Solid(Color{0.2f, 0.6f, 0.9f});
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 40; ++i)
    boxes.push_back(Draw("Box", Primitives::Cube(), shared, Vector3{static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2.0f, 9},
                         Vector3{0.6f, 0.6f, 0.6f}, Vector3{0, static_cast<float>(i) * 9, 0}));
  const Image batched = view->Render();
  const int batchedCalls = view->renderer().stats().drawCalls;
  EXPECT_GE(view->renderer().stats().instancedBatches, 1);

  // Same look, but every box with its own material copy: nothing can be batched.
  for (GameObject* b : boxes) b->GetComponent<MeshRenderer>()->material();
  const Image separate = view->Render();
  const int separateCalls = view->renderer().stats().drawCalls;
  EXPECT_GE(separateCalls, batchedCalls + 39);
  ASSERT_EQ(batched.pixels.size(), separate.pixels.size());
  int differing = 0;
  for (size_t i = 0; i < batched.pixels.size(); ++i)
    if (std::abs(int(batched.pixels[i]) - int(separate.pixels[i])) > 1) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(DrawTest, EachSubMeshTakesItsMaterialAndInstanceCopiesStayApart) {
  // Two triangles of one quad in separate sub-meshes: left half red, right half green.
  auto mesh = Primitives::Quad()->Clone();
  const std::vector<int> all = mesh->subMeshes[0];
  mesh->subMeshes = {{all[0], all[1], all[2]}, {all[3], all[4], all[5]}};
  mesh->MarkChanged();
  GameObject* a = Draw("A", mesh, Solid(Color::red(), true), Vector3{-1.1f, 0, 4});
  a->GetComponent<MeshRenderer>()->sharedMaterials.push_back(Solid(Color::green(), true));
  auto sharedMat = Solid(Color::white(), true);
  GameObject* b = Draw("B", Primitives::Quad(), sharedMat, Vector3{1.1f, 0, 4});
  Draw("C", Primitives::Quad(), sharedMat, Vector3{1.1f, 1.1f, 4});
  // B recolours its own copy: C keeps the shared white.
  b->GetComponent<MeshRenderer>()->material()->SetColor("_Color", Color::blue());
  const Image img = view->Render();
  const Vector3 pa = cam->WorldToScreenPoint(Vector3{-1.1f, 0, 4});
  const int ay = kHeight - 1 - static_cast<int>(pa.y);
  // The quad's first triangle covers its upper-left half as seen, the second its lower-right.
  EXPECT_LT(Diff(img.At(static_cast<int>(pa.x) - 4, ay - 4), Color::red()), 0.02f);
  EXPECT_LT(Diff(img.At(static_cast<int>(pa.x) + 4, ay + 4), Color::green()), 0.02f);
  const Vector3 pb = cam->WorldToScreenPoint(Vector3{1.1f, 0, 4}), pc = cam->WorldToScreenPoint(Vector3{1.1f, 1.1f, 4});
  EXPECT_LT(Diff(img.At(static_cast<int>(pb.x), kHeight - 1 - static_cast<int>(pb.y)), Color::blue()), 0.02f);
  EXPECT_LT(Diff(img.At(static_cast<int>(pc.x), kHeight - 1 - static_cast<int>(pc.y)), Color::white()), 0.02f);
  EXPECT_EQ(sharedMat->color, Color::white());
}

TEST_F(DrawTest, MirroredObjectsKeepTheirFrontFaces) {
  // A negative scale turns the winding round; the renderer must turn culling with it.
  Draw("Flipped", Primitives::Quad(), Solid(Color::white(), true), Vector3{0, 0, 5}, Vector3{-2, 2, 1});
  const Image img = view->Render();
  EXPECT_GT(img.At(kWidth / 2, kHeight / 2).r, 0.9f);
}

TEST_F(DrawTest, ABrokenMeshIsSkippedWithOneMessage) {
  auto bad = std::make_shared<Mesh>();
  bad->name = "Broken";
  bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bad->subMeshes = {{0, 1, 7}};
  Draw("Bad", bad, Solid(Color::white(), true), Vector3{0, 0, 5});
  Draw("Good", Primitives::Quad(), Solid(Color::red(), true), Vector3{1, 0, 5});
  LogCapture log;
  view->Render();
  const Image img = view->Render();
  EXPECT_EQ(log.Count("Mesh 'Broken' has indices or attributes that do not match its vertices; not drawn"), 1);
  const Vector3 p = cam->WorldToScreenPoint(Vector3{1, 0, 5});
  EXPECT_LT(Diff(img.At(static_cast<int>(p.x), kHeight / 2), Color::red()), 0.02f);
}

}  // namespace
}  // namespace rtest
