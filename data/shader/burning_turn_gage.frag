uniform sampler2D texture;
uniform sampler2D mask_tex;
uniform sampler2D mask_fbo_tex;
uniform vec4 modulate;
uniform vec4 offset;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st) * modulate + offset;
    float mask = texture2D(mask_tex, gl_TexCoord[0].st).a;
    float fill = texture2D(mask_fbo_tex, gl_TexCoord[1].st).a;
    gl_FragColor = vec4(texel.rgb, texel.a * mask * fill);
}
