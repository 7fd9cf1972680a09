// The road's shadow term (alpha of the light map's second colour target) as a dark
// layer over the picture.
uniform sampler2D color_tex;

const float DARKNESS = 0.6;

void main()
{
    float shadow = texture2D(color_tex, gl_TexCoord[0].st).a;
    gl_FragColor = vec4(0.0, 0.0, 0.0, shadow * DARKNESS);
}
