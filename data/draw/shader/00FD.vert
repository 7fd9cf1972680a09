varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
varying vec3 v_tangent;
varying vec3 v_bitangent;

void main()
{
    vec4 position = gl_Vertex;
    vec3 normal = gl_Normal;
    vec3 tangent = gl_MultiTexCoord5.xyz;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    v_color = gl_Color;
    v_normal = gl_NormalMatrix * normal;
    v_view = (gl_ModelViewMatrix * position).xyz;
    v_tangent = gl_NormalMatrix * tangent;
    v_bitangent = cross(v_normal, v_tangent) * gl_MultiTexCoord5.w;
}
