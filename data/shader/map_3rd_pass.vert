// Course lighting, third pass outside the battle: the base texture darkened by the
// projected shadow map and lit by the projected neon texture.
uniform vec3 shadow_light_vec;
uniform mat4 shadow_light_mat;
uniform vec3 neon_vec;
uniform mat4 neon_mat;

varying float v_shadow_facing;
varying float v_neon_facing;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = shadow_light_mat * gl_Vertex;
    gl_TexCoord[2] = neon_mat * gl_Vertex;
    vec3 n = normalize(gl_Normal);
    v_shadow_facing = max(dot(n, -normalize(shadow_light_vec)), 0.0);
    v_neon_facing = max(dot(n, -normalize(neon_vec)), 0.0);
    gl_FrontColor = gl_Color;
}
