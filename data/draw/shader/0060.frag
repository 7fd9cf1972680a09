varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
uniform sampler2D ref_tex;
uniform sampler2D env_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(v_normal);
    vec4 color = gl_FrontMaterial.diffuse * v_color;
    vec3 r = reflect(normalize(v_view), n);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6;
    color.rgb += texture2D(ref_tex, r.xy / m + 0.5).rgb * gl_FrontMaterial.specular.rgb;
    vec2 latlong = vec2(atan(r.x, -r.z) * 0.1591549 + 0.5, asin(clamp(r.y, -1.0, 1.0)) * 0.3183099 + 0.5);
    color.rgb += texture2D(env_tex, latlong).rgb * gl_FrontMaterial.specular.rgb;
    gl_FragColor = color;
}
