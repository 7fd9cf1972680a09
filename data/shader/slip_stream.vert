// Burst sprites: unit 0 holds the burst texture's coordinate, unit 1 the point's screen
// coordinate in the picture copy, unit 2 its motion since the last frame.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
    gl_FrontColor = gl_Color;
}
