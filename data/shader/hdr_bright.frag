// Bright pass: only what lies above 0.8 is kept, stretched to 0..1, for the bloom.
uniform sampler2D frame_tex;

void main()
{
    vec3 colour = texture2D(frame_tex, gl_TexCoord[0].st).rgb;
    gl_FragColor = vec4(clamp((colour - vec3(0.8)) * 5.0, 0.0, 1.0), 1.0);
}
