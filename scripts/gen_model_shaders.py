#!/usr/bin/env python3
"""Writes the model shaders: one "%04X.vert" / "%04X.frag" pair per usable feature mask
into data/draw/shader/. The program reads them at start-up and puts its own "#version"
header in front of each, so the files start straight with declarations.

Feature bits:
  0x1   lit (GL lighting on and the material lit)
  0x2   first lighting variant: per-pixel Blinn-Phong with the specular term (with 0x1)
  0x4   second lighting variant: wrapped (half-Lambert) diffuse, soft for skin and cloth
        (with 0x1); plain 0x1 is Lambert diffuse without specular
  0x8   diffuse texture "dif_tex" (unit 0, coordinates of unit 0)
  0x10  specular texture "spc_tex" (unit 1): scales the specular term
  0x20  reflection texture "ref_tex" (unit 2): sphere map added, scaled by the material
        specular colour
  0x40  environment texture "env_tex" (unit 3): latitude-longitude map of the view
        reflection, added and scaled by the material specular colour
  0x80  normal map "nml_tex" (unit 4); tangent and handedness in coordinates of unit 5
  0x100 colour texture "col_tex" (unit 4) looked up at the coordinates of unit 0 moved
        by "col_coord"
  0x200 skinning by "bone_mtx1".."bone_mtx6"; weights of slots 0-3 in coordinates of
        unit 7, slots 4-5 in unit 6

Unlit programs colour by the material diffuse colour times the vertex colour; lit ones
by the fixed-function light products of the eight GL lights. Run from the repository
root: python3 scripts/gen_model_shaders.py
"""

import os
import sys

LIT = 0x1
VARIANT_A = 0x2
VARIANT_B = 0x4
DIFFUSE = 0x8
SPECULAR = 0x10
REFLECTION = 0x20
ENVIRONMENT = 0x40
NORMAL_MAP = 0x80
COLOUR = 0x100
SKIN = 0x200

BONES = 6
LIGHTS = 8


def usable(mask):
    return not ((mask & 3) == 2 or (mask & 5) == 4 or (mask & 6) == 6 or (mask & 0x180) == 0x180)


def needs_normal(mask):
    return mask & (LIT | REFLECTION | ENVIRONMENT | NORMAL_MAP) != 0


def varyings(mask):
    lines = ["varying vec4 v_color;"]
    if needs_normal(mask):
        lines += ["varying vec3 v_normal;", "varying vec3 v_view;"]
    if mask & NORMAL_MAP:
        lines += ["varying vec3 v_tangent;", "varying vec3 v_bitangent;"]
    return lines


def vertex_shader(mask):
    out = varyings(mask)
    if mask & SKIN:
        out += ["uniform mat4 bone_mtx%d;" % (i + 1) for i in range(BONES)]
    out += ["", "void main()", "{"]
    if mask & SKIN:
        out += [
            "    vec4 w0 = gl_MultiTexCoord7;",
            "    vec2 w1 = gl_MultiTexCoord6.xy;",
            "    mat4 skin = bone_mtx1 * w0.x + bone_mtx2 * w0.y + bone_mtx3 * w0.z + bone_mtx4 * w0.w"
            " + bone_mtx5 * w1.x + bone_mtx6 * w1.y;",
            "    vec4 position = skin * gl_Vertex;",
            "    vec3 normal = mat3(skin[0].xyz, skin[1].xyz, skin[2].xyz) * gl_Normal;",
        ]
        if mask & NORMAL_MAP:
            out.append("    vec3 tangent = mat3(skin[0].xyz, skin[1].xyz, skin[2].xyz) * gl_MultiTexCoord5.xyz;")
    else:
        out += ["    vec4 position = gl_Vertex;", "    vec3 normal = gl_Normal;"]
        if mask & NORMAL_MAP:
            out.append("    vec3 tangent = gl_MultiTexCoord5.xyz;")
    out += [
        "    gl_Position = gl_ModelViewProjectionMatrix * position;",
        "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;",
        "    v_color = gl_Color;",
    ]
    if needs_normal(mask):
        out += [
            "    v_normal = gl_NormalMatrix * normal;",
            "    v_view = (gl_ModelViewMatrix * position).xyz;",
        ]
    if mask & NORMAL_MAP:
        out += [
            "    v_tangent = gl_NormalMatrix * tangent;",
            "    v_bitangent = cross(v_normal, v_tangent) * gl_MultiTexCoord5.w;",
        ]
    out += ["}", ""]
    return "\n".join(out)


def lighting_function(mask):
    out = [
        "vec3 lightColor(vec3 n, vec3 view, vec3 specularScale)",
        "{",
        "    vec3 sum = gl_FrontLightModelProduct.sceneColor.rgb;",
        "    for (int i = 0; i < %d; ++i) {" % LIGHTS,
        "        vec4 position = gl_LightSource[i].position;",
        "        vec3 l = normalize(position.w == 0.0 ? position.xyz : position.xyz - view);",
        "        float ndotl = dot(n, l);",
    ]
    if mask & VARIANT_B:
        out.append("        float diffuse = (ndotl * 0.5 + 0.5) * (ndotl * 0.5 + 0.5);")
    else:
        out.append("        float diffuse = max(ndotl, 0.0);")
    out += [
        "        sum += gl_FrontLightProduct[i].ambient.rgb + gl_FrontLightProduct[i].diffuse.rgb * diffuse;",
    ]
    if mask & VARIANT_A:
        out += [
            "        if (ndotl > 0.0) {",
            "            vec3 h = normalize(l - normalize(view));",
            "            float power = pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0));",
            "            sum += gl_FrontLightProduct[i].specular.rgb * specularScale * power;",
            "        }",
        ]
    out += ["    }", "    return sum;", "}", ""]
    return out


def fragment_shader(mask):
    samplers = [(DIFFUSE, "dif_tex"), (SPECULAR, "spc_tex"), (REFLECTION, "ref_tex"),
                (ENVIRONMENT, "env_tex"), (NORMAL_MAP, "nml_tex"), (COLOUR, "col_tex")]
    out = varyings(mask)
    out += ["uniform sampler2D %s;" % name for bit, name in samplers if mask & bit]
    if mask & COLOUR:
        out.append("uniform vec2 col_coord;")
    out.append("")
    if mask & LIT:
        out += lighting_function(mask)
    out += ["void main()", "{", "    vec2 uv = gl_TexCoord[0].st;"]
    if needs_normal(mask):
        out.append("    vec3 n = normalize(v_normal);")
    if mask & NORMAL_MAP:
        out += [
            "    vec3 bump = texture2D(nml_tex, uv).xyz * 2.0 - 1.0;",
            "    n = normalize(mat3(normalize(v_tangent), normalize(v_bitangent), n) * bump);",
        ]
    if mask & LIT:
        scale = "texture2D(spc_tex, uv).rgb" if mask & SPECULAR else "vec3(1.0)"
        out.append("    vec4 color = vec4(lightColor(n, v_view, %s), gl_FrontMaterial.diffuse.a) * v_color;" % scale)
    else:
        out.append("    vec4 color = gl_FrontMaterial.diffuse * v_color;")
    if mask & DIFFUSE:
        out.append("    color *= texture2D(dif_tex, uv);")
    if mask & COLOUR:
        out.append("    color.rgb *= texture2D(col_tex, uv + col_coord).rgb;")
    if mask & (REFLECTION | ENVIRONMENT):
        out.append("    vec3 r = reflect(normalize(v_view), n);")
    if mask & REFLECTION:
        out += [
            "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6;",
            "    color.rgb += texture2D(ref_tex, r.xy / m + 0.5).rgb * gl_FrontMaterial.specular.rgb;",
        ]
    if mask & ENVIRONMENT:
        out += [
            "    vec2 latlong = vec2(atan(r.x, -r.z) * 0.1591549 + 0.5, asin(clamp(r.y, -1.0, 1.0)) * 0.3183099 + 0.5);",
            "    color.rgb += texture2D(env_tex, latlong).rgb * gl_FrontMaterial.specular.rgb;",
        ]
    out += ["    gl_FragColor = color;", "}", ""]
    return "\n".join(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "data", "draw", "shader")
    os.makedirs(folder, exist_ok=True)
    count = 0
    for mask in range(1024):
        if not usable(mask):
            continue
        for suffix, text in (("vert", vertex_shader(mask)), ("frag", fragment_shader(mask))):
            with open(os.path.join(folder, "%04X.%s" % (mask, suffix)), "w", newline="\n") as f:
                f.write(text)
        count += 1
    print("%d shader pairs written to %s" % (count, folder))
    return 0 if count == 384 else 1


if __name__ == "__main__":
    sys.exit(main())
