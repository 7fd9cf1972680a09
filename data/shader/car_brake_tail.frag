// Brake-light streaks: the previous streak picture comes back faded by "rate" in colour
// and alpha, so that a streak dies out and its alpha soon falls under the alpha-test
// cut-off; the colour's slight gain keeps the lamp's hue.
uniform sampler2D sample;
uniform float rate;

void main()
{
    vec4 previous = texture2D(sample, gl_TexCoord[0].st);
    gl_FragColor = vec4(previous.rgb * gl_Color.rgb * rate, previous.a * rate);
}
