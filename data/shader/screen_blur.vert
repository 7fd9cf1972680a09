// Radial blur: texture set 0 holds the screen position, set 1 the blur reach; the
// eight sample offsets come in the coordinates of units 2 and 4, their weights in
// those of units 3 and 5; the vertex alpha comes in the colour.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
    gl_TexCoord[3] = gl_MultiTexCoord3;
    gl_TexCoord[4] = gl_MultiTexCoord4;
    gl_TexCoord[5] = gl_MultiTexCoord5;
    gl_FrontColor = gl_Color;
}
