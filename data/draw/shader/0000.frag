varying vec4 v_color;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 color = gl_FrontMaterial.diffuse * v_color;
    gl_FragColor = color;
}
