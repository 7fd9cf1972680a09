uniform sampler2D light_tex;
uniform vec3 model_pos;
uniform vec3 light_pos;
varying vec3 v_world;

void main()
{
    vec4 light = texture2DProj(light_tex, gl_TexCoord[0]);
    float range = max(length(light_pos - model_pos), 1.0);
    float fade = clamp(1.0 - length(v_world - light_pos) / (range * 8.0), 0.0, 1.0);
    gl_FragColor = vec4(light.rgb * gl_Color.rgb, light.a * fade * gl_Color.a);
}
