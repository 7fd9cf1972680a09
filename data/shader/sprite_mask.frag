// Masked sprites: as sprites, with the coverage cut by the mask texture's alpha. The mask
// has its own coordinates (texture unit 1), so its box may lie anywhere over the picture.
uniform sampler2D texture;
uniform vec4 modulate;
uniform vec4 offset;
uniform sampler2D mask_tex;

void main()
{
    vec4 colour = texture2D(texture, gl_TexCoord[0].st) * modulate + offset;
    colour.a *= texture2D(mask_tex, gl_TexCoord[1].st).a;
    gl_FragColor = colour;
}
