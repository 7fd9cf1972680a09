// Sixteen-tap horizontal blur: the taps lie "sample_size" texture units apart.
uniform float sample_size;

void main()
{
    gl_Position = ftransform();
    vec2 uv = gl_MultiTexCoord0.st;
    vec2 stride = vec2(sample_size, 0.0);
    gl_TexCoord[0] = vec4(uv + stride * -7.5, uv + stride * -6.5);
    gl_TexCoord[1] = vec4(uv + stride * -5.5, uv + stride * -4.5);
    gl_TexCoord[2] = vec4(uv + stride * -3.5, uv + stride * -2.5);
    gl_TexCoord[3] = vec4(uv + stride * -1.5, uv + stride * -0.5);
    gl_TexCoord[4] = vec4(uv + stride * 0.5, uv + stride * 1.5);
    gl_TexCoord[5] = vec4(uv + stride * 2.5, uv + stride * 3.5);
    gl_TexCoord[6] = vec4(uv + stride * 4.5, uv + stride * 5.5);
    gl_TexCoord[7] = vec4(uv + stride * 6.5, uv + stride * 7.5);
    gl_FrontColor = gl_Color;
}
