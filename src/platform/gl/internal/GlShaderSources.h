/*
 * Holds GLSL text as vertex and fragment pairs, where each `out` of a vertex stage feeds the `in`
 * of the same name and type in its fragment stage, so both strings of a pair change together. The
 * lit and depth vertex stages transform positions with the same `uModel` and
 * `uLightViewProjection` product. Both passes need equal values there, or the depth that the lit
 * stage compares belongs to another point. Attribute and uniform names are looked up by their
 * spelling, so a rename here also has to reach the code that binds them.
 */
#pragma once

namespace tiedown::gl_shaders {

// The bodies of the renderer's shaders, after the version line and precision statements that
// the context chooses at start-up (GLSL 3.30 core, or GLSL ES 3.00), in the language the two
// share.

/// Lit, shadowed surfaces: meshes and rope tubes.
inline constexpr const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLightSpace;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLightSpace = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// `Lit` gives 1 for full light and at least 1 - `uShadowStrength` in shadow; points outside the
// shadow map count as lit. Nine or more taps sample a 3x3 grid, four to eight a 2x2 grid half a
// texel off centre, fewer a single point. With 3 of 4 taps lit and a strength of 0.6, the result
// is 1 - 0.6 * 0.25 = 0.85. Surfaces turned from the light skip the lookup. Back faces flip their
// normal, so thin meshes are lit from both sides. Light is capped at 1 before the haze is mixed
// in, and alpha is left alone.
inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLightSpace;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uIntensity;
uniform float uAmbient;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uShadowTaps;
uniform float uShadows;
uniform float uShadowStrength;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

float Lit(vec3 n) {
  if (uShadows < 0.5) return 1.0;
  vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Grazing surfaces need a larger offset to keep from shadowing themselves.
  float bias = mix(0.0035, 0.0008, clamp(dot(n, uToLight), 0.0, 1.0));
  // Each lookup already blends the four texels around it; more of them soften the edge.
  float lit = 0.0;
  if (uShadowTaps >= 9) {
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
    lit /= 9.0;
  } else if (uShadowTaps >= 4) {
    for (int x = 0; x <= 1; ++x)
      for (int y = 0; y <= 1; ++y)
        lit += texture(uShadowMap, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * uShadowTexel, p.z - bias));
    lit /= 4.0;
  } else {
    lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
  }
  return mix(1.0, lit, uShadowStrength);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float facing = max(dot(n, uToLight), 0.0);
  float direct = facing > 0.0 ? facing * Lit(n) : 0.0;
  vec3 rgb = uColor.rgb * (vec3(uAmbient) + uLightColor * (uIntensity * direct));
  // Distance haze into the horizon colour, so the road's far end melts into the sky.
  float haze = smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uEye));
  fragColor = vec4(mix(min(rgb, vec3(1.0)), uFogColor, haze), uColor.a);
}
)";

/// Depth only, from the sun.
inline constexpr const char* kDepthVertex = R"(
in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// The colour is a constant because the pass is wanted for the depth that rasterising writes.
inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

/// Camera-facing particle discs, soft at the rim.
inline constexpr const char* kParticleVertex = R"(
in vec3 aPosition;
in vec2 aCorner;
in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Full strength up to radius 0.55, then a smooth fall to nothing at 1; radius 0.775 is halfway and
// gives 0.5. Only alpha is scaled, so the colour is not premultiplied.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
  if (edge <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

/// The screen overlay in reference points; Alpha8 images give coverage only.
inline constexpr const char* kOverlayVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// A coverage image keeps its value in red. It becomes white with that value as alpha, so the
// vertex colour alone sets the hue: red 0.5 under a tint with alpha 0.8 gives alpha 0.4.
inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
uniform float uCoverageOnly;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uImage, vUv);
  if (uCoverageOnly > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
  fragColor = texel * vColor;
}
)";

/// The sky behind the world: a vertical fade over the view.
inline constexpr const char* kSkyVertex = R"(
in vec2 aPosition;
out float vHeight;
void main() {
  vHeight = aPosition.y * 0.5 + 0.5;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Below `uHorizonHeight` the sky is plain horizon colour. The height must stay under 1, since
// `smoothstep` is undefined when its edges meet or cross.
inline constexpr const char* kSkyFragment = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform float uHorizonHeight;
out vec4 fragColor;
void main() {
  float t = smoothstep(uHorizonHeight, 1.0, vHeight);
  fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, t), 1.0);
}
)";

}  // namespace tiedown::gl_shaders
