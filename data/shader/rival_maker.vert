// The rival marker: a sprite in the 3D scene, shown faint where the course or the
// frame's own geometry lies in front of it.
varying vec3 v_screen;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    v_screen = gl_Position.xyz / gl_Position.w * 0.5 + 0.5;
    gl_FrontColor = gl_Color;
}
