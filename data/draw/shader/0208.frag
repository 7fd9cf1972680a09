varying vec4 v_color;
uniform sampler2D dif_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 color = gl_FrontMaterial.diffuse * v_color;
    color *= texture2D(dif_tex, uv);
    gl_FragColor = color;
}
