varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
varying vec3 v_tangent;
varying vec3 v_bitangent;
uniform sampler2D dif_tex;
uniform sampler2D nml_tex;

vec3 lightColor(vec3 n, vec3 view, vec3 specularScale)
{
    vec3 sum = gl_FrontLightModelProduct.sceneColor.rgb;
    for (int i = 0; i < 8; ++i) {
        vec4 position = gl_LightSource[i].position;
        vec3 l = normalize(position.w == 0.0 ? position.xyz : position.xyz - view);
        float ndotl = dot(n, l);
        float diffuse = max(ndotl, 0.0);
        sum += gl_FrontLightProduct[i].ambient.rgb + gl_FrontLightProduct[i].diffuse.rgb * diffuse;
    }
    return sum;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(v_normal);
    vec3 bump = texture2D(nml_tex, uv).xyz * 2.0 - 1.0;
    n = normalize(mat3(normalize(v_tangent), normalize(v_bitangent), n) * bump);
    vec4 color = vec4(lightColor(n, v_view, vec3(1.0)), gl_FrontMaterial.diffuse.a) * v_color;
    color *= texture2D(dif_tex, uv);
    gl_FragColor = color;
}
