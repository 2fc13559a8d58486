#pragma once
// Shader bodies of the GL renderer. They are written in the common subset of GLSL 3.30 and
// GLSL ES 3.00; the renderer puts the matching #version (and ES precision) line in front.
namespace eng::glsl {

// Lit and unlit meshes: directional sun with cascaded shadow maps, hemisphere ambient, linear fog.
inline constexpr const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uUV;           // tiling xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUV = aUV * uUV.xy + uUV.zw;
    gl_Position = uViewProj * world;
}
)";

// Shadows come from up to four cascades packed in one depth atlas; cascade i covers view depths
// up to uCascadeEnd[i] and maps world positions straight into its part of the atlas.
inline constexpr const char* kLitFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform float uUnlit;
uniform int uCascades;            // 0: no shadows
uniform mat4 uShadowMat[4];
uniform vec4 uCascadeRect[4];     // atlas part of each cascade: min xy, max xy
uniform vec4 uCascadeEnd;         // view depth where each cascade ends
uniform vec4 uNormalOffset;       // per cascade, about a texel and a half in world units
uniform vec2 uShadowTexel;        // one atlas texel
uniform vec3 uCamFwd;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCamPos;
uniform vec3 uFog;                // start, end, on
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;

float Shadow(vec3 n, float ndl) {
    if (uCascades == 0) return 1.0;
    float depth = dot(vWorld - uCamPos, uCamFwd);
    int i = 0;
    for (int k = 0; k < 3; ++k)
        if (k + 1 < uCascades && depth > uCascadeEnd[k]) i = k + 1;
    float last = uCascadeEnd[uCascades - 1];
    if (depth > last) return 1.0;
    // Push the lookup point off the surface, more for faces that graze the light.
    vec3 world = vWorld + n * uNormalOffset[i] * (1.0 - 0.5 * ndl);
    vec4 q = uShadowMat[i] * vec4(world, 1.0);
    vec3 p = q.xyz / q.w;
    if (p.z >= 1.0) return 1.0;
    vec4 r = uCascadeRect[i];
    vec2 lo = r.xy + uShadowTexel, hi = r.zw - uShadowTexel;
    if (p.x < r.x || p.y < r.y || p.x > r.z || p.y > r.w) return 1.0;
    float d = p.z - 0.0003;
    float s = texture(uShadowMap, vec3(clamp(p.xy + vec2(-0.6, -0.6) * uShadowTexel, lo, hi), d));
    s += texture(uShadowMap, vec3(clamp(p.xy + vec2(0.6, -0.6) * uShadowTexel, lo, hi), d));
    s += texture(uShadowMap, vec3(clamp(p.xy + vec2(-0.6, 0.6) * uShadowTexel, lo, hi), d));
    s += texture(uShadowMap, vec3(clamp(p.xy + vec2(0.6, 0.6) * uShadowTexel, lo, hi), d));
    // Fade out towards the end of the shadowed distance instead of stopping at a line.
    return mix(s * 0.25, 1.0, smoothstep(last * 0.85, last, depth));
}

void main() {
    // Mesh uvs start at the bottom of the image; image rows are stored from the top.
    vec4 base = uColor * texture(uTex, vec2(vUV.x, 1.0 - vUV.y));
    vec3 c = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, uToSun), 0.0);
        float shadow = ndl > 0.0 ? Shadow(n, ndl) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c = base.rgb * (ambient + uSunColor * ndl * shadow);
    }
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    oColor = vec4(c, base.a);
}
)";

// Depth only, for the sun's shadow map.
inline constexpr const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFS = R"(
void main() {}
)";

// Gradient sky on a triangle that covers the viewport.
inline constexpr const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (d.y >= 0.0) c = mix(uHorizon, uTop, pow(d.y, 0.6));
    else c = mix(uHorizon, uGround, min(-d.y * 6.0, 1.0));
    float s = max(dot(d, uToSun), 0.0);
    c += uSunColor * (pow(s, 800.0) + 0.12 * pow(s, 10.0));
    oColor = vec4(c, 1.0);
}
)";

// Lines (given in clip space) and billboards (given in world space), textured and tinted.
inline constexpr const char* kColorVS = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMatrix * aPos;
}
)";

inline constexpr const char* kColorFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

// Overlay and UI: pixel positions (origin top-left, y down) of the whole image; uScreen is the
// part of it this target covers (x, y, w, h).
inline constexpr const char* k2DVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec4 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    vec2 p = (aPos - uScreen.xy) / uScreen.zw;
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* k2DFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

}  // namespace eng::glsl
