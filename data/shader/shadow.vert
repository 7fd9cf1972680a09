// Two projected shadow maps over lit geometry: texture matrices 1 and 2 carry the
// light projections of the two maps.
varying vec3 v_normal;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_Vertex;
    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_Vertex;
    v_normal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = gl_Color;
}
