uniform sampler2D base_tex;
uniform sampler2D shadow_tex;
uniform sampler2D neon_tex_p;
uniform sampler2D neon_tex_b;
uniform int neon_tex_type;

varying float v_shadow_facing;
varying float v_neon_facing;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    float shadow = texture2DProj(shadow_tex, gl_TexCoord[1]).a * v_shadow_facing;
    vec4 neon = neon_tex_type == 0 ? texture2DProj(neon_tex_p, gl_TexCoord[2])
                                   : texture2DProj(neon_tex_b, gl_TexCoord[2]);
    vec3 lit = base.rgb * gl_Color.rgb * (1.0 - 0.5 * shadow) + neon.rgb * neon.a * v_neon_facing * 1.0;
    gl_FragColor = vec4(lit, base.a * gl_Color.a);
}
