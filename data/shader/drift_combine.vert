// Burning-turn glow laid over the picture at the screen position of each fragment.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = vec4(gl_Position.z / gl_Position.w * 0.5 + 0.5);
    gl_FrontColor = gl_Color;
}
