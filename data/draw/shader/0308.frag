varying vec4 v_color;
uniform sampler2D dif_tex;
uniform sampler2D col_tex;
uniform vec2 col_coord;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 color = gl_FrontMaterial.diffuse * v_color;
    color *= texture2D(dif_tex, uv);
    color.rgb *= texture2D(col_tex, uv + col_coord).rgb;
    gl_FragColor = color;
}
