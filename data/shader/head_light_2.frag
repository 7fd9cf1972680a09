// Adds the head-light map (the light in its colour) onto a copy of the picture at
// "light_rate"; where the map is dark the fragment is clear and the alpha test keeps the
// picture as it is.
uniform sampler2D frame_tex;
uniform sampler2D light_tex;
uniform float light_rate;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 frame = texture2D(frame_tex, uv);
    vec4 light = texture2D(light_tex, uv);
    float strength = max(light.r, max(light.g, light.b)) * light_rate;
    gl_FragColor = vec4(frame.rgb + light.rgb * light_rate, strength > 0.004 ? 1.0 : 0.0);
}
