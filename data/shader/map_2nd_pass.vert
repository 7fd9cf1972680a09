// Head-light pass: the road's base texture with up to four head-light projectors
// (their projections in texture matrices 0 to 3) thrown onto it.
varying vec4 v_projected[4];
varying vec3 v_world;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    for (int i = 0; i < 4; ++i) {
        v_projected[i] = gl_TextureMatrix[i] * gl_Vertex;
    }
    v_world = gl_Vertex.xyz;
    gl_FrontColor = gl_Color;
}
