// The mean of the four taps that the vertex stage placed.
uniform sampler2D frame_tex;

void main()
{
    vec4 sum = texture2D(frame_tex, gl_TexCoord[0].st) + texture2D(frame_tex, gl_TexCoord[0].pq) +
               texture2D(frame_tex, gl_TexCoord[1].st) + texture2D(frame_tex, gl_TexCoord[1].pq);
    gl_FragColor = sum * 0.25 * gl_Color;
}
