uniform sampler2D texture;
uniform sampler2D mask_tex;

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[1].st);
    float cover = texture2D(mask_tex, gl_TexCoord[0].st).a;
    gl_FragColor = vec4(picture.rgb, picture.a * cover * gl_Color.a);
}
