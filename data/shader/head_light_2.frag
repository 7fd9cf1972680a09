// Adds the head-light picture onto the frame at "light_rate".
uniform sampler2D frame_tex;
uniform sampler2D light_tex;
uniform float light_rate;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 frame = texture2D(frame_tex, uv);
    vec4 light = texture2D(light_tex, uv);
    gl_FragColor = vec4(frame.rgb + light.rgb * light.a * light_rate, frame.a);
}
