/*
 * Holds the GLSL sources of the scene's passes as constant strings. The shadow pair writes depth
 * from the light, the mesh pair shades surfaces and reads that depth back through `Sunlit`, and
 * the sky and particle pairs draw without it. Both mesh stages must be built with the same
 * SHADOW_TAPS, MATERIALS and PIXEL_FOG, since those decide which values pass between them. The
 * light matrix must likewise be the same in the shadow pass and the mesh pass, or shadows fall
 * beside their casters.
 */
#include "window/scene_shaders.h"

namespace desktop::shaders {

// Works in metres: the lengths of the model's columns are its scales, and axis 3 picks the
// constant 1. On a box scaled 4 along x, u = 1 with axis 0 becomes 4 metres, and at 0.5 repeats a
// metre the texture shows twice. No scale may be zero, as the normal is divided by its square. A
// picture wins over the side layer, and a side layer below 0 falls back to the top one. Sides are
// told by the untransformed normal, so turning a model does not change them. Fog from 100 to 300
// metres gives uFog (100, 0.005), so 200 metres gives 0.5.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iTexture;  // offset x, offset y, repeats a metre along u and v
layout(location = 10) in vec4 iLayers;  // top layer, side layer (-1: none), stripes, picture
layout(location = 7) in vec3 aNormal;
layout(location = 8) in vec2 aUV;
layout(location = 9) in vec4 aColor;
layout(location = 11) in vec3 aUVAxes;
layout(location = 12) in vec2 aSurface;  // metallic, roughness
layout(location = 13) in float aPicture;  // 1: shows the mesh's picture (layer iLayers.w)
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunLight;      // colour times strength
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec2 vUV;
flat out float vLayer;
flat out float vStripes;
flat out float vAlpha;
#if SHADOW_TAPS > 0
out vec3 vShadow;
#endif
#if MATERIALS
out vec3 vNormal;
out vec3 vBase;  // what the texture is multiplied by (or the colour without one)
out vec2 vSurface;
#else
// The base colour lit by the hemisphere (and by the sun where no shadow map is looked up),
// and lit by the sun alone, which the shadow lookup scales per pixel. The light of a matte
// surface is worked out at its corners: a software renderer pays for every operation at
// every pixel, and the shapes are fine enough for the light to vary linearly across a face.
out vec3 vAmbient;
#if SHADOW_TAPS > 0
out vec3 vSun;
#endif
#endif
#if PIXEL_FOG || MATERIALS
out vec3 vToEye;
#else
// The fog's share, unclamped: linear across a face no wider than a few metres at the
// distances where the fog changes, so the clamp per pixel gives what a per-pixel distance
// would.
out float vFog;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec4 axes = vec4(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz), 1.0);
    // A model is turned and scaled, never sheared: its normal matrix is the turn with the
    // scale divided out twice, which spares an inverse per vertex.
    vec3 n = normalize(mat3(model) * (aNormal / (axes.xyz * axes.xyz)));
    vec2 metres = aUV * vec2(axes[int(aUVAxes.x)], axes[int(aUVAxes.y)]);
    vUV = metres * iTexture.zw + iTexture.xy;
    bool side = aUVAxes.z > 0.5 && abs(aNormal.y) < 0.5;
    vLayer = side && iLayers.y >= 0.0 ? iLayers.y : iLayers.x;
    bool picture = aPicture > 0.5;
    if (picture)
        vLayer = iLayers.w;
    vStripes = iLayers.z;
    // A textured surface shows the texture in its corners' colours; only its alpha is the
    // instance's. A mesh's picture is tinted by the instance as its colour is.
    vec3 base = vLayer >= 0.0 && !picture ? aColor.rgb : iColor.rgb * aColor.rgb;
    vAlpha = iColor.a * aColor.a;
#if SHADOW_TAPS > 0
    // Looked up a few centimetres off the surface, so a lit face does not shadow itself.
    vShadow = (uLightViewProj * vec4(world.xyz + n * 0.06, 1.0)).xyz;
#endif
#if MATERIALS
    vNormal = n;
    vBase = base;
    vSurface = aSurface;
#else
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 sun = base * uSunLight * max(dot(n, uSunDirection), 0.0);
#if SHADOW_TAPS > 0
    vAmbient = base * ambient;
    vSun = sun;
#else
    vAmbient = base * ambient + sun;
#endif
#endif
#if PIXEL_FOG || MATERIALS
    vToEye = uEye - world.xyz;
#else
    vFog = (length(uEye - world.xyz) - uFog.x) * uFog.y;
#endif
    gl_Position = uViewProj * world;
}
)";

// Returns 0 for full shadow up to 1 for full sun. The point goes from -1..1 to the 0..1 that both
// texture coordinates and stored depth use. It is then moved towards the light by 0.0015 of the
// depth range, so that rounding in the map does not shade a lit surface; in the 500 metre box of
// `ShadowMap::Fit` that is 0.75 metres. Four taps sit 0.75 texels off the point on each axis, nine
// taps stand 1.25 texels apart, and a count other than 0, 1 or 4 takes the nine-tap path.
const char* const kShadowLookup = R"(
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
// Software renderers run both sides of a branch, so the number of taps is fixed when the
// program is built (SHADOW_TAPS 0, 1, 4 or 9) rather than chosen per pixel. `shadow`: the
// point in the light's clip space (orthographic, so w is 1).
float Sunlit(vec3 shadow) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = shadow * 0.5 + 0.5;
    p.z -= 0.0015;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, p);
#elif SHADOW_TAPS == 4
    // Each lookup already weighs four texels; four of them around the point soften the edge.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, i < 2 ? -0.75 : 0.75) * uShadowTexel;
        sum += texture(uShadowMap, vec3(p.xy + o, p.z));
    }
    return sum * 0.25;
#else
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * 1.25 * uShadowTexel, p.z));
    return sum / 9.0;
#endif
#endif
}
)";

const char* const kMeshFragment = R"(
in vec2 vUV;
flat in float vLayer;
flat in float vStripes;
flat in float vAlpha;
#if SHADOW_TAPS > 0
in vec3 vShadow;
#endif
#if MATERIALS
in vec3 vNormal;
in vec3 vBase;
in vec2 vSurface;
#else
in vec3 vAmbient;
#if SHADOW_TAPS > 0
in vec3 vSun;
#endif
#endif
#if PIXEL_FOG || MATERIALS
in vec3 vToEye;
#else
in float vFog;
#endif
uniform sampler2DArray uTextures;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
#if MATERIALS
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunLight;      // colour times strength
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
#endif
out vec4 fragColor;

void main() {
    vec3 texel = vec3(1.0);
    if (vLayer >= 0.0)
        texel = texture(uTextures, vec3(vUV, vLayer)).rgb;
    else if (vStripes > 0.5)
        texel = vec3(mix(0.80, 1.0, step(0.5, fract(vUV.y * 4.0))));
#if SHADOW_TAPS > 0
    float sunlit = Sunlit(vShadow);
#else
    float sunlit = 1.0;
#endif
#if PIXEL_FOG || MATERIALS
    float distance = length(vToEye);
    float fog = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
#else
    float fog = clamp(vFog, 0.0, 1.0);
#endif
#if MATERIALS
    vec3 base = texel * vBase;
    vec3 n = normalize(vNormal);
    float facing = dot(n, uSunDirection);
    float light = facing > 0.0 ? facing * sunlit : 0.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Metal shows its colour in what it reflects more than in diffuse light: a smooth surface
    // mirrors the sky above it (the ground's light below) and a tight highlight of the sun, a
    // rough one the ambient light and a broad dull highlight (a cheap stand-in for lighting
    // by the environment; metal keeps some diffuse light, so it never turns black).
    float metallic = vSurface.x;
    float roughness = vSurface.y;
    vec3 v = vToEye / max(distance, 1e-4);
    vec3 f0 = mix(vec3(0.04), base, metallic);
    vec3 r = reflect(-v, n);
    vec3 sky = r.y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, sqrt(r.y))
                          : mix(uSkyHorizon, uAmbientGround, min(-r.y * 4.0, 1.0));
    vec3 reflected = mix(sky, ambient, roughness);
    float shininess = exp2(1.0 + 10.0 * (1.0 - roughness));
    float highlight = pow(max(dot(n, normalize(uSunDirection + v)), 0.0), shininess) *
                      (shininess + 2.0) * 0.125;
    vec3 color = base * (1.0 - 0.5 * metallic) * (ambient + uSunLight * light) +
                 f0 * (reflected + uSunLight * light * highlight);
#elif SHADOW_TAPS > 0
    vec3 color = texel * (vAmbient + vSun * sunlit);
#else
    vec3 color = texel * vAmbient;
#endif
    fragColor = vec4(mix(color, uFogColor, fog), vAlpha);
}
)";

// Reads the position and model matrix from the same places, 0 to 4, as `kMeshVertex`, so the same
// vertex and instance data can feed both passes. It has to place each vertex as the mesh program
// does: a change to how the model matrix is applied there is needed here too, or shadows part from
// their shapes.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// The body is empty because the depth is written without it, and the framebuffer `ShadowMap` makes
// has no colour attachment to write to.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex data: drawing vertices 0, 1 and 2 gives the corners (-1, -1), (3, -1) and (-1,
// 3), a triangle that contains the whole -1..1 screen square. The ray runs from the near plane to
// the far plane through the same screen point, each divided by its w after the inverse projection.
// Its length varies, so `kSkyFragment` normalises it per pixel. With z equal to w the sky lands at
// depth 1, so against a depth buffer cleared to 1 a depth test passes only if it accepts equal
// values.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient by the height of the direction looked in, the sun's disc with a glow round it,
// stars twinkling on a grid of directions (with STARS), and clouds as soft bands of value noise
// on a plane high above (with CLOUDS); below the horizon a haze that darkens towards the
// ground's ambient colour. No version line: it follows one that defines STARS, CLOUDS and FLAT
// (a single colour, for screens without a sky), as software renderers run both sides of a
// branch.
const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunVisible;
uniform float uStars;
uniform float uClouds;
uniform float uTime;
out vec4 fragColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash2(i), hash2(i + vec2(1, 0)), f.x),
               mix(hash2(i + vec2(0, 1)), hash2(i + vec2(1, 1)), f.x), f.y);
}
void main() {
#if FLAT
    // No sky to show: one colour, and none of the work below.
    fragColor = vec4(uHorizon, 1.0);
#else
    vec3 d = normalize(vRay);
    float up = d.y;
    vec3 color;
    if (up >= 0.0) {
        color = mix(uHorizon, uZenith, pow(up, 0.55));
#if STARS
        {
            vec3 cell = floor(d * 180.0);
            float star = step(1.0 - 0.012 * uStars, hash(cell));
            float twinkle = 0.6 + 0.4 * sin(uTime * 3.0 + hash(cell + 5.0) * 40.0);
            color += vec3(star * twinkle * smoothstep(0.02, 0.25, up) * uStars);
        }
#endif
#if CLOUDS
        {
            vec2 p = d.xz / max(up, 0.05) * 1.6 + vec2(uTime * 0.01, 0.0);
            float n = noise(p) * 0.65 + noise(p * 2.7) * 0.35;
            float cover = smoothstep(1.0 - uClouds, 1.15 - uClouds * 0.5, n) * smoothstep(0.0, 0.2, up);
            vec3 cloud = mix(uHorizon, vec3(1.0), 0.55) * (0.75 + 0.25 * uSunVisible);
            color = mix(color, cloud, cover * 0.85);
        }
#endif
    } else {
        color = mix(uHorizon, uGround, smoothstep(0.0, 0.35, -up));
    }
    float toSun = dot(d, uSunDirection);
    float disc = smoothstep(0.99955, 0.99975, toSun);
    // The glow's powers (80 and 6) by squaring: a software renderer's pow is a logarithm and
    // an exponential at every pixel of the sky.
    float s1 = max(toSun, 0.0);
    float s2 = s1 * s1;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float s16 = s8 * s8;
    float s32 = s16 * s16;
    float s64 = s32 * s32;
    float glow = s64 * s16 * 0.35 + s4 * s2 * 0.12;
    color += uSunVisible * uSunColor * (disc * 1.5 + glow);
    fragColor = vec4(color, 1.0);
#endif
}
)";

// The corners arrive already placed in the world, so there is no model matrix and no turning here:
// whoever fills the buffer must lay them out again when the camera turns. The corner goes on
// unchanged as the texture coordinate, so 0 to 1 spans the sprite once.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;  // world, laid out facing the camera
layout(location = 1) in vec2 aCorner;    // on the sprite
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Colour and alpha are each the product of sprite and vertex: a texel of alpha 0.5 on a vertex of
// alpha 0.5 gives 0.25. The colour is not multiplied by alpha, so the blend must weigh it by
// source alpha. Clear texels are not discarded and would still write depth if depth writes were
// on.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
    vec4 sprite = texture(uSprite, vCorner);
    fragColor = vec4(vColor.rgb * sprite.rgb, vColor.a * sprite.a);
}
)";

}  // namespace desktop::shaders
