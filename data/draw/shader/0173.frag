varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
uniform sampler2D spc_tex;
uniform sampler2D ref_tex;
uniform sampler2D env_tex;
uniform sampler2D col_tex;
uniform vec2 col_coord;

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
    color.rgb *= texture2D(col_tex, uv + col_coord).rgb;
    vec3 r = reflect(normalize(v_view), n);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6;
    color.rgb += texture2D(ref_tex, r.xy / m + 0.5).rgb * gl_FrontMaterial.specular.rgb;
    vec2 latlong = vec2(atan(r.x, -r.z) * 0.1591549 + 0.5, asin(clamp(r.y, -1.0, 1.0)) * 0.3183099 + 0.5);
    color.rgb += texture2D(env_tex, latlong).rgb * gl_FrontMaterial.specular.rgb;
    gl_FragColor = color;
}
