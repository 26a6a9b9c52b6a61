/*
 * Draws one scene per call with OpenGL 3.3 or OpenGL ES 3.0. DrawFrame walks the object tree with
 * Collect into flat lists, fills a shadow map from the light, then draws sky, surfaces, ropes and
 * particles, and last the 2D overlay. The world goes straight into the target or through a
 * multisampled buffer, a smaller scaled one or both, which Resolve copies onward. GlRenderer is a
 * thin shell around State, which owns the GL objects and the reused per-frame lists. Create must
 * succeed first; SetTarget and SetQuality only store values that the next Render acts on. All of
 * it needs the GL context current.
 */
#include "platform/gl/GlRenderer.h"

#include "platform/gl/internal/GlApi.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "platform/gl/internal/GlShaderSources.h"
#include "platform/log/Log.h"
#include "platform/math/Letterbox.h"
#include "platform/physics/Rope.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PrimitiveMeshBuilder.h"
#include "platform/render/DrawnRope.h"
#include "platform/render/RopeTube.h"
#include "platform/render/SkyGradient.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tiedown {
namespace {

// The overlay's space; the quads say so in their own contract.
constexpr Vec2 kOverlayReference{1080, 1920};
// A rope with no mesh renderer of its own still shows, in the darkest rope colour.
constexpr Color kDefaultRopeColor{0.18f, 0.18f, 0.18f, 1};
// Without a sun in the scene: light from the upper left of the view, a little behind it.
constexpr Vec3 kDefaultSunTravel{0.45f, -0.8f, 0.4f};

// The position in this array is the key: Build fills `ranges` in this order and Item::range
// indexes both. Collect draws nothing for a mesh kind that is not listed, so a new kind has to be
// added here too.
constexpr std::array kPrimitives = {PrimitiveMesh::Box,     PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder,
                                    PrimitiveMesh::Capsule, PrimitiveMesh::Plane,  PrimitiveMesh::Quad,
                                    PrimitiveMesh::Torus};

// A copy field by field, since the platform's vector and glm's are separate types.
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// Composes translation * rotation * scale without multiplying full matrices. Scaling the columns
// of the rotation applies the scale first, in the object's own axes: a scale.x of 2 doubles the
// first column only, so a rotated box grows along its own side and not along the world's x.
glm::mat4 ModelMatrix(const Transform::Pose& pose) {
  const Quat& q = pose.rotation;
  // glm's quaternion constructor takes w first, unlike the x, y, z, w order in common use;
  // swapping them gives a wrong rotation without any error.
  glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  m[0] *= pose.scale.x;
  m[1] *= pose.scale.y;
  m[2] *= pose.scale.z;
  m[3] = glm::vec4(ToGlm(pose.position), 1);
  return m;
}

// One compiled and linked program, with the attribute slots every vertex layout here uses.
struct Program {
  // 0 until Link has succeeded. Deleting program 0 does nothing, so a Program that was never built
  // can be destroyed like the others.
  GLuint id = 0;
  // Gives -1 for a name the linked program does not use, and GL ignores values set at location -1.
  // A misspelt name therefore shows up as a uniform that stays at zero, not as an error.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// Returns a shader the caller must delete. On failure the shader is deleted here and the driver's
// log, cut at 2047 characters, goes into the error.
Result<GLuint> Compile(GLenum type, const std::string& header, const char* body, const char* name) {
  const GLuint shader = glCreateShader(type);
  // GL joins the two strings. The header has to come first, because GLSL accepts a #version line
  // only ahead of all other code.
  const char* parts[] = {header.c_str(), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    glDeleteShader(shader);
    return Error{std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader does not compile: " + log.data()};
  }
  return shader;
}

// The names in `attributes` get slots 0, 1, 2 in list order. The vertex layouts set up in Build
// use the same numbers, so the two orders must agree.
Result<Program> Link(const std::string& header, const char* vertex, const char* fragment, const char* name,
                     std::initializer_list<const char*> attributes) {
  auto vs = Compile(GL_VERTEX_SHADER, header, vertex, name);
  if (!vs) return Error{vs.ErrorMessage()};
  auto fs = Compile(GL_FRAGMENT_SHADER, header, fragment, name);
  if (!fs) {
    // The vertex shader already exists at this point and nothing else would free it.
    glDeleteShader(vs.Value());
    return Error{fs.ErrorMessage()};
  }
  Program p{glCreateProgram()};
  glAttachShader(p.id, vs.Value());
  glAttachShader(p.id, fs.Value());
  GLuint slot = 0;
  // Slots take effect only at link time, so they are bound before glLinkProgram; bound later, they
  // would wait for another link.
  for (const char* attribute : attributes) glBindAttribLocation(p.id, slot++, attribute);
  glLinkProgram(p.id);
  // A shader still attached is only marked for deletion and goes when its program does, so both
  // can be given up here whether or not the link worked.
  glDeleteShader(vs.Value());
  glDeleteShader(fs.Value());
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(p.id, log.size(), nullptr, log.data());
    glDeleteProgram(p.id);
    return Error{std::string("the ") + name + " program does not link: " + log.data()};
  }
  return p;
}

// With a buffer bound, GL reads its pointer argument as a byte offset into that buffer. The result
// is never a real address and must not be read through.
void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// A rectangle in whole pixels, in the form glViewport and glScissor take: the lower left corner,
// then the size.
struct PixelRect {
  GLint x, y;
  GLsizei width, height;
};

// Six of these make one particle. Build describes this layout to GL through offsetof, so a change
// of a field's type or component count needs the matching attribute call changed as well.
struct ParticleVertex {
  Vec3 position;
  Vec2 corner;
  Color color;
};

// Positions are in the overlay's reference units, not pixels; DrawOverlay's projection and the
// viewport turn them into pixels.
struct OverlayVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// A vertex buffer (and index buffer) rewritten every frame; it grows, never shrinks, so a
// steady frame reuses the same storage on both sides.
struct StreamBuffer {
  // An `ibo` of 0 means the buffer is drawn without indices. Only the ropes have one.
  GLuint vao = 0, vbo = 0, ibo = 0;
  // Bytes of storage allocated so far, not bytes in use.
  std::size_t vertexBytes = 0, indexBytes = 0;

  // Leaves `vao` bound, and DrawParticles and DrawOverlay count on that, since they issue their
  // draws without binding one. The vertex array also has to be bound before the index buffer,
  // because the index binding is stored in it.
  void Upload(const void* vertices, std::size_t vBytes, const void* indices = nullptr, std::size_t iBytes = 0) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (vBytes > vertexBytes) {
      // At least doubling keeps reallocations rare. With 1000 bytes held, a need of 1100 allocates
      // 2000, while a need of 5000 allocates exactly 5000.
      vertexBytes = std::max(vBytes, vertexBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    // Rewrites from byte 0, so whatever the last frame left beyond the new data stays but is not
    // drawn. The new storage above starts undefined and is filled here.
    if (vBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), vertices);
    if (ibo && iBytes) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      if (iBytes > indexBytes) {
        indexBytes = std::max(iBytes, indexBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_DYNAMIC_DRAW);
      }
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), indices);
    }
  }
};

}  // namespace

struct GlRenderer::State {
  // Borrowed, not owned: EnsureMultisampled may write to it during a later frame, so the log must
  // outlive the renderer.
  Log* log = nullptr;
  // Framebuffer, the frames' multisampled buffer and the smaller one of a render scale below 1.
  GLuint target = 0;
  int width = 0, height = 0;
  // What was asked for; `samples` and `shadowSize` hold what is in use and catch up in
  // EnsureBuffers.
  RenderQuality quality;
  // What the GL offers (0 once a multisampled buffer has failed), and what frames use now.
  int maxSamples = 0;
  // Either 0 or at least 2. Code that picks a buffer tests `samples > 0`, so 1 must not be stored
  // here.
  int samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
  // A multisampled buffer resolves only into a target of its own colour format: a GL ES
  // window (a browser's canvas) may have no alpha channel, where images always have one.
  GLenum msaaFormat = GL_RGBA8, msaaColorFormat = 0;
  // The target whose alpha was last looked up, with `formatKnown` saying whether the answer still
  // stands. Together they spare a GL query in every frame.
  GLuint formatTarget = 0;
  bool formatKnown = false;
  GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
  int scaledWidth = 0, scaledHeight = 0;
  // Shadow map.
  GLuint shadowFbo = 0, shadowTexture = 0;
  // Side of the square map in texels. It starts at 0, which no requested size equals, so the first
  // EnsureShadowMap always allocates.
  int shadowSize = 0;
  // Programs and their uniforms.
  Program lit, depth, particle, overlay, sky;
  // The order of these fields is the order of the list that Build assigns to them. They share one
  // type, so a field inserted in only one of the two places would shift the rest without a compile
  // error.
  struct {
    GLint viewProjection, model, normalMatrix, lightViewProjection, color, toLight, lightColor, intensity, ambient,
        shadowMap, shadowTexel, shadowTaps, shadows, shadowStrength, eye, fogColor, fogRange;
  } litU{};
  GLint depthLightViewProjection = -1, depthModel = -1;
  GLint particleViewProjection = -1;
  GLint overlayProjection = -1, overlayImage = -1, overlayCoverageOnly = -1;
  GLint skyTop = -1, skyHorizon = -1, skyHorizonHeight = -1;
  // The primitives, one buffer for all.
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0;
  // Where one primitive lies in the shared index buffer. `firstIndex` counts indices, and the draw
  // calls multiply it by 4 to get bytes.
  struct Range {
    GLsizei count = 0;
    std::size_t firstIndex = 0;
  };
  std::array<Range, kPrimitives.size()> ranges{};
  GLuint skyVao = 0, skyVbo = 0;
  StreamBuffer ropes, particles, overlays;
  GLuint whiteTexture = 0;

  // Per-frame lists, cleared and refilled; their storage stays.
  struct Item {
    glm::mat4 model;
    glm::mat3 normal;
    Color color;
    std::size_t range;
    bool castShadows;
  };
  std::vector<Item> items;
  // One rope's stretch of `ropeMesh`. The ropes share a mesh so that one upload serves them all,
  // and need separate entries only for their colours.
  struct RopeDraw {
    std::size_t firstIndex;
    GLsizei count;
    Color color;
  };
  std::vector<RopeDraw> ropeDraws;
  MeshData ropeMesh;
  RopeTubeBuilder tubes;
  std::vector<Vec3> ropePath;
  std::vector<ParticleVertex> particleVertices;
  // Plain pointers into the scene, like `camera`, `light` and `sky_` below. They hold for the
  // frame in which Collect set them and are cleared at the start of the next.
  std::vector<const ParticleEmitter*> emitters;
  std::vector<OverlayVertex> overlayVertices;
  // A run of neighbouring quads that one draw call can cover, as they share a texture and the way
  // it is read.
  struct Batch {
    GLuint texture;
    bool coverageOnly;
    GLint first;
    GLsizei count;
  };
  std::vector<Batch> batches;
  // Images uploaded for the overlay. The weak handle tells a live image from a new one made
  // at the address of one that was freed.
  struct Texture {
    const Image2D* image = nullptr;
    std::weak_ptr<const Image2D> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  std::vector<Texture> textures;

  const Camera* camera = nullptr;
  const DirectionalLight* light = nullptr;
  // Its fields stand in for a scene without a sun (it is never in a scene). The braces: a const
  // member of a class without a user-provided constructor must be given an initializer.
  const DirectionalLight defaultSun{};
  // The way the light travels, set by LightViewProjection and read by DrawWorld, so the shading
  // and the shadows of a frame use the same sun.
  Vec3 sunTravel = kDefaultSunTravel;
  const SkyGradient* sky_ = nullptr;

  ~State();
  Result<void> Build();
  void EnsureBuffers(int sceneWidth, int sceneHeight, bool scaled);
  void EnsureMultisampled(int sceneWidth, int sceneHeight, bool intoTarget);
  void EnsureScaled(int sceneWidth, int sceneHeight);
  void EnsureShadowMap();
  glm::mat4 LightViewProjection();
  void Resolve(int sceneWidth, int sceneHeight, bool scaled);
  void Collect(const Transform& transform);
  void CollectRope(const Rope& rope, const DrawnRope* look, const MeshRenderer* renderer);
  GLuint TextureFor(const std::shared_ptr<const Image2D>& image);
  void DrawFrame(Scene& scene);
  void DrawShadows(const glm::mat4& lightViewProjection);
  void DrawWorld(const glm::mat4& viewProjection, const glm::mat4& lightViewProjection, bool shadows,
                 const Camera& camera);
  void DrawParticles(const glm::mat4& viewProjection, const Camera& camera);
  void DrawOverlay(const DrawList2D& list);
};

// Also runs when Build stopped halfway. GL ignores the name 0 in delete calls, so objects that
// were not made yet need no checks.
GlRenderer::State::~State() {
  for (const Texture& t : textures) glDeleteTextures(1, &t.id);
  const GLuint textures2[] = {shadowTexture, whiteTexture};
  glDeleteTextures(2, textures2);
  const GLuint buffers[] = {meshVbo, meshIbo, skyVbo, ropes.vbo, ropes.ibo, particles.vbo, overlays.vbo};
  glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
  const GLuint arrays[] = {meshVao, skyVao, ropes.vao, particles.vao, overlays.vao};
  glDeleteVertexArrays(static_cast<GLsizei>(std::size(arrays)), arrays);
  const GLuint framebuffers[] = {msaaFbo, scaledFbo, shadowFbo};
  glDeleteFramebuffers(3, framebuffers);
  const GLuint renderbuffers[] = {msaaColor, msaaDepth, scaledColor, scaledDepth};
  glDeleteRenderbuffers(4, renderbuffers);
  for (const Program* p : {&lit, &depth, &particle, &overlay, &sky}) glDeleteProgram(p->id);
}

// Returns at the first failure and leaves what it has made to the destructor. Programs come first,
// as their uniform locations can only be asked for after linking.
Result<void> GlRenderer::State::Build() {
  const bool desktop = gl_api::IsDesktopGl();
  const int version = gl_api::GlVersion();
  // Versions are major times ten plus minor: 33 stands for 3.3 and 30 for 3.0.
  if (desktop ? version < 33 : version < 30)
    return Error{std::string("the GL context is ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                 "; the renderer needs OpenGL 3.3 or OpenGL ES 3.0"};
  // The shader bodies are shared, and only this header differs. GLSL ES gives fragment shaders no
  // default precision for floats, nor any for sampler2DShadow, so it is stated here.
  const std::string header = desktop ? "#version 330 core\n"
                                     : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

  struct Spec {
    Program* program;
    const char* vertex;
    const char* fragment;
    const char* name;
    std::initializer_list<const char*> attributes;
  };
  // The shadow program reads the same mesh vertices as the lit one but only their position. Slot 0
  // is therefore the position in both, and one vertex array serves the two.
  const Spec specs[] = {
      {&lit, gl_shaders::kLitVertex, gl_shaders::kLitFragment, "lit", {"aPosition", "aNormal"}},
      {&depth, gl_shaders::kDepthVertex, gl_shaders::kDepthFragment, "shadow", {"aPosition"}},
      {&particle, gl_shaders::kParticleVertex, gl_shaders::kParticleFragment, "particle",
       {"aPosition", "aCorner", "aColor"}},
      {&overlay, gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, "overlay", {"aPosition", "aUv", "aColor"}},
      {&sky, gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, "sky", {"aPosition"}},
  };
  for (const Spec& spec : specs) {
    auto linked = Link(header, spec.vertex, spec.fragment, spec.name, spec.attributes);
    if (!linked) return Error{linked.ErrorMessage()};
    *spec.program = linked.Value();
  }
  litU = {lit.Uniform("uViewProjection"), lit.Uniform("uModel"),     lit.Uniform("uNormalMatrix"),
          lit.Uniform("uLightViewProjection"), lit.Uniform("uColor"), lit.Uniform("uToLight"),
          lit.Uniform("uLightColor"),     lit.Uniform("uIntensity"), lit.Uniform("uAmbient"),
          lit.Uniform("uShadowMap"),      lit.Uniform("uShadowTexel"), lit.Uniform("uShadowTaps"), lit.Uniform("uShadows"),
          lit.Uniform("uShadowStrength"), lit.Uniform("uEye"),            lit.Uniform("uFogColor"),  lit.Uniform("uFogRange")};
  depthLightViewProjection = depth.Uniform("uLightViewProjection");
  depthModel = depth.Uniform("uModel");
  particleViewProjection = particle.Uniform("uViewProjection");
  overlayProjection = overlay.Uniform("uProjection");
  overlayImage = overlay.Uniform("uImage");
  overlayCoverageOnly = overlay.Uniform("uCoverageOnly");
  skyTop = sky.Uniform("uTop");
  skyHorizon = sky.Uniform("uHorizon");
  skyHorizonHeight = sky.Uniform("uHorizonHeight");

  // Every primitive in one pair of buffers, each a range of the indices.
  MeshData all;
  // Indices are shifted by the vertices already stored. If the first mesh had 24 vertices and 36
  // indices, index 0 of the second would become 24 and its range would start at index 36, which is
  // byte 144.
  for (std::size_t i = 0; i < kPrimitives.size(); ++i) {
    MeshData one = BuildPrimitiveMesh(kPrimitives[i]);
    const auto base = static_cast<std::uint32_t>(all.vertices.size());
    ranges[i] = {static_cast<GLsizei>(one.indices.size()), all.indices.size()};
    all.vertices.insert(all.vertices.end(), one.vertices.begin(), one.vertices.end());
    for (std::uint32_t index : one.indices) all.indices.push_back(base + index);
  }
  // The attribute pointers are recorded in the vertex array bound at the time and refer to the
  // buffer bound at the time, so the caller binds its vertex array first. Meshes and ropes both
  // use this layout and so can be drawn by the same programs.
  auto meshLayout = [](GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), Offset(offsetof(MeshData::Vertex, normal)));
  };
  glGenVertexArrays(1, &meshVao);
  glBindVertexArray(meshVao);
  glGenBuffers(1, &meshVbo);
  glGenBuffers(1, &meshIbo);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.vertices.size() * sizeof(MeshData::Vertex)),
               all.vertices.data(), GL_STATIC_DRAW);
  // This binding is stored in the vertex array, which must still be bound; later draws then find
  // their indices by binding `meshVao` alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.indices.size() * sizeof(std::uint32_t)),
               all.indices.data(), GL_STATIC_DRAW);
  meshLayout(meshVbo);

  glGenVertexArrays(1, &ropes.vao);
  glBindVertexArray(ropes.vao);
  glGenBuffers(1, &ropes.vbo);
  glGenBuffers(1, &ropes.ibo);
  // Bound once so that the vertex array remembers it. The storage comes with the first Upload.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ropes.ibo);
  meshLayout(ropes.vbo);

  glGenVertexArrays(1, &particles.vao);
  glBindVertexArray(particles.vao);
  glGenBuffers(1, &particles.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, particles.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, color)));

  glGenVertexArrays(1, &overlays.vao);
  glBindVertexArray(overlays.vao);
  glGenBuffers(1, &overlays.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, overlays.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, color)));

  // Two triangles over the whole of clip space, from -1 to 1 both ways. The viewport decides which
  // pixels they cover.
  const float skyCorners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &skyVao);
  glBindVertexArray(skyVao);
  glGenBuffers(1, &skyVbo);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(skyCorners), skyCorners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
  // Unbound so that a later index buffer binding cannot change the sky's vertex array by accident.
  glBindVertexArray(0);

  // Plain quads sample a white texel, so one program draws both kinds.
  const std::uint8_t white[] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps. A texture with one level only would count as
  // incomplete and sample as black, so a filter without mipmaps is set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &shadowTexture);
  // Allocates and leaves `shadowTexture` bound, which the parameter calls below depend on. The
  // framebuffer check further down needs the storage to exist already.
  EnsureShadowMap();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now yields the result of comparing a given depth with the stored one, lit when it is
  // less or equal, rather than the depth itself. A sampler2DShadow needs this mode.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  // The shadow framebuffer has no colour attachment. Desktop GL would call it incomplete while its
  // draw or read buffer still named one.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return Error{"the GL cannot draw into a depth texture for the shadow map"};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  GLint offered = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &offered);
  maxSamples = offered;
  // With 4 asked for and 2 offered this gives 2. A result of 1 smooths nothing and becomes 0,
  // which spares the extra buffer and its copy.
  samples = std::min(quality.samples, maxSamples);
  if (samples < 2) samples = 0;
  // GL keeps an error flag until it is read, so one check at the end covers the setup calls above,
  // and also an error left unread by code that ran before.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR)
    return Error{"setting up the renderer left GL error " + std::to_string(error)};
  return {};
}

// Brings the buffers in line with the current quality and size, at the cost of a few comparisons
// when nothing changed. It may end with `samples` at 0, so DrawFrame picks its draw buffer only
// afterwards.
void GlRenderer::State::EnsureBuffers(int sceneWidth, int sceneHeight, bool scaled) {
  samples = std::min(quality.samples, maxSamples);
  if (samples < 2) samples = 0;
  if (samples > 0) EnsureMultisampled(sceneWidth, sceneHeight, !scaled);
  if (scaled) EnsureScaled(sceneWidth, sceneHeight);
  EnsureShadowMap();
}

// First settles the colour format, then rebuilds the storage if format, size or sample count
// differ from what is held. `intoTarget` tells whether the resolve goes straight to the target.
void GlRenderer::State::EnsureMultisampled(int sceneWidth, int sceneHeight, bool intoTarget) {
  if (!intoTarget) {
    msaaFormat = GL_RGBA8;  // resolved into the scaled buffer, which has alpha
    // The format was just overwritten, so the next frame that resolves into the target has to look
    // it up again.
    formatKnown = false;
  } else if (!formatKnown || formatTarget != target) {
    formatKnown = true;
    formatTarget = target;
    msaaFormat = GL_RGBA8;
    if (!gl_api::IsDesktopGl()) {
      // Starts at 8 so that a query that fails, and so writes nothing, leaves the format with
      // alpha in place.
      GLint alphaBits = 8;
      // The query below reads whichever framebuffer is bound. Framebuffer 0 names its colour
      // GL_BACK, while others name an attachment.
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, target == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
      if (alphaBits == 0) msaaFormat = GL_RGB8;
    }
  }
  // Storage is not touched while all four match; otherwise every frame would reallocate both
  // renderbuffers.
  if (msaaFbo && msaaWidth == sceneWidth && msaaHeight == sceneHeight && msaaSamples == samples &&
      msaaColorFormat == msaaFormat)
    return;
  // The names are made once and kept. A later change of size gives the same renderbuffers new
  // storage.
  if (!msaaFbo) {
    glGenFramebuffers(1, &msaaFbo);
    glGenRenderbuffers(1, &msaaColor);
    glGenRenderbuffers(1, &msaaDepth);
  }
  msaaWidth = sceneWidth;
  msaaHeight = sceneHeight;
  msaaSamples = samples;
  msaaColorFormat = msaaFormat;
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, msaaFormat, sceneWidth, sceneHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Said once: from here on frames go straight into the target, without smoothing.
    log->Warning("The GL has no complete " + std::to_string(samples) + "x multisampled buffer of " +
                 std::to_string(sceneWidth) + "x" + std::to_string(sceneHeight) + "; drawing without multisampling");
    // `maxSamples` has to drop too: EnsureBuffers works out `samples` from it each frame and would
    // otherwise try the failing buffer again.
    samples = maxSamples = 0;
  }
}

// The world at a render scale below 1: drawn here (or resolved here from the multisampled
// buffer), then stretched onto the target.
void GlRenderer::State::EnsureScaled(int sceneWidth, int sceneHeight) {
  // Rebuilds only on a change of size, as the formats here are fixed.
  if (scaledFbo && scaledWidth == sceneWidth && scaledHeight == sceneHeight) return;
  if (!scaledFbo) {
    glGenFramebuffers(1, &scaledFbo);
    glGenRenderbuffers(1, &scaledColor);
    glGenRenderbuffers(1, &scaledDepth);
  }
  scaledWidth = sceneWidth;
  scaledHeight = sceneHeight;
  glBindRenderbuffer(GL_RENDERBUFFER, scaledColor);
  // The same format that EnsureMultisampled chooses for a scaled frame, since GL ES resolves
  // multisampled colour only between equal formats.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneWidth, sceneHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth);
  // Needed when there is no multisampling, as the world is then depth-tested in this very buffer.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth);
}

// Gives the same texture new storage, so the filters, the compare mode and the framebuffer
// attachment made in Build remain valid. Sizes below 16 are raised to 16, which also keeps `1 /
// shadowSize` finite.
void GlRenderer::State::EnsureShadowMap() {
  const int size = std::max(quality.shadowMapSize, 16);
  if (size == shadowSize) return;
  shadowSize = size;
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
}

// Visits an object, then its children, and adds to the frame's lists. An inactive object ends the
// walk there, so its whole subtree is left out. The first camera and the first enabled light met
// in this order are used for the frame.
void GlRenderer::State::Collect(const Transform& transform) {
  const SceneObject& object = transform.GetSceneObject();
  if (!object.IsActiveInTree()) return;
  const MeshRenderer* meshRenderer = nullptr;
  const Rope* rope = nullptr;
  const DrawnRope* ropeLook = nullptr;
  for (const auto& component : object.Components()) {
    const Component* c = component.get();
    if (auto* m = dynamic_cast<const MeshRenderer*>(c)) {
      // The first mesh renderer counts even when it is disabled, and a second one on the same
      // object is not drawn. For ropes and rope looks below, the last enabled or shown one is
      // kept.
      if (!meshRenderer) meshRenderer = m;
    } else if (auto* r = dynamic_cast<const Rope*>(c)) {
      if (r->Enabled()) rope = r;
    } else if (auto* d = dynamic_cast<const DrawnRope*>(c)) {
      if (d->shown) ropeLook = d;
    } else if (auto* e = dynamic_cast<const ParticleEmitter*>(c)) {
      // An emitter without particles is left out here, so DrawParticles works only through those
      // with something to show.
      if (e->Enabled() && !e->Particles().empty()) emitters.push_back(e);
    } else if (auto* cam = dynamic_cast<const Camera*>(c)) {
      // The sky is searched for on the chosen camera's own object, whatever the order of its
      // components. A sky gradient on another object has no effect.
      if (!camera) {
        camera = cam;
        sky_ = nullptr;
        for (const auto& other : object.Components())
          if (auto* s = dynamic_cast<const SkyGradient*>(other.get())) sky_ = s;
      }
    } else if (auto* l = dynamic_cast<const DirectionalLight*>(c)) {
      if (!light && l->enabled) light = l;
    }
  }
  // A rope's own mesh renderer only lends it a colour: the tube follows the simulation, or
  // the path the game gave it.
  if (rope) {
    // A disabled mesh renderer hides the rope, whereas having none leaves it visible in the
    // default colour.
    if (!meshRenderer || meshRenderer->enabled) CollectRope(*rope, ropeLook, meshRenderer);
  } else if (meshRenderer && meshRenderer->enabled) {
    // `find` returns the end for an unknown mesh, which makes `range` equal to the array's size;
    // the check below then skips the object.
    const std::size_t range = static_cast<std::size_t>(
        std::find(kPrimitives.begin(), kPrimitives.end(), meshRenderer->mesh) - kPrimitives.begin());
    if (range < kPrimitives.size()) {
      const auto material = meshRenderer->SharedMaterial();
      const glm::mat4 model = ModelMatrix(transform.WorldPose());
      // Normals need the inverse transpose to stay at right angles to a surface under uneven
      // scale. For a scale of (2, 1, 1) the positions' x is doubled while the normals' x is
      // halved.
      items.push_back({model, glm::transpose(glm::inverse(glm::mat3(model))),
                       material ? material->GetColor() : Color{}, range, meshRenderer->castShadows});
    }
  }
  for (const Transform* child : transform.Children()) Collect(*child);
}

// Appends one rope's tube to the shared mesh, taking its path from the first source that applies:
// the path given by a DrawnRope, the simulated joints, or a straight line between the ends. With
// none of them the rope is not drawn.
void GlRenderer::State::CollectRope(const Rope& rope, const DrawnRope* look, const MeshRenderer* renderer) {
  const auto& joints = rope.Joints();
  const std::size_t firstIndex = ropeMesh.indices.size();
  const float radius = std::max(rope.radius, kLeastRopeTubeRadius);
  // Null when the handle is empty or its object is gone, which is an ordinary case here and so
  // must not throw as `->` would. The pointers are used within this call only.
  const Transform* pin = rope.pin.TryGet();
  const Transform* end = rope.lockEnd.TryGet();
  if (look && pin && end) {
    // The buffer is a member so that its storage is reused from rope to rope. The given points lie
    // strictly between the ends, which are added from the live transforms so that the tube stays
    // attached to them.
    ropePath.clear();
    ropePath.push_back(pin->Position());
    ropePath.insert(ropePath.end(), look->between.begin(), look->between.end());
    ropePath.push_back(end->Position());
    tubes.Append(ropePath, radius, ropeMesh, look->curve);
  } else if (joints.size() >= 2) {
    tubes.Append(joints, radius, ropeMesh);
  } else if (pin && end) {
    // Not simulated yet: drawn straight from end to end until its chain exists.
    const std::array<Vec3, 2> line{pin->Position(), end->Position()};
    tubes.Append(line, radius, ropeMesh);
  }
  // What this rope added is the growth of the index list. If it went from 600 to 960, the entry
  // covers 360 indices from 600 on; no growth means no entry.
  const auto count = static_cast<GLsizei>(ropeMesh.indices.size() - firstIndex);
  if (count == 0) return;
  const auto material = renderer ? renderer->SharedMaterial() : nullptr;
  ropeDraws.push_back({firstIndex, count, material ? material->GetColor() : kDefaultRopeColor});
}

// Finds or makes the texture for an image and uploads its pixels only when they are new or
// changed. It may rebind the 2D texture, so DrawOverlay calls it while gathering and binds each
// batch's texture itself later.
GLuint GlRenderer::State::TextureFor(const std::shared_ptr<const Image2D>& image) {
  if (!image) return whiteTexture;
  auto it = std::find_if(textures.begin(), textures.end(), [&](const Texture& t) { return t.image == image.get(); });
  const std::size_t bytesPerPixel = image->format == Image2D::Format::Rgba8 ? 4 : 1;
  // GL reads as many bytes as the size implies, past the end of a shorter array. A 64 x 32 Rgba8
  // image must hold 8192. In a build without asserts an image that does not fit is drawn as plain
  // white.
  const bool complete = image->width > 0 && image->height > 0 &&
                        image->pixels.size() == static_cast<std::size_t>(image->width) *
                                                    static_cast<std::size_t>(image->height) * bytesPerPixel;
  assert(complete && "Image2D: pixels must hold width * height * (4 for Rgba8, 1 for Alpha8) bytes");
  if (!complete) return whiteTexture;
  bool upload = false;
  if (it == textures.end()) {
    // The entry starts with an empty owner and a size of 0 x 0.
    Texture t;
    t.image = image.get();
    glGenTextures(1, &t.id);
    textures.push_back(t);
    it = textures.end() - 1;
    upload = true;
  }
  // The version alone would not do: a new image at a freed one's address may carry the same
  // version number, and its pixels would then not be uploaded.
  if (it->owner.expired() || it->version != image->version) upload = true;
  if (!upload) return it->id;
  it->owner = image;
  it->version = image->version;
  glBindTexture(GL_TEXTURE_2D, it->id);
  // Rows are packed without gaps. GL's default assumes each starts at a multiple of 4 bytes, so a
  // 5 pixel wide Alpha8 image would be read with 8 bytes per row and come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // An image with one byte per pixel is stored in the red channel, and the batch's `coverageOnly`
  // tells the shader to read it differently.
  const bool rgba = bytesPerPixel == 4;
  // Rows go up top row first, so a texture coordinate of 0 is the image's top, as the
  // quads' v is.
  if (it->width == image->width && it->height == image->height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE,
                    image->pixels.data());
  } else {
    // A first upload always comes this way, because a new entry is 0 x 0 and a complete image is
    // not. It thus gets its storage and filters before any partial update.
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, image->width, image->height, 0, rgba ? GL_RGBA : GL_RED,
                 GL_UNSIGNED_BYTE, image->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    it->width = image->width;
    it->height = image->height;
  }
  return it->id;
}

// Writes the depth of everything that casts a shadow, as seen from the light. The ropes must have
// been uploaded before, and the caller has to bind its own framebuffer and viewport again
// afterwards.
void GlRenderer::State::DrawShadows(const glm::mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDisable(GL_SCISSOR_TEST);
  // Without the depth test GL writes no depth at all.
  glEnable(GL_DEPTH_TEST);
  // glClear obeys both the depth mask and the scissor rectangle. With either left over from other
  // drawing, old depths would remain in the map.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides of a surface cast, so a plane or quad throws a shadow whichever way it faces the
  // light.
  glDisable(GL_CULL_FACE);
  glUseProgram(depth.id);
  glUniformMatrix4fv(depthLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  glBindVertexArray(meshVao);
  for (const Item& item : items) {
    // See-through surfaces cast no shadow, as the map knows only blocked or not blocked.
    if (!item.castShadows || item.color.a < 1) continue;
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glDrawElements(GL_TRIANGLES, ranges[item.range].count, GL_UNSIGNED_INT,
                   Offset(ranges[item.range].firstIndex * sizeof(std::uint32_t)));
  }
  if (!ropeDraws.empty()) {
    // Rope vertices are already in world space, so they need no model transform.
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(identity));
    glBindVertexArray(ropes.vao);
    // One call draws all the ropes, since their colours do not matter here.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ropeMesh.indices.size()), GL_UNSIGNED_INT, Offset(0));
  }
}

void GlRenderer::State::DrawWorld(const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                                  bool shadows, const Camera& cam) {
  glUseProgram(lit.id);
  glUniformMatrix4fv(litU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(litU.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  // The default sun supplies colour, strength and shadow settings when the scene has no enabled
  // light, so the shader needs no separate path.
  const DirectionalLight& sun = light ? *light : defaultSun;
  // Turned round, because the shader wants the direction from the surface to the light.
  // LightViewProjection must have run earlier in the frame to set `sunTravel`.
  const glm::vec3 toLight = -glm::normalize(ToGlm(sunTravel));
  glUniform3fv(litU.toLight, 1, glm::value_ptr(toLight));
  glUniform3f(litU.lightColor, sun.color.r, sun.color.g, sun.color.b);
  glUniform1f(litU.intensity, sun.intensity);
  glUniform1f(litU.ambient, sun.ambient);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glUniform1i(litU.shadowMap, 0);
  // The size of one texel in texture coordinates, which run from 0 to 1: a map of 1024 gives about
  // 0.00098.
  glUniform1f(litU.shadowTexel, 1.0f / static_cast<float>(shadowSize));
  glUniform1i(litU.shadowTaps, quality.shadowTaps);
  glUniform1f(litU.shadows, shadows ? 1.0f : 0.0f);
  glUniform1f(litU.shadowStrength, sun.shadowStrength);
  const Vec3 eye = cam.GetTransform().Position();
  glUniform3f(litU.eye, eye.x, eye.y, eye.z);
  // Distant surfaces fade into the colour they stand against, the sky's horizon or else the plain
  // background.
  const Color fog = sky_ ? sky_->horizon : cam.backgroundColor;
  glUniform3f(litU.fogColor, fog.r, fog.g, fog.b);
  // Fog is complete at 90 units or at the far plane if that is nearer. A farClip of 200 gives fog
  // from 40.5 to 90, one of 60 from 27 to 60.
  const float far = std::min(cam.farClip, 90.0f);
  glUniform2f(litU.fogRange, far * 0.45f, far);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // GL takes counter-clockwise faces as front by default. Without this line the culling below
  // would remove the opposite side of every closed shape.
  glFrontFace(GL_CW);
  glBindVertexArray(meshVao);
  // Opaque surfaces first, then the see-through ones over them.
  for (int pass = 0; pass < 2; ++pass) {
    // See-through surfaces are still hidden by nearer opaque ones, but write no depth, so they do
    // not cut holes in each other. They are drawn in the order collected, without sorting by
    // distance.
    if (pass == 1) {
      glEnable(GL_BLEND);
      // Colour is mixed by alpha, while alpha itself is added with a factor of 1. Over an opaque
      // pixel an alpha of 0.25 gives 0.25 + 1 * 0.75 = 1, so the target stays opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (const Item& item : items) {
      // An alpha of exactly 1 belongs to the opaque pass, and each item is drawn in exactly one of
      // the two.
      if ((item.color.a < 1) != (pass == 1)) continue;
      const PrimitiveMesh mesh = kPrimitives[item.range];
      // Planes and quads are seen from both sides; closed shapes only from outside.
      if (mesh == PrimitiveMesh::Plane || mesh == PrimitiveMesh::Quad) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      glUniformMatrix4fv(litU.model, 1, GL_FALSE, glm::value_ptr(item.model));
      glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, glm::value_ptr(item.normal));
      glUniform4f(litU.color, item.color.r, item.color.g, item.color.b, item.color.a);
      glDrawElements(GL_TRIANGLES, ranges[item.range].count, GL_UNSIGNED_INT,
                     Offset(ranges[item.range].firstIndex * sizeof(std::uint32_t)));
    }
  }
  // The ropes are opaque and have to write depth, or particles behind them would show through.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (!ropeDraws.empty()) {
    glEnable(GL_CULL_FACE);
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(litU.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    glBindVertexArray(ropes.vao);
    for (const RopeDraw& rope : ropeDraws) {
      // Ropes ignore the material's alpha, in keeping with the shadow pass, where each of them
      // casts.
      glUniform4f(litU.color, rope.color.r, rope.color.g, rope.color.b, 1);
      glDrawElements(GL_TRIANGLES, rope.count, GL_UNSIGNED_INT, Offset(rope.firstIndex * sizeof(std::uint32_t)));
    }
  }
  // DrawParticles relies on this. Its quads run counter-clockwise on screen, which counts as the
  // back under the setting above, so culling would remove them all.
  glDisable(GL_CULL_FACE);
}

// Builds a square facing the camera for each particle and draws all emitters in one call. It comes
// after the opaque surfaces, whose depth then hides the particles behind them.
void GlRenderer::State::DrawParticles(const glm::mat4& viewProjection, const Camera& cam) {
  particleVertices.clear();
  const glm::mat4 view = cam.ViewMatrix();
  // The camera's right and up in world space are the view matrix's first two rows.
  const Vec3 right{view[0][0], view[1][0], view[2][0]};
  // glm indexes the column first, so `[0][1]`, `[1][1]`, `[2][1]` run along the second row.
  const Vec3 up{view[0][1], view[1][1], view[2][1]};
  for (const ParticleEmitter* emitter : emitters) {
    // `size` is the full width of the square: 0.5 puts its edges 0.25 from the centre on each
    // side.
    const float half = emitter->size * 0.5f;
    for (const ParticleEmitter::Particle& p : emitter->Particles()) {
      const Color c = emitter->ColorOf(p);
      const Vec3 r = right * half, u = up * half;
      const ParticleVertex corners[4] = {{p.position - r - u, {-1, -1}, c},
                                         {p.position + r - u, {1, -1}, c},
                                         {p.position + r + u, {1, 1}, c},
                                         {p.position - r + u, {-1, 1}, c}};
      // Two triangles that share the diagonal from corner 0 to corner 2, since this buffer has no
      // indices to save the repeated corners.
      for (int index : {0, 1, 2, 0, 2, 3}) particleVertices.push_back(corners[index]);
    }
  }
  if (particleVertices.empty()) return;
  particles.Upload(particleVertices.data(), particleVertices.size() * sizeof(ParticleVertex));
  glUseProgram(particle.id);
  glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  // Particles are tested against the depth but do not write it, so that overlapping ones blend
  // instead of hiding each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices.size()));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Gathers the quads into as few draw calls as their order allows, frees textures of dead images
// and draws. The caller sets framebuffer, viewport and scissor; the overlay vertex array is left
// bound.
void GlRenderer::State::DrawOverlay(const DrawList2D& list) {
  overlayVertices.clear();
  batches.clear();
  for (const Quad2D& quad : list.Quads()) {
    const GLuint texture = TextureFor(quad.image);
    const bool coverageOnly = quad.image && quad.image->format == Image2D::Format::Alpha8;
    // Corners 0 and 1 take the larger v. As v runs down the image and y runs up the screen, they
    // are the bottom edge, and the image stands upright.
    const Vec2 uvs[4] = {{quad.uvMin.x, quad.uvMax.y},
                         {quad.uvMax.x, quad.uvMax.y},
                         {quad.uvMax.x, quad.uvMin.y},
                         {quad.uvMin.x, quad.uvMin.y}};
    const auto first = static_cast<GLint>(overlayVertices.size());
    for (int index : {0, 1, 2, 0, 2, 3}) {
      const auto i = static_cast<std::size_t>(index);
      overlayVertices.push_back({quad.corners[i], uvs[i], quad.color});
    }
    // Only neighbours are joined, as later quads must cover earlier ones. Quads with textures A,
    // A, B, A make three batches that start at vertices 0, 12 and 18.
    if (!batches.empty() && batches.back().texture == texture && batches.back().coverageOnly == coverageOnly) {
      batches.back().count += 6;
    } else {
      batches.push_back({texture, coverageOnly, first, 6});
    }
  }
  // Images that died since they were last drawn give their textures back.
  std::erase_if(textures, [](const Texture& t) {
    // No texture in this frame's batches is hit, since the quads still hold their images. The
    // sweep stands before the early return below, so textures are freed even when the list has
    // become empty.
    if (!t.owner.expired()) return false;
    glDeleteTextures(1, &t.id);
    return true;
  });
  if (overlayVertices.empty()) return;
  overlays.Upload(overlayVertices.data(), overlayVertices.size() * sizeof(OverlayVertex));
  glUseProgram(overlay.id);
  // Maps 1080 x 1920 units onto the whole viewport with y upward, so (540, 960) lands in the
  // middle whatever the size in pixels.
  const glm::mat4 projection = glm::ortho(0.0f, kOverlayReference.x, 0.0f, kOverlayReference.y, -1.0f, 1.0f);
  glUniformMatrix4fv(overlayProjection, 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1i(overlayImage, 0);
  glActiveTexture(GL_TEXTURE0);
  // Depth plays no part here: what lies on top is decided by the order of the list alone.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha in, and the target's alpha kept meaningful for a screenshot.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& batch : batches) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glUniform1f(overlayCoverageOnly, batch.coverageOnly ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
  }
  glDisable(GL_BLEND);
}

namespace {

// Where the camera's view goes in a buffer of `width` x `height` pixels.
PixelRect ViewportIn(Vec2 screen, int width, int height) {
  // The letterbox works in fractions of a pixel, whereas GL wants whole ones, so each value is
  // rounded to the nearest.
  const Letterbox box{screen, {static_cast<float>(width), static_cast<float>(height)}};
  const Letterbox::Rect view = box.Viewport();
  return {static_cast<GLint>(std::lround(view.x)), static_cast<GLint>(std::lround(view.y)),
          static_cast<GLsizei>(std::lround(view.width)), static_cast<GLsizei>(std::lround(view.height))};
}

}  // namespace

// The shadow map covers a square of ground around where the camera looks, snapped to whole
// texels so that edges do not crawl as the camera follows the truck.
glm::mat4 GlRenderer::State::LightViewProjection() {
  // Requires a camera. The direction is stored as well as used here, because DrawWorld shades with
  // it.
  sunTravel = light ? light->GetTransform().Forward() : kDefaultSunTravel;
  const glm::vec3 d = glm::normalize(ToGlm(sunTravel));
  const Vec3 eye = camera->GetTransform().Position(), forward = camera->GetTransform().Forward();
  // A view that is level or looks up never meets the ground ahead, so a point 12 units in front
  // serves instead.
  Vec3 focus = eye + forward * 12.0f;
  // The distance along the view to the height y = 0. From a height of 10 with forward.y at -0.5 it
  // is 20; at -0.1 it would be 100 and is held to 40, so a shallow view does not push the shadows
  // too far off.
  if (forward.y < -0.05f) focus = eye + forward * std::min(-eye.y / forward.y, 40.0f);
  // Half the side of the covered square: a shadowDistance of 30 covers 60 x 60 units.
  const float extent = (light ? *light : defaultSun).shadowDistance;
  // An up vector parallel to the light leaves the view matrix undefined, so a nearly vertical sun
  // uses the z axis instead.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAtLH(ToGlm(focus) - d * 50.0f, ToGlm(focus), up);
  const float texel = 2 * extent / static_cast<float>(shadowSize);
  const glm::vec4 origin = lightView * glm::vec4(ToGlm(focus), 1);
  lightView = glm::translate(glm::mat4(1.0f), glm::vec3(std::round(origin.x / texel) * texel - origin.x,
                                                        std::round(origin.y / texel) * texel - origin.y, 0)) *
              lightView;
  // The light's eye stands 50 units before the focus. Depths from 1 to 120 thus take in 49 units
  // towards the sun and 70 beyond the focus; nothing outside that range enters the map.
  return glm::orthoLH_NO(-extent, extent, -extent, extent, 1.0f, 120.0f) * lightView;
}

// From the buffer the world was drawn into to the target: the multisampled one resolved at
// its own size, the scaled one stretched (smoothly) onto the target's.
void GlRenderer::State::Resolve(int sceneWidth, int sceneHeight, bool scaled) {
  // GL resolves samples only between rectangles of equal size, which is why a scaled frame needs
  // two copies. A frame with neither buffer was drawn into the target already and copies nothing.
  if (samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? scaledFbo : target);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  // The blits bind the read and draw sides separately. This joins them again on the target, where
  // DrawFrame goes on to draw the overlay of a scaled frame.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Runs the frame in a fixed order: collect, fit the buffers, upload ropes, shadows, world,
// overlay, resolve. Each step sets the GL state it needs or relies on what the one before it left.
void GlRenderer::State::DrawFrame(Scene& scene) {
  // A window that is minimised or not laid out yet may have no area, and buffers of size 0 could
  // not be made.
  if (width <= 0 || height <= 0) return;
  // The pointers and lists of the last frame go before anything is read, as scene objects may have
  // been destroyed since.
  items.clear();
  ropeDraws.clear();
  ropeMesh.Clear();
  emitters.clear();
  camera = nullptr;
  light = nullptr;
  sky_ = nullptr;
  for (const Transform* root : scene.Roots()) Collect(*root);

  // A scale of 1 or more draws at full size. Below that it is held to at least 0.1, and a side to
  // at least one pixel: 1080 at 0.5 gives 540, and at 0.01 gives 108.
  const bool scaled = quality.renderScale < 1;
  const float scale = std::clamp(quality.renderScale, 0.1f, 1.0f);
  const int sceneWidth = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale))) : width;
  const int sceneHeight =
      scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale))) : height;
  EnsureBuffers(sceneWidth, sceneHeight, scaled);
  // Chosen after EnsureBuffers, which may have just given up multisampling. A multisampled frame
  // starts in that buffer even when it is scaled too, and reaches the scaled one in Resolve.
  const GLuint drawInto = samples > 0 ? msaaFbo : scaled ? scaledFbo : target;
  if (!ropeMesh.indices.empty())
    ropes.Upload(ropeMesh.vertices.data(), ropeMesh.vertices.size() * sizeof(MeshData::Vertex),
                 ropeMesh.indices.data(), ropeMesh.indices.size() * sizeof(std::uint32_t));

  // Without a camera the overlay is still drawn, fitted to its own reference shape.
  const Vec2 screen = camera ? camera->screenSize : kOverlayReference;
  const PixelRect view = ViewportIn(screen, sceneWidth, sceneHeight);
  glm::mat4 lightViewProjection(1.0f);
  bool shadows = false;
  if (camera) {
    // Called even when nothing casts a shadow, because it also sets the sun's direction for the
    // shading.
    lightViewProjection = LightViewProjection();
    shadows = !items.empty() || !ropeDraws.empty();
    if (shadows) DrawShadows(lightViewProjection);
  }

  // The shadow pass left its own framebuffer and viewport bound.
  glBindFramebuffer(GL_FRAMEBUFFER, drawInto);
  glViewport(0, 0, sceneWidth, sceneHeight);
  // The clear must reach the bars around the view as well, and a scissor rectangle would hold it
  // back.
  glDisable(GL_SCISSOR_TEST);
  const Color bars = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
  glClearColor(bars.r, bars.g, bars.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(view.x, view.y, view.width, view.height);
  glEnable(GL_SCISSOR_TEST);
  // The viewport alone does not bound a clear or every kind of primitive; the scissor keeps all
  // drawing out of the bars.
  glScissor(view.x, view.y, view.width, view.height);
  if (camera) {
    if (sky_) {
      // With the depth test off the sky writes no depth either, so whatever is drawn next covers
      // it at any distance.
      glDisable(GL_DEPTH_TEST);
      glUseProgram(sky.id);
      glUniform4f(skyTop, sky_->top.r, sky_->top.g, sky_->top.b, 1);
      glUniform4f(skyHorizon, sky_->horizon.r, sky_->horizon.g, sky_->horizon.b, 1);
      glUniform1f(skyHorizonHeight, sky_->horizonHeight);
      glBindVertexArray(skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    DrawWorld(viewProjection, lightViewProjection, shadows, *camera);
    DrawParticles(viewProjection, *camera);
  }
  const DrawList2D* overlayList = scene.GetServices().Find<DrawList2D>();
  // Text and panels stay sharp at any render scale: drawn after the stretch, at full size.
  if (overlayList && !scaled) DrawOverlay(*overlayList);
  // Blits obey the scissor rectangle, so it has to be off before Resolve, or the bars would not be
  // copied.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  Resolve(sceneWidth, sceneHeight, scaled);
  if (overlayList && scaled) {
    // The earlier rectangle was measured in the smaller buffer. At half scale its values would
    // fill only a quarter of the target.
    const PixelRect full = ViewportIn(screen, width, height);
    glViewport(full.x, full.y, full.width, full.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(full.x, full.y, full.width, full.height);
    DrawOverlay(*overlayList);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }
}

GlRenderer::GlRenderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, since unique_ptr cannot delete a type that is only
// declared.
GlRenderer::~GlRenderer() = default;

// Gives a ready renderer or the reason there is none. After a failure `state` goes out of scope
// and its destructor frees what had been made, so the context must still be current then.
Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(Log& log) {
  auto state = std::make_unique<State>();
  state->log = &log;
  if (auto built = state->Build(); !built) return Error{built.ErrorMessage()};
  log.Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
           (state->samples > 0 ? ", " + std::to_string(state->samples) + "x multisampling" : ", no multisampling"));
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
}

// Makes no GL call. Buffers and shadow map are resized at the next Render, so several changes
// between two frames cost one rebuild.
void GlRenderer::SetQuality(const RenderQuality& quality) { state_->quality = quality; }
const RenderQuality& GlRenderer::Quality() const { return state_->quality; }
// Blocks until the GL has carried out every command given so far.
void GlRenderer::Finish() { glFinish(); }

// Only stores the values. Framebuffer 0 is the window's own; any other remains the caller's and is
// not deleted here.
void GlRenderer::SetTarget(unsigned framebuffer, int width, int height) {
  state_->target = framebuffer;
  state_->width = width;
  state_->height = height;
}

void GlRenderer::Render(Scene& scene) { state_->DrawFrame(scene); }

// The count in use, which may be lower than the quality asks for and follows a change of quality
// only after the next frame.
int GlRenderer::Samples() const { return state_->samples; }
unsigned GlRenderer::TargetFramebuffer() const { return state_->target; }
int GlRenderer::TargetWidth() const { return state_->width; }
int GlRenderer::TargetHeight() const { return state_->height; }

}  // namespace tiedown
