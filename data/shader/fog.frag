// Distance fog from the depth picture: the fog colour's alpha grows with depth.
uniform sampler2D depth_tex;
uniform vec3 color;

void main()
{
    float depth = texture2D(depth_tex, gl_TexCoord[0].st).r;
    float amount = clamp((depth - 0.95) * 20.0, 0.0, 1.0);
    gl_FragColor = vec4(color, amount);
}
