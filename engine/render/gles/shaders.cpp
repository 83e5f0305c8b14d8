/*
 * Supplies the renderer's GLSL and turns source pairs into linked programs. Surface sources are
 * assembled from feature bits: Header writes them as defines, and those switch blocks of the
 * shared text on or off. Both surface stages need the same bits, or an input such as vShadow would
 * have no matching output. The sky, picture, shadow and projector shaders are fixed strings.
 * BuildProgram compiles and links whichever pair it is given, returning 0 with the driver's
 * message in `log` on failure.
 */
#include "engine/render/gles/shaders.h"

#include <vector>

namespace engine::gles {

namespace {
// The version directive must open the source, so this text comes first and the shader body is
// appended after it.
std::string Header(unsigned f) {
  std::string h = "#version 300 es\n";
  if (f & kLit) h += "#define LIT 1\n";
  if (f & kTextured) h += "#define TEXTURED 1\n";
  if (f & kVertexColor) h += "#define VERTEX_COLOR 1\n";
  if (f & kShadowed) h += "#define SHADOWED 1\n";
  if (f & kSoftShadows) h += "#define SOFT_SHADOWS 1\n";
  if (f & kFogLinear) h += "#define FOG_LINEAR 1\n";
  if (f & kFogExp) h += "#define FOG_EXP 1\n";
  if (f & kFogExp2) h += "#define FOG_EXP2 1\n";
  // Light loops sit inside LIT blocks, so a light bit without kLit is dropped.
  if ((f & kLit) && (f & kPixelLights)) h += "#define PIXEL_LIGHTS 1\n";
  if ((f & kLit) && (f & kVertexLights)) h += "#define VERTEX_LIGHTS 1\n";
  return h;
}

GLuint Compile(GLenum type, const std::string& src, std::string& log) {
  const GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // At least one zeroed byte keeps the buffer a terminated string even when the driver reports
    // no log.
    std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
    glGetShaderInfoLog(s, n, nullptr, buf.data());
    log = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Lighting shared by the per-pixel loop and the per-vertex one: how much of light i reaches a
// point, and from which direction. w of pos: 0 directional, 1 point, 2 spot.
const char* const kLightFunction = R"(
float LightAt(vec4 pos, vec4 dir, vec4 params, vec3 p, out vec3 L) {
  if (pos.w < 0.5) { L = -dir.xyz; return 1.0; }
  vec3 d = pos.xyz - p;
  float dist = max(length(d), 1e-4);
  L = d / dist;
  float x = dist * params.x;
  float att = clamp(1.0 - x * x, 0.0, 1.0);
  att *= att;
  if (pos.w > 1.5) att *= clamp((dot(-L, dir.xyz) - params.y) * params.z, 0.0, 1.0);
  return att;
}
)";
}  // namespace

// Failure at any stage deletes what was created before it, so a caller that receives 0 has nothing
// to free.
GLuint BuildProgram(const std::string& vs, const std::string& fs, std::string& log) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Locations take effect only at the next link, so they are set before it. Names a shader does
  // not use are ignored, which lets one list serve all programs. aModel is a mat4 and fills four
  // consecutive locations.
  glBindAttribLocation(p, kPosition, "aPosition");
  glBindAttribLocation(p, kNormal, "aNormal");
  glBindAttribLocation(p, kUv, "aUv");
  glBindAttribLocation(p, kColor, "aColor");
  glBindAttribLocation(p, kModel, "aModel");
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(static_cast<size_t>(n > 1 ? n : 1));
    glGetProgramInfoLog(p, n, nullptr, buf.data());
    log = std::string("link: ") + buf.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Texture coordinates are scaled by uTexST.xy and then shifted by zw: with (2, 2, 0.5, 0), a UV of
// (0.25, 0.5) becomes (1, 1).
std::string SurfaceVertexSource(unsigned f) {
  std::string s = Header(f);
  s += R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
#ifdef LIT
out vec3 vNormal;
out vec3 vVertexLight;
#ifdef VERTEX_LIGHTS
uniform int uVLightCount;
uniform vec4 uVLightPos[4];
uniform vec4 uVLightColor[4];
uniform vec4 uVLightDir[4];
uniform vec4 uVLightParams[4];
#endif
#endif
#ifdef SHADOWED
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;  // x: normal offset (m), y: strength, z: fade start (m), w: fade length (m)
out vec4 vShadow;
#endif
)";
  s += "#ifdef LIT\n";
  // LightAt fades with distance times params.x: at 0.1 and 5 m, x is 0.5 and the light keeps (1 -
  // 0.25) squared, about 0.56; from 10 m on it is zero. Spots also fade with the angle from their
  // axis.
  s += kLightFunction;
  s += "#endif\n";
  // A scale of (2, 1, 1) has the cofactors (1, 2, 2), so normals lean away from the stretched axis
  // as they should. Lit surfaces move the shadow lookup along the normal to keep a surface from
  // shadowing itself; unlit ones have no normal and use the bare position. vVertexLight is written
  // even without vertex lights, because the lit fragment stage always adds it.
  s += R"(
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor;
#ifdef LIT
  // Normals through the cofactor matrix: right for non-uniform scale, and its sign follows the
  // model's handedness so mirrored copies keep outward normals.
  mat3 m = mat3(aModel);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cof[0]);
  vec3 n = normalize(cof * aNormal * sign(det));
  vNormal = n;
  vec3 vl = vec3(0.0);
#ifdef VERTEX_LIGHTS
  for (int i = 0; i < uVLightCount; ++i) {
    vec3 L;
    float a = LightAt(uVLightPos[i], uVLightDir[i], uVLightParams[i], world.xyz, L);
    vl += uVLightColor[i].rgb * a * max(dot(n, L), 0.0);
  }
#endif
  vVertexLight = vl;
#ifdef SHADOWED
  vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowParams.x, 1.0);
#endif
#elif defined(SHADOWED)
  vShadow = uShadowMatrix * world;
#endif
  gl_Position = uViewProj * world;
}
)";
  return s;
}

std::string SurfaceFragmentSource(unsigned f) {
  std::string s = Header(f);
  // Fragment shaders have no default float precision. highp also matches the vertex stage, which
  // linking requires for uShadowParams, declared in both. The shadow sampler likewise needs its
  // precision spelled out.
  s += R"(
precision highp float;
precision highp int;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec4 uFogParams;  // x: 0 off (the law is compiled in), y: density, z: start, w: end
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
#ifdef LIT
in vec3 vNormal;
in vec3 vVertexLight;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSpecular;  // x: exponent, y: strength
#ifdef PIXEL_LIGHTS
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec4 uLightParams[8];
#endif
#endif
#ifdef SHADOWED
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;
uniform vec4 uShadowTexel;  // x: 1 / size, y: taps (1 or 4)
#endif
out vec4 fragColor;
)";
  s += "#ifdef LIT\n";
  // Has to come after the precision statement, since the function uses floats.
  s += kLightFunction;
  s += "#endif\n";
  // Shadow dims only the sun; ambient, vertex and pixel lights are added without it. With strength
  // 0.8, fade start 40 and length 10, a fully shadowed point at 45 m is half faded and gets mix(1,
  // 0.2, 0.5) = 0.6. Light of (2, 1, 0.5) is divided by 2 to (1, 0.5, 0.25); emission is added
  // after that, so it can still exceed white. Linear fog from 50 to 150 m leaves half the surface
  // colour at 100 m.
  s += R"(
#ifdef SHADOWED
// `d`: metres from the camera.
float Shadow(float d) {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SOFT_SHADOWS
  float o = uShadowTexel.x * 0.75;
  float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z)));
#else
  float lit = texture(uShadowMap, p);
#endif
  // Fade out towards the end of the shadow distance so the edge of the map is never seen.
  float fade = clamp((d - uShadowParams.z) / uShadowParams.w, 0.0, 1.0);
  return mix(1.0, mix(1.0, lit, uShadowParams.y), 1.0 - fade);
}
#endif

void main() {
  float viewDistance = length(vWorld - uCameraPos);
  vec4 base = uColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
#ifdef VERTEX_COLOR
  base *= vColor;
#endif
  vec3 rgb;
#ifdef LIT
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 V = normalize(uCameraPos - vWorld);
  float shade = 1.0;
#ifdef SHADOWED
  shade = Shadow(viewDistance);
#endif
  vec3 diffuse = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5) + vVertexLight;
  vec3 highlight = vec3(0.0);
  vec3 Ls = -uSunDir;
  float ns = max(dot(N, Ls), 0.0);
  diffuse += uSunColor * ns * shade;
  highlight += uSunColor * pow(max(dot(N, normalize(Ls + V)), 0.0), uSpecular.x) * step(0.0, ns) * ns * shade;
#ifdef PIXEL_LIGHTS
  for (int i = 0; i < uLightCount; ++i) {
    vec3 L;
    float a = LightAt(uLightPos[i], uLightDir[i], uLightParams[i], vWorld, L);
    float nl = max(dot(N, L), 0.0);
    diffuse += uLightColor[i].rgb * a * nl;
    highlight += uLightColor[i].rgb * a * nl * pow(max(dot(N, normalize(L + V)), 0.0), uSpecular.x);
  }
#endif
  rgb = base.rgb * diffuse + highlight * uSpecular.y;
  // A surface lit past white keeps its hue: all channels scaled by the brightest, instead of each
  // clipped on its own (an orange bus in full sun would go yellow).
  rgb /= max(1.0, max(rgb.r, max(rgb.g, rgb.b)));
#else
  rgb = base.rgb;
#endif
  rgb += uEmission;
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
  if (uFogParams.x > 0.5) {
    float d = viewDistance;
#if defined(FOG_LINEAR)
    float k = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 1e-3), 0.0, 1.0);
#elif defined(FOG_EXP)
    float k = exp(-uFogParams.y * d);
#else
    float k = exp(-(uFogParams.y * d) * (uFogParams.y * d));
#endif
    rgb = mix(uFogColor.rgb, rgb, k);
  }
#endif
  fragColor = vec4(rgb, base.a);
}
)";
  return s;
}

// Reads position and model matrix from the same locations as the surface shader, so the same
// vertex layout feeds both.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

// No colour is written; the rasteriser stores depth by itself.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A triangle that covers the screen at the far plane; each pixel looks up the sky along its own
// view ray.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so one triangle with clip corners
// (-1,-1), (3,-1) and (-1,3) covers the screen without a vertex buffer, and vUv runs from 0 to 1
// across the visible part.
const char* const kPictureVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view ray runs between the pixel's unprojected near and far points. Below the horizon the
// colour is fully uColorC from dir.y = -1/6 down. With a sun size of 0.01, the disc rises from s =
// 0.99 to full at 0.994; uParams2 must be of unit length for these cosines to hold.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec4 uColor;    // top
uniform vec4 uColorB;   // horizon
uniform vec4 uColorC;   // below the horizon
uniform vec4 uParams;   // x: exponent, y: sun size, z: 1 when there is a sun
uniform vec4 uParams2;  // xyz: towards the sun
uniform vec4 uExtra;    // rgb: sun colour
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (dir.y >= 0.0) c = mix(uColorB.rgb, uColor.rgb, pow(dir.y, uParams.x));
  else c = mix(uColorB.rgb, uColorC.rgb, clamp(-dir.y * 6.0, 0.0, 1.0));
  if (uParams.z > 0.5) {
    float s = dot(dir, uParams2.xyz);
    float disc = smoothstep(1.0 - uParams.y, 1.0 - uParams.y * 0.6, s);
    float halo = pow(max(s, 0.0), 64.0) * 0.35;
    c += uExtra.rgb * (disc + halo);
  }
  fragColor = vec4(c, 1.0);
}
)";

// A projector re-draws the surfaces in its cone with its pattern projected onto them.
const char* const kProjectorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uExtraMatrix;  // world to the projector's clip space
out vec4 vProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  mat3 m = mat3(aModel);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
  vWorld = world.xyz;
  vProj = uExtraMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// Points with w at or below zero lie behind a perspective projector, where the division would
// mirror the pattern. Light falls linearly from near to far: with 1 and 11, a depth of 6 keeps
// half. The factor 3 gives full strength once the cosine to the projector reaches 1/3. Multiply
// fades towards white instead of black, since white leaves the picture unchanged.
const char* const kProjectorFragment = R"(#version 300 es
precision highp float;
in vec4 vProj;
in vec3 vNormal;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec4 uParams;   // x: blend (0 alpha, 1 add, 2 multiply), y: 1 when orthographic, z: fog factor scale
uniform vec4 uParams2;  // xyz: projector forward
uniform vec4 uExtra;    // x: near, y: far, zw unused
uniform vec4 uColorB;   // xyz: projector position
out vec4 fragColor;
void main() {
  if (vProj.w <= 0.0) discard;
  vec3 p = vProj.xyz / vProj.w;
  if (abs(p.x) > 1.0 || abs(p.y) > 1.0 || p.z < -1.0 || p.z > 1.0) discard;
  vec4 pattern = texture(uTex, p.xy * 0.5 + 0.5) * uColor;
  float depth = dot(vWorld - uColorB.xyz, uParams2.xyz);
  float fall = 1.0 - clamp((depth - uExtra.x) / max(uExtra.y - uExtra.x, 1e-3), 0.0, 1.0);
  // Only surfaces facing the projector take its light.
  float facing = clamp(dot(normalize(vNormal), -uParams2.xyz) * 3.0, 0.0, 1.0);
  float k = fall * facing;
  if (uParams.x > 1.5) {
    fragColor = vec4(mix(vec3(1.0), pattern.rgb, pattern.a * k), 1.0);
  } else if (uParams.x > 0.5) {
    fragColor = vec4(pattern.rgb * pattern.a * k, 1.0);
  } else {
    fragColor = vec4(pattern.rgb, pattern.a * k);
  }
}
)";

}  // namespace engine::gles
