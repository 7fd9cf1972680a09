uniform sampler2D depth_tex;
uniform sampler2D color_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 glow = texture2D(color_tex, uv);
    float depth = texture2D(depth_tex, uv).r;
    float front = step(gl_TexCoord[1].x, depth + 0.001);
    gl_FragColor = vec4(glow.rgb, glow.a * gl_Color.a * max(front, 0.5));
}
