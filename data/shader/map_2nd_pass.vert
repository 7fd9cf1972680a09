// Course lighting, second pass: the base texture lit by one point light whose light
// texture gives its colour over the distance.
uniform vec3 light_pos;

varying vec3 v_to_light;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    v_to_light = light_pos - gl_Vertex.xyz;
    gl_FrontColor = gl_Color;
}
