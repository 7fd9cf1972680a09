// Bright pass: only what exceeds full brightness is kept for the bloom.
uniform sampler2D frame_tex;

void main()
{
    vec3 colour = texture2D(frame_tex, gl_TexCoord[0].st).rgb;
    gl_FragColor = vec4(max(colour - vec3(0.8), vec3(0.0)) * 5.0, 1.0);
}
