// Sprites: the texel times the modulate colour plus the offset colour.
uniform sampler2D texture;
uniform vec4 modulate;
uniform vec4 offset;

void main()
{
    gl_FragColor = texture2D(texture, gl_TexCoord[0].st) * modulate + offset;
}
