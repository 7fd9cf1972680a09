// The boost gauge: a sprite cut by its own mask and by the gauge's fill picture, which
// is read at the fragment's screen position.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = vec4(gl_Position.xy / gl_Position.w * 0.5 + 0.5, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
