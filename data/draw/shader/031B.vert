varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
uniform mat4 bone_mtx1;
uniform mat4 bone_mtx2;
uniform mat4 bone_mtx3;
uniform mat4 bone_mtx4;
uniform mat4 bone_mtx5;
uniform mat4 bone_mtx6;

void main()
{
    vec4 w0 = gl_MultiTexCoord7;
    vec2 w1 = gl_MultiTexCoord6.xy;
    mat4 skin = bone_mtx1 * w0.x + bone_mtx2 * w0.y + bone_mtx3 * w0.z + bone_mtx4 * w0.w + bone_mtx5 * w1.x + bone_mtx6 * w1.y;
    vec4 position = skin * gl_Vertex;
    vec3 normal = mat3(skin[0].xyz, skin[1].xyz, skin[2].xyz) * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * position;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    v_color = gl_Color;
    v_normal = gl_NormalMatrix * normal;
    v_view = (gl_ModelViewMatrix * position).xyz;
}
