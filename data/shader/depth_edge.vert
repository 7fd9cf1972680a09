// Soft particles: the screen position and depth of each fragment go to the fragment
// stage, which fades the particle where it meets the scene.
varying vec3 v_screen;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    v_screen = gl_Position.xyz / gl_Position.w * 0.5 + 0.5;
    gl_FrontColor = gl_Color;
}
