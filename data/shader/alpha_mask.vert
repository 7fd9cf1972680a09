// Colour from the off-screen picture at the fragment's screen position, coverage from
// the mask sprite's texel.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = vec4(gl_Position.xy / gl_Position.w * 0.5 + 0.5, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
