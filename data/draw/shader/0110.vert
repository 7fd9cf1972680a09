varying vec4 v_color;

void main()
{
    vec4 position = gl_Vertex;
    vec3 normal = gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    v_color = gl_Color;
}
