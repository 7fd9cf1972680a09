// The road's shadow term (the colour of the light map's shadow target) as a dark layer
// over the picture.
uniform sampler2D color_tex;

const float DARKNESS = 0.6;

void main()
{
    float shadow = texture2D(color_tex, gl_TexCoord[0].st).r;
    gl_FragColor = vec4(0.0, 0.0, 0.0, shadow * DARKNESS);
}
