// Burning-turn glow: the glow colour where the bike's depth is drawn.
uniform sampler2D depth_tex;
uniform vec4 color;

void main()
{
    float depth = texture2D(depth_tex, gl_TexCoord[0].st).r;
    gl_FragColor = vec4(color.rgb, color.a * (1.0 - step(1.0, depth)));
}
