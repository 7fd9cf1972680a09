uniform sampler2D shadow_tex;
uniform vec3 light_vec;
uniform sampler2D shadow_tex2;
uniform vec3 light_vec2;
varying vec3 v_normal;

void main()
{
    vec3 n = normalize(v_normal);
    float lit1 = max(dot(n, normalize(light_vec)), 0.0) * texture2DProj(shadow_tex, gl_TexCoord[1]).r;
    float lit2 = max(dot(n, normalize(light_vec2)), 0.0) * texture2DProj(shadow_tex2, gl_TexCoord[2]).r;
    float shade = clamp(0.4 + 0.6 * max(lit1, lit2), 0.0, 1.0);
    gl_FragColor = vec4(gl_Color.rgb * shade, gl_Color.a);
}
