// Head-light cone on the road: the light texture is projected from the lamp (texture
// matrix 0 holds the lamp's projection) and fades with the distance to the lamp.
varying vec3 v_world;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_Vertex;
    v_world = gl_Vertex.xyz;
    gl_FrontColor = gl_Color;
}
