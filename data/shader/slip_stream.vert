// Dash streaks: the streak texture scrolls along its v axis by "uv_rate".
uniform float uv_rate;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0 + vec4(0.0, uv_rate, 0.0, 0.0);
    gl_TexCoord[1] = vec4(gl_Position.xy / gl_Position.w * 0.5 + 0.5, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
