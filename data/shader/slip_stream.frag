// The streak texture bends the frame picture behind it.
uniform sampler2D base_tex;
uniform sampler2D frame_tex;

void main()
{
    vec4 streak = texture2D(base_tex, gl_TexCoord[0].st);
    vec2 bent = gl_TexCoord[1].st + (streak.rg - 0.5) * 0.02 * streak.a;
    vec4 frame = texture2D(frame_tex, bent);
    gl_FragColor = vec4(frame.rgb + streak.rgb * streak.a * gl_Color.a * 0.3, 1.0);
}
