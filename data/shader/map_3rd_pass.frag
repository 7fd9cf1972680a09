// The neon light into the first target's colour and the shadow term (light i's map in
// channel i of the combined map) into the second's; both alphas are the road material's
// own coverage, which its alpha test and blending act on as they do when the road
// itself is drawn. An unlit neon slot has a zero matrix and adds nothing; a point behind
// a projector takes nothing from it.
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
    gl_FragData[0] = vec4(neon * NEON_GAIN, base.a);
    gl_FragData[1] = vec4(vec3(shadow), base.a);
}
