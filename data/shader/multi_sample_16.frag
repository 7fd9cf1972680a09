// The mean of the sixteen taps that the vertex stage placed.
uniform sampler2D frame_tex;

void main()
{
    vec4 sum = texture2D(frame_tex, gl_TexCoord[0].st) + texture2D(frame_tex, gl_TexCoord[0].pq) +
               texture2D(frame_tex, gl_TexCoord[1].st) + texture2D(frame_tex, gl_TexCoord[1].pq) +
               texture2D(frame_tex, gl_TexCoord[2].st) + texture2D(frame_tex, gl_TexCoord[2].pq) +
               texture2D(frame_tex, gl_TexCoord[3].st) + texture2D(frame_tex, gl_TexCoord[3].pq) +
               texture2D(frame_tex, gl_TexCoord[4].st) + texture2D(frame_tex, gl_TexCoord[4].pq) +
               texture2D(frame_tex, gl_TexCoord[5].st) + texture2D(frame_tex, gl_TexCoord[5].pq) +
               texture2D(frame_tex, gl_TexCoord[6].st) + texture2D(frame_tex, gl_TexCoord[6].pq) +
               texture2D(frame_tex, gl_TexCoord[7].st) + texture2D(frame_tex, gl_TexCoord[7].pq);
    gl_FragColor = sum * (1.0 / 16.0) * gl_Color;
}
