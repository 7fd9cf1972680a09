// The texel times the drawn colour (a part's own tint, or white) times a colour.
uniform sampler2D texture;
uniform vec4 color;

void main()
{
    gl_FragColor = texture2D(texture, gl_TexCoord[0].st) * gl_Color * color;
}
