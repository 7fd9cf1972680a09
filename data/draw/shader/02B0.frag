varying vec4 v_color;
varying vec3 v_normal;
varying vec3 v_view;
varying vec3 v_tangent;
varying vec3 v_bitangent;
uniform sampler2D spc_tex;
uniform sampler2D ref_tex;
uniform sampler2D nml_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(v_normal);
    vec3 bump = texture2D(nml_tex, uv).xyz * 2.0 - 1.0;
    n = normalize(mat3(normalize(v_tangent), normalize(v_bitangent), n) * bump);
    vec4 color = gl_FrontMaterial.diffuse * v_color;
    vec3 r = reflect(normalize(v_view), n);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6;
    color.rgb += texture2D(ref_tex, r.xy / m + 0.5).rgb * gl_FrontMaterial.specular.rgb;
    gl_FragColor = color;
}
