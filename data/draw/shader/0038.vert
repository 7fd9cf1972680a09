varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;

void main()
{
    vec4 position = gl_Vertex;
    vec3 normal = gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    v_color = gl_Color;
    v_normal = gl_NormalMatrix * normal;
    v_view = (gl_ModelViewMatrix * position).xyz;
}
