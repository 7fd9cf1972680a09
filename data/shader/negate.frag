// The picture turned towards its negative by "rate" (0 = unchanged, 1 = negative).
uniform sampler2D texture;
uniform float rate;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    gl_FragColor = vec4(mix(texel.rgb, vec3(1.0) - texel.rgb, rate), texel.a) * gl_Color;
}
