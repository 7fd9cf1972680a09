// Each projector lights the road inside its texture's spot, ahead of the lamp only,
// fading out over 1000 units; an empty slot sits far away and adds nothing. The light
// gathered goes into the colour; the alpha is the road material's own coverage, which
// its alpha test and blending act on as they do when the road itself is drawn.
uniform mat4 light_pos;
uniform sampler2D base_tex;
uniform sampler2D light_tex;

varying vec4 v_projected[4];
varying vec3 v_world;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    vec3 light = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec4 p = v_projected[i];
        if (p.w <= 0.0) {
            continue;
        }
        vec2 uv = p.xy / p.w;
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
            continue;
        }
        vec4 spot = texture2D(light_tex, uv);
        float fade = clamp(1.0 - length(v_world - light_pos[i].xyz) / 1000.0, 0.0, 1.0);
        light += spot.rgb * spot.a * fade;
    }
    light = min(light, vec3(1.0));
    gl_FragColor = vec4(max(base.rgb, vec3(0.25)) * light, base.a);
}
