// The road's shadow and neon pass outside a battle: where the point falls in each of
// the three shadow projectors and the two neon projectors, and how squarely the road
// faces each.
uniform vec3 shadow_light_vec[3];
uniform mat4 shadow_light_mat[3];
uniform vec3 neon_vec[2];
uniform mat4 neon_mat[2];

varying vec4 v_shadow_at[3];
varying vec4 v_neon_at[2];
varying vec3 v_shadow_facing;
varying float v_neon_facing[2];

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec3 n = normalize(gl_Normal);
    for (int i = 0; i < 3; ++i) {
        v_shadow_at[i] = shadow_light_mat[i] * gl_Vertex;
        v_shadow_facing[i] = max(dot(n, -normalize(shadow_light_vec[i])), 0.0);
    }
    for (int i = 0; i < 2; ++i) {
        v_neon_at[i] = neon_mat[i] * gl_Vertex;
        v_neon_facing[i] = max(dot(n, -normalize(neon_vec[i])), 0.0);
    }
    gl_FrontColor = gl_Color;
}
