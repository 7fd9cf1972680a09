// Light trails: last frame's trail layer comes back faded by "rate", so a layer dies
// out over a few frames and its alpha soon falls under the alpha-test cut-off.
uniform sampler2D sample;
uniform float rate;

void main()
{
    vec4 previous = texture2D(sample, gl_TexCoord[0].st);
    gl_FragColor = vec4(previous.rgb * rate, previous.a * rate) * gl_Color;
}
