uniform sampler2D base_tex;
uniform sampler2D frame_tex;
uniform vec2 center_pos;
uniform sampler2D depth_tex;

varying vec2 v_screen;

void main()
{
    vec4 streak = texture2D(base_tex, gl_TexCoord[0].st);
    float sceneDepth = texture2D(depth_tex, v_screen).r;
    float visible = step(gl_TexCoord[1].x, sceneDepth);
    vec2 towardCentre = (center_pos - v_screen) * streak.a * 0.05;
    vec4 frame = texture2D(frame_tex, v_screen + towardCentre);
    gl_FragColor = vec4(frame.rgb + streak.rgb * streak.a * 0.25, visible * streak.a * gl_Color.a);
}
