// The road's shadow term (alpha of the light map's second colour target, stored from
// 1/255 up where the road was drawn) as a dark layer over the picture.
uniform sampler2D color_tex;

const float DARKNESS = 0.6;

void main()
{
    float shadow = max(texture2D(color_tex, gl_TexCoord[0].st).a * 255.0 - 1.0, 0.0) / 254.0;
    gl_FragColor = vec4(0.0, 0.0, 0.0, shadow * DARKNESS);
}
