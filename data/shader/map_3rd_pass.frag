// The shadow term into alpha (light i's map in channel i of the combined map) and the
// neon light into colour. Alpha 0 is the road's alpha test's "not drawn", so the term
// is stored from 1/255 up: a road point without shadow still carries its neon. An unlit neon slot has a zero matrix and adds nothing; a
// point behind a projector takes nothing from it.
uniform sampler2D base_tex;
uniform sampler2D shadow_tex;
uniform sampler2D neon_tex_p;
uniform sampler2D neon_tex_b;
uniform int neon_tex_type[2];

varying vec4 v_shadow_at[3];
varying vec4 v_neon_at[2];
varying vec3 v_shadow_facing;
varying float v_neon_facing[2];

const float NEON_GAIN = 1.0;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    float shadow = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec4 at = v_shadow_at[i];
        if (at.q > 0.0) {
            vec4 map = texture2DProj(shadow_tex, at);
            float term = i == 0 ? map.r : (i == 1 ? map.g : map.b);
            shadow = max(shadow, term * v_shadow_facing[i]);
        }
    }
    vec3 neon = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        vec4 at = v_neon_at[i];
        if (at.q > 0.0) {
            vec4 light = neon_tex_type[i] == 0 ? texture2DProj(neon_tex_p, at) : texture2DProj(neon_tex_b, at);
            neon += light.rgb * light.a * v_neon_facing[i];
        }
    }
    gl_FragColor = vec4(neon * NEON_GAIN, (1.0 + 254.0 * shadow * base.a) / 255.0);
}
