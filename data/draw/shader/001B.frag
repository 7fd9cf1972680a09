varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
uniform sampler2D dif_tex;
uniform sampler2D spc_tex;

vec3 lightColor(vec3 n, vec3 view, vec3 specularScale)
{
    vec3 sum = gl_FrontLightModelProduct.sceneColor.rgb;
    for (int i = 0; i < 8; ++i) {
        vec4 position = gl_LightSource[i].position;
        vec3 l = normalize(position.w == 0.0 ? position.xyz : position.xyz - view);
        float ndotl = dot(n, l);
        float diffuse = max(ndotl, 0.0);
        sum += gl_FrontLightProduct[i].ambient.rgb + gl_FrontLightProduct[i].diffuse.rgb * diffuse;
        if (ndotl > 0.0) {
            vec3 h = normalize(l - normalize(view));
            float power = pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0));
            sum += gl_FrontLightProduct[i].specular.rgb * specularScale * power;
        }
    }
    return sum;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(v_normal);
    vec4 color = vec4(lightColor(n, v_view, texture2D(spc_tex, uv).rgb), gl_FrontMaterial.diffuse.a) * v_color;
    color *= texture2D(dif_tex, uv);
    gl_FragColor = color;
}
