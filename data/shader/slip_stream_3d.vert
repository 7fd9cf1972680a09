// Slipstream behind a rival: streaks move towards the screen point "center_pos".
uniform float move_rate;

varying vec2 v_screen;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0 + vec4(0.0, move_rate, 0.0, 0.0);
    v_screen = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
    gl_TexCoord[1] = vec4(gl_Position.z / gl_Position.w * 0.5 + 0.5);
    gl_FrontColor = gl_Color;
}
