uniform sampler2D base_tex;
uniform sampler2D light_tex;

varying vec3 v_to_light;

void main()
{
    vec4 base = texture2D(base_tex, gl_TexCoord[0].st);
    float distance = length(v_to_light);
    vec4 light = texture2D(light_tex, vec2(clamp(distance / 100.0, 0.0, 1.0), 0.5));
    gl_FragColor = vec4(base.rgb * light.rgb * gl_Color.rgb, base.a * gl_Color.a);
}
