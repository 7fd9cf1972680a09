// Four-tap vertical blur: the taps lie "sample_size" texture units apart.
uniform float sample_size;

void main()
{
    gl_Position = ftransform();
    vec2 uv = gl_MultiTexCoord0.st;
    vec2 stride = vec2(0.0, sample_size);
    gl_TexCoord[0] = vec4(uv - stride * 1.5, uv - stride * 0.5);
    gl_TexCoord[1] = vec4(uv + stride * 0.5, uv + stride * 1.5);
    gl_FrontColor = gl_Color;
}
